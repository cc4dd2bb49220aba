package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.opengl.EGL14;
import android.service.wallpaper.WallpaperService;
import com.vantoquell.platform.Gpu;
import com.vantoquell.platform.LogBuffer;
import java.util.List;
import java.util.function.IntConsumer;
import org.junit.Test;

/**
 * What the GL driver does: more configs than one call reads, 10-bit ones first; one-off
 * failures while EGL starts, a lost context and a bad surface, each tried again after the
 * surface's back-off; and a device with no config the pond can use, which stops it for good.
 */
public class DriverTest extends ShellScenario {
    @Test
    public void theExactConfigIsFoundBehindSeventyDeepOnes() {
        boot(34, 60);
        Gpu.listDeepConfigsFirst(70);
        WallpaperService.Connection home = homeOnScreen();
        phone.advance(1000);
        assertTrue(surfaceOf(home).frameCount() >= 30);
        assertEquals(List.of(), shellLog());
    }

    @Test
    public void aStartUpFailureIsTriedAgain() {
        IntConsumer[] faults = {Gpu::failGetDisplay, Gpu::failInitialize, Gpu::failChooseConfig};
        for (IntConsumer fault : faults) {
            boot(30, 60);
            fault.accept(1);
            drawnWhileVisible = false;
            WallpaperService.Connection home = homeOnScreen();
            phone.advance(1000);
            int frames = surfaceOf(home).frameCount();
            assertTrue(frames + " frames after a failed start", frames >= 25);
            assertEquals(1, shellLog().size());
            systemLetsGo();
        }
    }

    @Test
    public void aLostContextAndABadSurfaceAreMadeAgain() {
        for (int error : new int[] {EGL14.EGL_CONTEXT_LOST, EGL14.EGL_BAD_SURFACE}) {
            boot(31, 60);
            drawnWhileVisible = false;
            WallpaperService.Connection home = homeOnScreen();
            Gpu.failSwaps(1, error);
            phone.advance(1000);
            int frames = surfaceOf(home).frameCount();
            phone.advance(1000);
            assertTrue("not drawn again", surfaceOf(home).frameCount() - frames >= 29);
            systemLetsGo();
        }
    }

    @Test
    public void noUsableConfigStopsThePondOnce() {
        boot(34, 60);
        drawnWhileVisible = false;
        Gpu.noUsableConfig();
        WallpaperService.Connection home = homeOnScreen();
        phone.advance(2000);
        home.setVisibility(false);
        home.setVisibility(true);
        phone.advance(2000);
        List<LogBuffer.Line> errors = shellLog();
        assertEquals("log " + errors, 1, errors.size());
        assertTrue(errors.get(0).throwable instanceof UnsupportedOperationException);
    }
}
