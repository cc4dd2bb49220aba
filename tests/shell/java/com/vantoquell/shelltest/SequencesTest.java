package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperColors;
import android.os.Handler;
import android.os.HandlerThread;
import android.service.wallpaper.WallpaperService;
import com.vantoquell.platform.HandlerThreads;
import com.vantoquell.platform.LogBuffer;
import org.junit.Test;

/**
 * The platform's other sequences: the wallpaper replaced by another at each release's order,
 * and the colours computed again from the render thread, twice within a second.
 */
public class SequencesTest extends ShellScenario {
    @Test
    public void replacedAtEachReleaseLetsGoOfEverything() {
        for (int sdk : new int[] {21, 28, 29, 33, 34}) {
            boot(sdk, 60);
            homeOnScreen();
            // The system's teardown and the checks of every scenario.
            systemLetsGo();
        }
    }

    @Test
    public void colorsAskedFromTheRenderThreadAreTheSame() {
        boot(34, 60);
        WallpaperService.Connection home = homeOnScreen();
        WallpaperColors first = home.colors();
        assertNotNull(first);
        HandlerThread render = null;
        for (HandlerThread t : HandlerThreads.started()) {
            if (t.getName().equals("pond-render")) {
                render = t;
            }
        }
        assertNotNull(render);
        Handler h = new Handler(render.getLooper());
        h.post(() -> home.engine().notifyColorsChanged());
        h.post(() -> home.engine().notifyColorsChanged());
        phone.advance(1500);
        assertTrue(LogBuffer.lines("WallpaperService")
                       .stream()
                       .anyMatch(l -> l.message.contains("This call has been deferred")));
        assertEquals(first.getPrimaryColor(), home.colors().getPrimaryColor());
        assertEquals(first.getColorHints(), home.colors().getColorHints());
    }
}
