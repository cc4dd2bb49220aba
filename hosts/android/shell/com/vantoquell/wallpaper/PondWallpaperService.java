package com.vantoquell.wallpaper;

import android.app.WallpaperColors;
import android.app.WallpaperManager;
import android.content.Context;
import android.graphics.Color;
import android.os.Build;
import android.os.Bundle;
import android.os.PowerManager;
import android.service.wallpaper.WallpaperService;
import android.util.Log;
import android.view.MotionEvent;
import android.view.SurfaceHolder;

/**
 * The live wallpaper. Its engines only forward what the platform tells them to the process's one
 * {@link PondHost}, which does all the work on its render thread.
 */
public final class PondWallpaperService extends WallpaperService {
    static final String TAG = "vantoquell";
    private static final PondHost.Reporter LOG = (message, cause) -> Log.e(TAG, message, cause);

    // One pond, one render thread and one GL context for the process, shared by every engine:
    // the home screen's, the lock screen's and, while the picker is open, its preview's.
    private static final RenderThread renderThread = new RenderThread();
    private static PondHost host;
    // The colours for the system's palette; they never change. Main thread only.
    private static WallpaperColors colors;

    private static synchronized PondHost host() {
        if (host == null) {
            host = new PondHost(new EglSurfaces(), renderThread, LOG);
        }
        return host;
    }

    @Override
    public Engine onCreateEngine() {
        return new PondEngine();
    }

    @Override
    public void onTrimMemory(int level) {
        super.onTrimMemory(level);
        if (level >= TRIM_MEMORY_UI_HIDDEN) {
            host().trimMemory();
        }
    }

    // The engines are gone by now; the render thread lets go of the pond and then ends. The next
    // engine starts another.
    @Override
    public void onDestroy() {
        renderThread.quit();
        super.onDestroy();
    }

    private boolean powerSave() {
        Object power = getSystemService(Context.POWER_SERVICE);
        return power instanceof PowerManager && ((PowerManager) power).isPowerSaveMode();
    }

    private final class PondEngine extends Engine {
        private PondHost.Viewport pond;

        @Override
        public void onCreate(SurfaceHolder surfaceHolder) {
            super.onCreate(surfaceHolder);
            setTouchEventsEnabled(true);
            pond = host().attach(isPreview());
        }

        @Override
        public void onDestroy() {
            pond.detach();
            super.onDestroy();
        }

        @Override
        public void onSurfaceCreated(SurfaceHolder holder) {
            super.onSurfaceCreated(holder);
            pond.surfaceCreated(holder);
        }

        @Override
        public void onSurfaceChanged(SurfaceHolder holder, int format, int width, int height) {
            super.onSurfaceChanged(holder, format, width, height);
            pond.surfaceChanged(width, height);
        }

        // The window manager shows the surface once this returns: it gets a frame first.
        @Override
        public void onSurfaceRedrawNeeded(SurfaceHolder holder) {
            super.onSurfaceRedrawNeeded(holder);
            if (!pond.surfaceRedrawNeeded()) {
                Log.w(TAG,
                    "no frame for the new surface within " + PondHost.REDRAW_TIMEOUT_MILLIS
                        + " ms");
            }
        }

        @Override
        public void onSurfaceDestroyed(SurfaceHolder holder) {
            // Returns once the render thread no longer draws into the surface.
            pond.surfaceDestroyed();
            super.onSurfaceDestroyed(holder);
        }

        @Override
        public void onVisibilityChanged(boolean visible) {
            super.onVisibilityChanged(visible);
            if (visible) {
                host().setPowerSave(powerSave());
            }
            pond.visibilityChanged(visible);
        }

        @Override
        public void onOffsetsChanged(float xOffset, float yOffset, float xOffsetStep,
            float yOffsetStep, int xPixelOffset, int yPixelOffset) {
            super.onOffsetsChanged(
                xOffset, yOffset, xOffsetStep, yOffsetStep, xPixelOffset, yPixelOffset);
            pond.offsetsChanged(xOffset, xOffsetStep);
        }

        // The platform hands the wallpaper the touches of every window, icons and swipes too:
        // they only leave touch points. Food comes from taps on empty space (onCommand).
        @Override
        public void onTouchEvent(MotionEvent event) {
            if (event.getActionMasked() == MotionEvent.ACTION_MOVE) {
                for (int i = 0; i < event.getPointerCount(); ++i) {
                    pond.motion(event.getX(i), event.getY(i));
                }
            }
            super.onTouchEvent(event);
        }

        @Override
        public Bundle onCommand(
            String action, int x, int y, int z, Bundle extras, boolean resultRequested) {
            if (WallpaperManager.COMMAND_TAP.equals(action)) {
                pond.touch(x, y);
            }
            return super.onCommand(action, x, y, z, extras, resultRequested);
        }

        // Called on the main thread; the colours are the species', so they never change.
        @Override
        public WallpaperColors onComputeColors() {
            if (colors == null) {
                int[] argb = PondColors.mostChromaticFirst();
                Color primary = Color.valueOf(argb[0]);
                Color secondary = Color.valueOf(argb[1]);
                Color tertiary = Color.valueOf(argb[2]);
                if (Build.VERSION.SDK_INT >= 31) {
                    int hints = PondColors.supportsDarkTheme()
                        ? WallpaperColors.HINT_SUPPORTS_DARK_THEME
                        : 0;
                    colors = new WallpaperColors(primary, secondary, tertiary, hints);
                } else {
                    colors = new WallpaperColors(primary, secondary, tertiary);
                }
            }
            return colors;
        }
    }
}
