package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.content.ComponentCallbacks2;
import android.service.wallpaper.WallpaperService;
import com.vantoquell.platform.Gpu;
import java.util.List;
import org.junit.Test;

/**
 * An app covers home and the wallpaper is hidden. Memory pressure while hidden lets go of the GL
 * side; hidden for long, awake or asleep, without pressure, it is kept, so that going home costs
 * no new context and shaders.
 */
public class HiddenTest extends ShellScenario {
    private static long contextsMade() {
        return Gpu.events().stream().filter(e -> e.call.equals("eglCreateContext")).count();
    }

    @Test
    public void memoryPressureWhileHiddenLetsGoOfGl() {
        for (int level : new int[] {ComponentCallbacks2.TRIM_MEMORY_RUNNING_LOW,
                 ComponentCallbacks2.TRIM_MEMORY_RUNNING_CRITICAL,
                 ComponentCallbacks2.TRIM_MEMORY_UI_HIDDEN,
                 ComponentCallbacks2.TRIM_MEMORY_BACKGROUND}) {
            boot(33, 60);
            WallpaperService.Connection home = homeOnScreen();
            home.setVisibility(false);
            phone.advance(500);
            phone.trimMemory(level);
            assertEquals("level " + level, List.of(), Gpu.liveContexts());
            home.setVisibility(true);
            phone.advance(500);
            assertEquals(2, contextsMade());
            systemLetsGo();
        }
    }

    @Test
    public void pressureWhileShownAndALongHideKeepTheContext() {
        boot(34, 60);
        WallpaperService.Connection home = homeOnScreen();
        phone.trimMemory(ComponentCallbacks2.TRIM_MEMORY_RUNNING_CRITICAL);
        home.setVisibility(false);
        phone.advance(10 * 60 * 1000);
        phone.sleep(60 * 60 * 1000);
        phone.trimMemory(ComponentCallbacks2.TRIM_MEMORY_RUNNING_MODERATE);
        home.setVisibility(true);
        phone.advance(500);
        assertEquals("contexts made", 1, contextsMade());
        assertTrue(surfaceOf(home).frameCount() > 10);
    }
}
