package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperManager;
import android.service.wallpaper.WallpaperService;
import android.view.MotionEvent;
import android.view.Surface;
import org.junit.Test;

/**
 * A home and a lock engine (API 34 with the lock property on, or 35): the window manager sends
 * the launcher's tap to both, visible or not, and touches reach both; only the engine on the
 * screen gives the pond its food and its touch points.
 */
public class HomeAndLockTest extends ShellScenario {
    @Test
    public void oneTapDropsFoodOnceWhateverEnginesHearIt() {
        boot(35, 60);
        WallpaperService.Connection home = homeOnScreen();
        WallpaperService.Connection lock =
            wallpaper.attach("lock", false, WallpaperManager.FLAG_LOCK);
        lock.setVisibility(false);
        phone.advance(500);
        bindLibrary();
        for (int i = 0; i < 3; ++i) {
            int before = liveFood();
            phone.tap(WIDTH / 2, HEIGHT / 2);
            assertEquals("food from one tap", 5, liveFood() - before);
            phone.advance(200);
        }
        // The lock screen comes up: now it is the lock engine's taps that count.
        home.setVisibility(false);
        lock.setVisibility(true);
        phone.advance(200);
        int before = liveFood();
        phone.tap(WIDTH / 2, HEIGHT / 2);
        assertEquals("food from one tap on the lock screen", 5, liveFood() - before);
        // A hidden engine's touches are not the user's: the pond stays at its idle cap. The
        // visible one's make every frame drawn.
        phone.advance(2000);
        Surface shown = surfaceOf(lock);
        lock.dispatchPointer(MotionEvent.of(MotionEvent.ACTION_DOWN, 10, 10));
        home.dispatchPointer(MotionEvent.of(MotionEvent.ACTION_MOVE, 20, 20));
        int idle = framesIn(shown, 500);
        assertTrue(idle + " frames in 0.5 s after a hidden engine's move", idle <= 16);
        lock.dispatchPointer(MotionEvent.of(MotionEvent.ACTION_MOVE, 30, 30));
        int following = framesIn(shown, 500);
        assertTrue(following + " frames in 0.5 s after a move", following >= 29);
        lock.dispatchPointer(MotionEvent.of(MotionEvent.ACTION_UP, 30, 30));
        phone.advance(200);
    }

    private int framesIn(Surface surface, long millis) {
        phone.settle();
        int before = surface.frameCount();
        phone.advance(millis);
        return surface.frameCount() - before;
    }
}
