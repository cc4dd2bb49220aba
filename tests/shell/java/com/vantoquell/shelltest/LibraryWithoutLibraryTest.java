package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.service.wallpaper.WallpaperService;
import com.vantoquell.platform.LogBuffer;
import java.util.List;
import org.junit.Test;

/**
 * The library cannot be loaded (this JVM looks for it where it is not, as on a device whose
 * install lost it): the process lives on, the failure is logged once, the pond is not drawn, and
 * the engines still come and go as the platform says.
 */
public class LibraryWithoutLibraryTest extends ShellScenario {
    @Test
    public void aLibraryThatDoesNotLoadStopsThePondNotTheProcess() {
        drawnWhileVisible = false;
        boot(34, 60);
        WallpaperService.Connection home = homeOnScreen();
        phone.tap(WIDTH / 2, HEIGHT / 2);
        home.setVisibility(false);
        home.setVisibility(true);
        phone.advance(2000);
        List<LogBuffer.Line> errors = shellLog();
        assertEquals("log " + errors, 1, errors.size());
        assertTrue(errors.get(0).throwable instanceof UnsatisfiedLinkError);
        assertEquals(0, surfaceOf(home).frameCount());
    }
}
