package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.platform.Gpu;
import com.vantoquell.platform.LogBuffer;
import java.util.List;
import org.junit.Test;

/**
 * The surface destroyed while the render thread is in a swap into it: the main thread waits
 * for the render thread to let go of the surface, but not past a bound, since a swap on a window
 * being removed may not return; either way nothing is drawn into the surface once it is going.
 */
public class SurfaceGoneTest extends ShellScenario {
    /**
     * Plays the detach while a swap is held; the swap is let go after heldMillis, or once the
     * surface was released when heldMillis is negative (the swap stuck until then).
     */
    private Surface detachDuringSwap(long heldMillis) throws InterruptedException {
        boot(34, 60);
        WallpaperService.Connection home = homeOnScreen();
        Surface surface = surfaceOf(home);
        Gpu.SwapBlock swap = Gpu.blockNextSwap();
        Throwable[] failed = new Throwable[1];
        Thread system = new Thread(() -> {
            try {
                assertTrue("no swap came", swap.awaitBlocked(5000));
                wallpaper.detachWithoutWaiting(home);
                if (heldMillis >= 0) {
                    Thread.sleep(heldMillis);
                } else {
                    long deadline = System.currentTimeMillis() + 8000;
                    while (surface.isValid() && System.currentTimeMillis() < deadline) {
                        Thread.sleep(10);
                    }
                }
            } catch (Throwable e) {
                failed[0] = e;
            } finally {
                swap.release();
            }
        }, "system");
        system.start();
        try {
            phone.advance(100);
        } finally {
            system.join();
        }
        assertEquals(null, failed[0]);
        phone.advance(500);
        assertFalse(surface.isValid());
        return surface;
    }

    private static long releaseWarnings() {
        return shellLog()
            .stream()
            .filter(l -> l.message != null && l.message.contains("did not let go of the surface"))
            .count();
    }

    @Test
    public void aFrameInFlightIsWaitedFor() throws InterruptedException {
        Surface surface = detachDuringSwap(200);
        int frames = surface.frameCount();
        phone.advance(500);
        assertEquals("frames into a released surface", frames, surface.frameCount());
        assertEquals(0, releaseWarnings());
    }

    @Test
    public void aStuckSwapDoesNotHoldTheMainThread() throws InterruptedException {
        Surface surface = detachDuringSwap(-1);
        int frames = surface.frameCount();
        phone.advance(500);
        assertEquals("frames into a released surface", frames, surface.frameCount());
        assertEquals(1, releaseWarnings());
        List<LogBuffer.Line> errors = LogBuffer.lines("vantoquell");
        assertTrue(errors.size() <= 2);
    }
}
