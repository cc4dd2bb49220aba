package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.hosttest.NativeHarness;
import com.vantoquell.platform.Gpu;
import org.junit.Test;

/**
 * An hour on the home screen at 60 Hz, in virtual time, with a tap now and then: the cap holds
 * all along, the pond lives, and the GL side is the one context and surface it started with.
 */
public class HourTest extends ShellScenario {
    @Test
    public void anHourAt60Hz() {
        // A small screen: the hour is 108,000 frames.
        boot(34, 60, 0, 18, 32);
        WallpaperService.Connection home = homeOnScreen();
        bindLibrary();
        Surface surface = surfaceOf(home);
        int start = surface.frameCount();
        for (int minute = 0; minute < 60; ++minute) {
            phone.tap(9, 16);
            phone.advance(60_000);
        }
        int frames = surface.frameCount() - start;
        // 30 a second, and every vsync for a second after each tap.
        assertTrue(frames + " frames", frames >= 30 * 3600 && frames <= 30 * 3600 + 60 * 30 + 30);
        assertTrue("the pond died out", NativeHarness.liveRecords()[0] > 0);
        assertEquals(1, Gpu.liveContexts().size());
        assertEquals(1, Gpu.liveSurfaces().size());
    }
}
