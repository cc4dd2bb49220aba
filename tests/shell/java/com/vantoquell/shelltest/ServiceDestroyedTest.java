package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperManager;
import com.vantoquell.platform.Gpu;
import com.vantoquell.platform.Phone;
import java.util.List;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.junit.runners.Parameterized;

/**
 * The service destroyed while its engines are still attached: up to API 33 they detach inside
 * the service's onDestroy, from 34 only after it returns. Either way the render thread ends with
 * the last of them, having let go of GL and of its EGL state, and none starts afterwards.
 */
@RunWith(Parameterized.class)
public class ServiceDestroyedTest extends ShellScenario {
    @Parameterized.Parameters(name = "API {0}")
    public static List<Object[]> levels() {
        return cases(21, 29, 33, 34, 35);
    }

    @Parameterized.Parameter public int sdk;

    @Test
    public void theRenderThreadEndsWithTheLastEngine() {
        boot(sdk, 60);
        homeOnScreen();
        wallpaper.attach("preview", true, WallpaperManager.FLAG_SYSTEM).setVisibility(true);
        phone.advance(200);
        wallpaper.unbind();
        phone.advance(1000);
        assertEquals(List.of(), Phone.appThreadsAlive());
        assertEquals(List.of(), Gpu.liveContexts());
        assertEquals(List.of(), Gpu.threadsWithContextCurrent());
    }

    // The same service is bound again later in the same process: it draws again, and ends again.
    @Test
    public void aServiceBoundAgainRunsAgain() {
        boot(sdk, 60);
        homeOnScreen();
        wallpaper.unbind();
        phone.advance(200);
        int before = Gpu.events().size();
        homeOnScreen();
        phone.advance(500);
        assertTrue(surfaceOf(wallpaper.connections().get(0)).frameCount() > 10);
        assertTrue(Gpu.events().size() > before);
    }
}
