package com.vantoquell.wallpaper;

import android.service.wallpaper.WallpaperService;
import android.view.MotionEvent;
import android.view.SurfaceHolder;

/**
 * The live wallpaper. Its engines only forward what the platform tells them to the process's one
 * {@link PondHost}, which does all the work on its render thread.
 */
public final class PondWallpaperService extends WallpaperService {
    // One pond, one render thread and one GL context for the process, shared by every engine:
    // the home screen's and, while the picker is open, its preview's.
    private static PondHost host;

    private static synchronized PondHost host() {
        if (host == null) {
            host = new PondHost(new EglSurfaces(), new RenderThread());
        }
        return host;
    }

    @Override
    public Engine onCreateEngine() {
        return new PondEngine();
    }

    private final class PondEngine extends Engine {
        private PondHost.Viewport pond;

        @Override
        public void onCreate(SurfaceHolder surfaceHolder) {
            super.onCreate(surfaceHolder);
            setTouchEventsEnabled(true);
            pond = host().attach();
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

        @Override
        public void onSurfaceDestroyed(SurfaceHolder holder) {
            // Returns once the render thread no longer draws into the surface.
            pond.surfaceDestroyed();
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
            pond.offsetsChanged(xOffset);
        }

        // A finger that goes down scatters food; every finger that moves leaves a touch point.
        @Override
        public void onTouchEvent(MotionEvent event) {
            switch (event.getActionMasked()) {
                case MotionEvent.ACTION_DOWN:
                case MotionEvent.ACTION_POINTER_DOWN:
                    pond.touch(
                        event.getX(event.getActionIndex()), event.getY(event.getActionIndex()));
                    break;
                case MotionEvent.ACTION_MOVE:
                    for (int i = 0; i < event.getPointerCount(); ++i) {
                        pond.motion(event.getX(i), event.getY(i));
                    }
                    break;
                default:
                    break;
            }
            super.onTouchEvent(event);
        }
    }
}
