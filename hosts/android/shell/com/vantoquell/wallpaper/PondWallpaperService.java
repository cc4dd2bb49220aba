package com.vantoquell.wallpaper;

import android.app.WallpaperColors;
import android.app.WallpaperManager;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.content.IntentFilter;
import android.graphics.Bitmap;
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
    // The colours for the system's palette; they never change. Guarded by this: the platform
    // asks on the main thread, and on whatever thread notifies a change.
    private WallpaperColors colors;

    // This service's engines not yet destroyed, and whether it is; main thread only. The render
    // thread ends once both say so, in whichever order they come.
    private int engines;
    private boolean destroyed;
    // Battery saver's changes, while the service lives: they take effect at once.
    private final BroadcastReceiver powerSaveChanged = new BroadcastReceiver() {
        @Override
        public void onReceive(Context context, Intent intent) {
            host().setPowerSave(powerSave());
        }
    };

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
    public void onCreate() {
        super.onCreate();
        renderThread.open();
        registerReceiver(
            powerSaveChanged, new IntentFilter(PowerManager.ACTION_POWER_SAVE_MODE_CHANGED));
        host().setPowerSave(powerSave());
    }

    // Memory is short: a hidden pond lets go of its surfaces and context. A bound wallpaper's
    // process hears of it from RUNNING_LOW on (UI_HIDDEN only once it is unbound).
    @Override
    public void onTrimMemory(int level) {
        super.onTrimMemory(level);
        if (level >= TRIM_MEMORY_RUNNING_LOW) {
            host().trimMemory();
        }
    }

    // Engines still attached detach inside super.onDestroy() up to API 33 and only after it
    // returns from API 34: the render thread ends with the last of them.
    @Override
    public void onDestroy() {
        destroyed = true;
        unregisterReceiver(powerSaveChanged);
        super.onDestroy();
        endRenderThreadIfDone();
    }

    private void endRenderThreadIfDone() {
        if (destroyed && engines == 0) {
            renderThread.end();
        }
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
            ++engines;
            pond = host().attach(isPreview());
        }

        @Override
        public void onDestroy() {
            pond.detach();
            super.onDestroy();
            --engines;
            endRenderThreadIfDone();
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

        // Returns once the render thread no longer draws into the surface, or after a bounded
        // wait: it draws into it no more either way.
        @Override
        public void onSurfaceDestroyed(SurfaceHolder holder) {
            if (!pond.surfaceDestroyed()) {
                Log.w(TAG,
                    "the render thread did not let go of the surface within "
                        + PondHost.RELEASE_TIMEOUT_MILLIS + " ms");
            }
            super.onSurfaceDestroyed(holder);
        }

        @Override
        public void onVisibilityChanged(boolean visible) {
            super.onVisibilityChanged(visible);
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
        // they only leave touch points. Food comes from taps on empty space (onCommand). Both go
        // to every engine, shown or not: only the one on the screen takes them.
        @Override
        public void onTouchEvent(MotionEvent event) {
            if (isVisible() && event.getActionMasked() == MotionEvent.ACTION_MOVE) {
                for (int i = 0; i < event.getPointerCount(); ++i) {
                    pond.motion(event.getX(i), event.getY(i));
                }
            }
            super.onTouchEvent(event);
        }

        @Override
        public Bundle onCommand(
            String action, int x, int y, int z, Bundle extras, boolean resultRequested) {
            if (WallpaperManager.COMMAND_TAP.equals(action) && isVisible()) {
                pond.touch(x, y);
            }
            return super.onCommand(action, x, y, z, extras, resultRequested);
        }

        // The colours are the species', on a black pond, so they never change. From API 31 the
        // species come with the dark-theme hint; before, the three-colour constructor carries no
        // hints, and the platform computes them only from a bitmap: one of the pond's palette.
        @Override
        public WallpaperColors onComputeColors() {
            synchronized (PondWallpaperService.this) {
                if (colors != null) {
                    return colors;
                }
                if (Build.VERSION.SDK_INT >= 31) {
                    int[] argb = PondColors.mostChromaticFirst();
                    int hints = PondColors.supportsDarkTheme()
                        ? WallpaperColors.HINT_SUPPORTS_DARK_THEME
                        : 0;
                    colors = new WallpaperColors(Color.valueOf(argb[0]), Color.valueOf(argb[1]),
                        Color.valueOf(argb[2]), hints);
                } else {
                    int side = PondColors.PALETTE_SIDE;
                    colors = WallpaperColors.fromBitmap(Bitmap.createBitmap(
                        PondColors.palettePixels(), side, side, Bitmap.Config.ARGB_8888));
                }
                return colors;
            }
        }
    }
}
