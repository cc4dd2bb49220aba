package com.vantoquell.platform;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import android.os.Build;
import android.view.Surface;
import org.junit.After;
import org.junit.Test;

/** The stand-in's Surface: frame-rate votes, and their failures as each release reports them. */
public class SurfaceStandInTest {
    @After
    public void level() {
        Build.VERSION.SDK_INT = 35;
    }

    @Test
    public void votesAreRecordedAndFailuresThrowOrLogByRelease() {
        // level, whether a native failure throws, the message's end
        Object[][] cases = {
            {30, true, "Failed to set frame rate on Surface"},
            {33, true, "Failed to set frame rate on Surface"},
            {34, true, "Native error: -38"},
            {35, false, "Native error: -38"},
        };
        for (Object[] c : cases) {
            Build.VERSION.SDK_INT = (Integer) c[0];
            Surface s = new Surface("s", 8, 8);
            s.setFrameRate(30.0f, Surface.FRAME_RATE_COMPATIBILITY_DEFAULT);
            assertEquals(1, s.votes().size());
            s.failFrameRate(-38);
            LogBuffer.clear();
            try {
                s.setFrameRate(0.0f, Surface.FRAME_RATE_COMPATIBILITY_DEFAULT);
                assertTrue("API " + c[0] + " did not throw", !(Boolean) c[1]);
                assertTrue(LogBuffer.lines("Surface").get(0).message.endsWith((String) c[2]));
            } catch (RuntimeException e) {
                assertTrue("API " + c[0] + " threw", (Boolean) c[1]);
                assertTrue(e.getMessage(), e.getMessage().endsWith((String) c[2]));
            }
            assertEquals(1, s.votes().size());
        }
    }

    @Test
    public void aReleasedSurfaceOrABadRateIsRefused() {
        Surface s = new Surface("s", 8, 8);
        try {
            s.setFrameRate(-1.0f, Surface.FRAME_RATE_COMPATIBILITY_DEFAULT);
            fail("a negative rate");
        } catch (IllegalArgumentException e) {
            assertEquals("Invalid argument to Surface.setFrameRate()", e.getMessage());
        }
        s.release();
        try {
            s.setFrameRate(30.0f, Surface.FRAME_RATE_COMPATIBILITY_DEFAULT);
            fail("a released surface");
        } catch (IllegalStateException e) {
            assertEquals("Surface has already been released.", e.getMessage());
        }
        Build.VERSION.SDK_INT = 29;
        try {
            new Surface("old", 8, 8).setFrameRate(30.0f, 0);
            fail("setFrameRate before API 30");
        } catch (NoSuchMethodError e) {
            assertTrue(e.getMessage().contains("API 30"));
        }
    }
}
