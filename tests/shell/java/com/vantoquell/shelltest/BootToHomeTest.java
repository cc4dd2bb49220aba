package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperColors;
import android.graphics.Color;
import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.platform.Gpu;
import com.vantoquell.wallpaper.PondColors;
import java.util.List;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.junit.runners.Parameterized;

/**
 * Boot to home: the service created, its engine attached (before or after attachEngine, by
 * release), the first surface drawn before the window manager shows it, then shown and drawn at
 * the idle cap; the system's palette asked for on API 27+.
 */
@RunWith(Parameterized.class)
public class BootToHomeTest extends ShellScenario {
    @Parameterized.Parameters(name = "API {0}")
    public static List<Object[]> levels() {
        return cases(21, 26, 27, 30, 31, 34, 35);
    }

    @Parameterized.Parameter public int sdk;

    @Test
    public void theFirstSurfaceIsDrawnBeforeItIsShownThenAtTheIdleCap() {
        boot(sdk, 60);
        bindWallpaper();
        WallpaperService.Connection home = attachHome();
        Surface surface = surfaceOf(home);
        assertEquals("a frame before onSurfaceRedrawNeeded returned", 1, surface.frameCount());
        // What each frame shows: the pond, not the clear colour alone.
        int[] drawn = {-1};
        surface.setFrameListener(s -> drawn[0] = Gpu.readPixels().countOtherThan(0, 0, 0));
        home.setVisibility(true);
        phone.advance(2000);
        // 30 frames a second, give or take the first.
        int frames = surface.frameCount() - 1;
        assertTrue(frames + " frames in 2 s", frames >= 59 && frames <= 61);
        assertTrue(drawn[0] + " pixels of the pond", drawn[0] > 0);
        assertEquals(List.of(), surface.votes());
    }

    // The dark pond tells the system that it suits the dark theme, on every release that asks.
    @Test
    public void thePaletteSaysThePondIsDark() {
        boot(sdk, 60);
        WallpaperService.Connection home = homeOnScreen();
        WallpaperColors colors = home.colors();
        if (sdk < 27) {
            assertNull(colors);
            return;
        }
        assertNotNull(colors);
        assertTrue("no dark-theme hint on API " + sdk,
            (colors.getColorHints() & WallpaperColors.HINT_SUPPORTS_DARK_THEME) != 0);
        int[] species = PondColors.mostChromaticFirst();
        Color expected = Color.valueOf(sdk >= 31 ? species[0] : 0xff000000);
        assertEquals(expected, colors.getPrimaryColor());
        assertEquals(Color.valueOf(species[sdk >= 31 ? 1 : 0]), colors.getSecondaryColor());
    }
}
