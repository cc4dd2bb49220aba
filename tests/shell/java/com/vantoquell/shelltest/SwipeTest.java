package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.hosttest.NativeHarness;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import org.junit.Test;

/**
 * A swipe across five pages on a 120 Hz display: the launcher's offsets come faster than the
 * frames and are coalesced; every vsync is drawn while they arrive, each frame with the offset
 * that came before it, and a quiet second later the idle cap is back. The surface never votes a
 * frame rate, so the display's touch boost stays free to raise it as the swipe starts.
 */
public class SwipeTest extends ShellScenario {
    private static final long VSYNC_NANOS = 1_000_000_000L / 120;

    @Test
    public void everyVsyncIsDrawnWithTheLatestOffsetWhileTheLauncherScrolls() {
        boot(34, 120);
        WallpaperService.Connection home = homeOnScreen();
        bindLibrary();
        Surface surface = surfaceOf(home);
        List<int[]> shown = Collections.synchronizedList(new ArrayList<>());
        surface.setFrameListener(s
            -> shown.add(new int[] {
                (int) android.os.SystemClock.uptimeMillis(), NativeHarness.scrollInfo()[4]}));
        phone.advance(1000);
        assertEquals("frames while idle at 120 Hz", 30, shown.size(), 1);

        // Five pages: xStep 0.25; the finger moves the offset every 4 ms, twice a vsync.
        shown.clear();
        int frames = 0;
        for (int i = 0; i <= 250; ++i) {
            float x = i / 250.0f;
            home.dispatchWallpaperOffsets(x, 0.5f, 0.25f, 0.0f);
            phone.advance(4);
            int expected = -Math.round(x * WIDTH);
            if (shown.size() > frames) {
                int[] last = shown.get(shown.size() - 1);
                assertEquals("the offset of the frame at " + last[0] + " ms", expected, last[1]);
                frames = shown.size();
            }
        }
        // 1004 ms of scrolling at 120 Hz.
        assertTrue(shown.size() + " frames while scrolling", shown.size() >= 119);
        phone.advance(1000);
        int quiet = shown.size();
        phone.advance(2000);
        assertEquals("frames after the quiet second", 60, shown.size() - quiet, 1);
        assertEquals("frame-rate votes", List.of(), votes(surface));
        assertTrue(home.offsetsCompleted() > 0);
    }

    private static List<String> votes(Surface surface) {
        List<String> votes = new ArrayList<>();
        for (Surface.Vote v : surface.votes()) {
            votes.add(v.frameRate + " fps (" + v.compatibility + ") at " + v.atMillis + " ms");
        }
        return votes;
    }
}
