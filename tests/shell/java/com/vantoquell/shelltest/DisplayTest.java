package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.hosttest.NativeHarness;
import com.vantoquell.platform.Gpu;
import java.util.List;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.junit.runners.Parameterized;

/**
 * The screen turned off and on, ambient display, and the device rotated, at the releases whose
 * order differs: frames stop while the wallpaper is told it is hidden (the vsyncs go on at 60 Hz)
 * and come back when it is shown; a rotation draws the new size before the window is shown.
 */
@RunWith(Parameterized.class)
public class DisplayTest extends ShellScenario {
    @Parameterized.Parameters(name = "API {0}")
    public static List<Object[]> levels() {
        return cases(21, 30, 33, 34, 35);
    }

    @Parameterized.Parameter public int sdk;

    @Test
    public void screenOffStopsTheFramesAndScreenOnBringsThemBack() {
        boot(sdk, 90);
        WallpaperService.Connection home = homeOnScreen();
        Surface surface = surfaceOf(home);
        phone.screenOff();
        int frames = surface.frameCount();
        phone.advance(5000);
        assertEquals("frames with the screen off", frames, surface.frameCount());
        phone.screenOn();
        phone.advance(1000);
        assertTrue(surface.frameCount() - frames >= 29);
    }

    @Test
    public void ambientDisplayHidesThePondFromApi34() {
        boot(sdk, 60);
        WallpaperService.Connection home = homeOnScreen();
        Surface surface = surfaceOf(home);
        phone.doze();
        int frames = surface.frameCount();
        phone.advance(2000);
        int dozing = surface.frameCount() - frames;
        if (sdk >= 34) {
            assertEquals(0, dozing);
        } else {
            assertTrue(dozing >= 59);
        }
        phone.screenOn();
        phone.advance(1000);
    }

    @Test
    public void aRotationDrawsTheNewSizeBeforeItIsShown() {
        boot(sdk, 60);
        WallpaperService.Connection home = homeOnScreen();
        bindLibrary();
        int[] size = new int[2];
        surfaceOf(home).setFrameListener(s -> {
            Gpu.Pixels p = Gpu.readPixels();
            size[0] = p.width;
            size[1] = p.height;
        });
        phone.rotate(HEIGHT, WIDTH);
        assertEquals(HEIGHT, size[0]);
        assertEquals(WIDTH, size[1]);
        assertEquals(HEIGHT, NativeHarness.scrollInfo()[2]);
        phone.advance(1000);
        phone.rotate(WIDTH, HEIGHT);
        phone.advance(1000);
        assertEquals(WIDTH, size[0]);
    }
}
