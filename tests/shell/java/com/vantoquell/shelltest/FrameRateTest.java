package com.vantoquell.shelltest;

import static org.junit.Assert.assertTrue;

import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import java.util.List;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.junit.runners.Parameterized;

/**
 * The idle caps, 30 frames a second and 15 in battery saver, hold on displays of every common
 * rate with vsync timestamps that jitter; battery saver's broadcast takes effect at once, while
 * the pond is on the screen.
 */
@RunWith(Parameterized.class)
public class FrameRateTest extends ShellScenario {
    @Parameterized.Parameters(name = "{0} Hz")
    public static List<Object[]> rates() {
        return cases(60.0, 90.0, 120.0, 144.0, 165.0);
    }

    @Parameterized.Parameter public double hertz;

    private static int framesIn(Surface surface, Runnable run) {
        int before = surface.frameCount();
        run.run();
        return surface.frameCount() - before;
    }

    @Test
    public void theCapsHoldAndBatterySaverTakesEffectAtOnce() {
        // Vsync timestamps stray by up to half a millisecond either way.
        boot(34, hertz, 500_000);
        WallpaperService.Connection home = homeOnScreen();
        Surface surface = surfaceOf(home);
        phone.advance(1000);
        int idle = framesIn(surface, () -> phone.advance(10_000));
        assertTrue(idle + " frames in 10 s at " + hertz + " Hz", idle <= 301 && idle >= 270);
        phone.setPowerSave(true);
        int saving = framesIn(surface, () -> phone.advance(10_000));
        assertTrue(saving + " frames in 10 s in battery saver at " + hertz + " Hz",
            saving <= 151 && saving >= 135);
        // Shown again in battery saver, the cap is the same.
        home.setVisibility(false);
        home.setVisibility(true);
        phone.advance(1000);
        int shownAgain = framesIn(surface, () -> phone.advance(10_000));
        assertTrue(
            shownAgain + " frames in 10 s in battery saver, shown again, at " + hertz + " Hz",
            shownAgain <= 151 && shownAgain >= 135);
        phone.setPowerSave(false);
        int back = framesIn(surface, () -> phone.advance(10_000));
        assertTrue(back + " frames in 10 s after battery saver", back <= 301 && back >= 270);
    }
}
