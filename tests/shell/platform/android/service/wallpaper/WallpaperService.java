package android.service.wallpaper;

import android.app.WallpaperColors;
import android.os.Build;
import android.os.Bundle;
import android.os.Handler;
import android.os.HandlerThread;
import android.os.Looper;
import android.os.SystemClock;
import android.util.Log;
import android.view.MotionEvent;
import android.view.Surface;
import android.view.SurfaceHolder;
import com.vantoquell.platform.Levels;
import com.vantoquell.platform.Phone;
import java.util.ArrayList;
import java.util.List;

/**
 * A live wallpaper service as the platform runs one. The system's calls arrive on binder
 * threads (here, the test's thread) and only post messages to the main thread, where every
 * engine callback runs, in the order and with the level differences of the platform's sources.
 */
public abstract class WallpaperService extends android.app.Service {
    public static final String SERVICE_INTERFACE = "android.service.wallpaper.WallpaperService";
    public static final String SERVICE_META_DATA = "android.service.wallpaper";
    private static final String TAG = "WallpaperService";
    // What onSurfaceChanged reports unless the engine asked for another format.
    private static final int RGBX_8888 = 2;
    private static final long NOTIFY_COLORS_RATE_LIMIT_MS = 1000;

    private final List<Engine> activeEngines = new ArrayList<>();
    private HandlerThread extractor;

    public WallpaperService() {}

    @Override
    public final android.os.IBinder onBind(android.content.Intent intent) {
        return new android.os.IBinder() {};
    }

    @Override
    public void onCreate() {
        if (Build.VERSION.SDK_INT >= 34) {
            extractor = new HandlerThread("DefaultWallpaperLocalColorExtractor");
            extractor.start();
        }
        super.onCreate();
    }

    @Override
    public void onDestroy() {
        super.onDestroy();
        List<Engine> engines = new ArrayList<>(activeEngines);
        activeEngines.clear();
        if (Build.VERSION.SDK_INT <= 33) {
            for (Engine engine : engines) {
                engine.detach();
            }
        } else {
            for (Engine engine : engines) {
                engine.connection.destroy();
            }
            extractor.quitSafely();
        }
    }

    public abstract Engine onCreateEngine();

    /**
     * The system's attach: an engine for a window of this size, posted to the main thread. A
     * preview lives in the picker's window; which is the wallpaper's screens (API 34+).
     */
    public final Connection attach(String name, boolean preview, int which, int width, int height) {
        Connection connection = new Connection(name, preview, which, width, height);
        connection.post("DO_ATTACH", connection::doAttach);
        return connection;
    }

    /** The system's handle on one engine: each call posts the engine's message. */
    public final class Connection {
        public final String name;
        public final boolean preview;
        public final int which;
        final Handler caller = new Handler(Looper.getMainLooper());
        final Object token = new Object();
        private final Object offsetLock = new Object();
        private volatile Engine engine;
        private final int[] size;
        private float pendingX;
        private float pendingY;
        private float pendingXStep = -1.0f;
        private float pendingYStep = -1.0f;
        private boolean offsetMessageEnqueued;
        private volatile WallpaperColors colors;
        private int offsetsCompleted;

        Connection(String name, boolean preview, int which, int width, int height) {
            this.name = name;
            this.preview = preview;
            this.which = which;
            this.size = new int[] {width, height};
        }

        public Engine engine() { return engine; }

        /** The last colours the engine gave the system. */
        public WallpaperColors colors() { return colors; }

        /**
         * How many offsets the engine was given, and said it had applied
         * (wallpaperOffsetsComplete).
         */
        public synchronized int offsetsCompleted() { return offsetsCompleted; }

        /** The window manager's (home) or the picker's (preview) visibility. */
        public void setVisibility(boolean visible) {
            post("setVisibility(" + visible + ")", () -> {
                if (engine != null) {
                    engine.doVisibilityChanged(visible);
                }
            });
        }

        /** The launcher's offsets, coalesced: the latest values win. */
        public void dispatchWallpaperOffsets(float x, float y, float xStep, float yStep) {
            synchronized (offsetLock) {
                pendingX = x;
                pendingY = y;
                pendingXStep = xStep;
                pendingYStep = yStep;
                if (offsetMessageEnqueued) {
                    return;
                }
                offsetMessageEnqueued = true;
            }
            post("MSG_WALLPAPER_OFFSETS", () -> {
                if (engine != null) {
                    engine.doOffsetsChanged(true);
                }
            });
        }

        /** A touch from the input dispatcher; only the latest queued move survives. */
        public void dispatchPointer(MotionEvent event) {
            Engine e = engine;
            if (e != null) {
                e.queueTouch(event);
            }
            post("MSG_TOUCH_EVENT", () -> {
                if (engine != null) {
                    engine.deliverTouch(event);
                }
            });
        }

        public void dispatchWallpaperCommand(String action, int x, int y, int z, Bundle extras) {
            post("MSG_WALLPAPER_COMMAND(" + action + ")", () -> {
                if (engine != null) {
                    engine.doCommand(action, x, y, z, extras);
                }
            });
        }

        /** The window's new size; reportDraw when the window manager waits for a frame. */
        public void resized(int width, int height, boolean reportDraw) {
            post("MSG_WINDOW_RESIZED", () -> {
                size[0] = width;
                size[1] = height;
                if (engine != null) {
                    engine.updateSurface(true, false, reportDraw);
                    engine.doOffsetsChanged(true);
                }
            });
        }

        /** The system asks for the colours (API 27+). */
        public void requestWallpaperColors() {
            post("MSG_REQUEST_WALLPAPER_COLORS", () -> {
                if (engine != null) {
                    colors = engine.onComputeColors();
                }
            });
        }

        /** The display's state changed: every engine looks at its visibility again. */
        public void displayChanged(boolean force) {
            post("onDisplayChanged", () -> {
                if (engine != null) {
                    engine.reportVisibility(force);
                }
            });
        }

        /** The engine is to go: API 34+ drops its pending messages first. */
        public void destroy() {
            if (Build.VERSION.SDK_INT >= 34) {
                caller.removeCallbacksAndMessages(token);
            }
            post("DO_DETACH", () -> doDetach(false));
        }

        /** The system's detach of the service's window (API 29-33 marks it first). */
        public void detachFromService() { post("DO_DETACH", () -> doDetach(true)); }

        void post(String what, Runnable r) {
            caller.postDelayed(new Runnable() {
                @Override
                public void run() {
                    r.run();
                }

                @Override
                public String toString() {
                    return name + ": " + what;
                }
            }, token, 0);
        }

        private void doAttach() {
            if (Build.VERSION.SDK_INT <= 30) {
                attachEngine();
            }
            Engine created = onCreateEngine();
            if (Build.VERSION.SDK_INT >= 31) {
                attachEngine();
            }
            engine = created;
            activeEngines.add(created);
            created.attach(this);
        }

        // The system's answer to attachEngine, queued behind the attach.
        private void attachEngine() {
            if (Build.VERSION.SDK_INT >= 27) {
                requestWallpaperColors();
            }
        }

        private void doDetach(boolean fromService) {
            Engine gone = engine;
            if (gone == null || !activeEngines.remove(gone)) {
                if (gone != null) {
                    gone.detach();
                }
                return;
            }
            gone.detach();
            // "Some wallpapers will not trigger the rendering threads of the remaining engines
            // even if they are visible, so we need to toggle the state to get their attention."
            int sdk = Build.VERSION.SDK_INT;
            if (sdk >= 31 && !(sdk <= 33 && fromService)) {
                for (Engine other : new ArrayList<>(activeEngines)) {
                    if (other.visible) {
                        other.doVisibilityChanged(false);
                        other.doVisibilityChanged(true);
                    }
                }
            }
        }

        private synchronized void offsetsComplete() { ++offsetsCompleted; }

        int width() { return size[0]; }

        int height() { return size[1]; }
    }

    /** One wallpaper instance; every callback runs on the main thread. */
    public class Engine {
        Connection connection;
        private final Holder holder = new Holder();
        private boolean surfaceCreated;
        boolean visible;
        private boolean reportedVisible;
        private boolean destroyed;
        private boolean offsetsChanged;
        private boolean touchEnabled;
        private MotionEvent pendingMove;
        private int surfaceWidth;
        private int surfaceHeight;
        private long lastColorsNotify = -NOTIFY_COLORS_RATE_LIMIT_MS;

        public Engine() {}

        public void onCreate(SurfaceHolder surfaceHolder) {}

        public void onDestroy() {}

        public void onSurfaceCreated(SurfaceHolder holder) {}

        public void onSurfaceChanged(SurfaceHolder holder, int format, int width, int height) {}

        public void onSurfaceRedrawNeeded(SurfaceHolder holder) {}

        public void onSurfaceDestroyed(SurfaceHolder holder) {}

        public void onVisibilityChanged(boolean visible) {}

        public void onOffsetsChanged(float xOffset, float yOffset, float xOffsetStep,
            float yOffsetStep, int xPixelOffset, int yPixelOffset) {}

        public void onTouchEvent(MotionEvent event) {}

        public Bundle onCommand(
            String action, int x, int y, int z, Bundle extras, boolean resultRequested) {
            return null;
        }

        public WallpaperColors onComputeColors() {
            Levels.require(27, "Engine.onComputeColors");
            return null;
        }

        public void setTouchEventsEnabled(boolean enabled) { touchEnabled = enabled; }

        public void setOffsetNotificationsEnabled(boolean enabled) {}

        public boolean isPreview() { return connection.preview; }

        /** "The last value supplied to onVisibilityChanged". */
        public boolean isVisible() { return reportedVisible; }

        public SurfaceHolder getSurfaceHolder() { return holder; }

        /** API 34: which screens the engine shows. */
        public int getWallpaperFlags() {
            Levels.require(34, "Engine.getWallpaperFlags");
            return connection.which;
        }

        /**
         * Computes the colours again on the calling thread, at most once a second; a call
         * sooner is posted to the main thread a second later.
         */
        public void notifyColorsChanged() {
            Levels.require(27, "Engine.notifyColorsChanged");
            long now = SystemClock.uptimeMillis();
            if (now - lastColorsNotify < NOTIFY_COLORS_RATE_LIMIT_MS) {
                Log.w(TAG,
                    "This call has been deferred. You should only call notifyColorsChanged() "
                        + "once every 1.0 seconds.");
                connection.caller.postDelayed(
                    this::notifyColorsChanged, connection.token, NOTIFY_COLORS_RATE_LIMIT_MS);
                return;
            }
            lastColorsNotify = now;
            connection.colors = onComputeColors();
        }

        /** The window's surface, for the test; null before the first layout. */
        public Surface surface() { return holder.surface; }

        // Every visibility the platform reports, for the test's checks.
        private void tellVisibility(boolean v) {
            Phone.current().visibilityTold(connection, v);
            onVisibilityChanged(v);
        }

        void attach(Connection c) {
            connection = c;
            onCreate(holder);
            reportedVisible = false;
            updateSurface(false, false, false);
        }

        void updateSurface(boolean forceRelayout, boolean forceReport, boolean redrawNeeded) {
            if (destroyed) {
                Log.w(TAG, "Ignoring updateSurface: destroyed");
                if (Build.VERSION.SDK_INT >= 32) {
                    return;
                }
            }
            boolean creating = holder.surface == null;
            int w = connection.width();
            int h = connection.height();
            boolean sizeChanged = w != surfaceWidth || h != surfaceHeight;
            if (!creating && !sizeChanged && !forceReport && !redrawNeeded) {
                return;
            }
            if (creating) {
                holder.surface = new Surface(connection.name, w, h);
            } else {
                holder.surface.setSize(w, h);
            }
            surfaceWidth = w;
            surfaceHeight = h;
            holder.frame.right = w;
            holder.frame.bottom = h;
            boolean surfaceCreating = !surfaceCreated;
            if (surfaceCreating) {
                surfaceCreated = true;
                onSurfaceCreated(holder);
            }
            if (forceReport || creating || surfaceCreating || sizeChanged) {
                onSurfaceChanged(holder, RGBX_8888, w, h);
            }
            boolean redraw =
                redrawNeeded || creating || (Build.VERSION.SDK_INT >= 35 && sizeChanged);
            if (redraw) {
                onSurfaceRedrawNeeded(holder);
            }
            // "We really don't want wallpapers running when not visible."
            if (!reportedVisible) {
                if (surfaceCreating) {
                    tellVisibility(true);
                }
                tellVisibility(false);
            }
        }

        void doVisibilityChanged(boolean nowVisible) {
            if (!destroyed) {
                visible = nowVisible;
                reportVisibility(false);
            }
        }

        void reportVisibility(boolean force) {
            if (destroyed) {
                return;
            }
            boolean v = visible && Phone.current().displayShowsWallpaper();
            if (reportedVisible != v || force) {
                reportedVisible = v;
                if (v) {
                    doOffsetsChanged(false);
                    updateSurface(false, false, false);
                }
                tellVisibility(v);
            }
        }

        void doOffsetsChanged(boolean always) {
            if (destroyed || (!always && !offsetsChanged)) {
                return;
            }
            float x;
            float y;
            float xStep;
            float yStep;
            synchronized (connection.offsetLock) {
                x = connection.pendingX;
                y = connection.pendingY;
                xStep = connection.pendingXStep;
                yStep = connection.pendingYStep;
                connection.offsetMessageEnqueued = false;
            }
            if (surfaceCreated) {
                if (reportedVisible) {
                    int availw = Phone.current().desiredWidth() - surfaceWidth;
                    int xPixels = availw > 0 ? -(int) (availw * x + .5f) : 0;
                    onOffsetsChanged(x, y, xStep, yStep, xPixels, 0);
                } else {
                    offsetsChanged = true;
                }
            }
            connection.offsetsComplete();
        }

        void queueTouch(MotionEvent event) {
            if (touchEnabled) {
                synchronized (holder) {
                    pendingMove = event.getActionMasked() == MotionEvent.ACTION_MOVE ? event : null;
                }
            }
        }

        void deliverTouch(MotionEvent event) {
            if (!touchEnabled || destroyed) {
                return;
            }
            synchronized (holder) {
                if (event.getActionMasked() == MotionEvent.ACTION_MOVE) {
                    // "this is not the motion event we are looking for"
                    if (event != pendingMove) {
                        return;
                    }
                    pendingMove = null;
                }
            }
            onTouchEvent(event);
        }

        void doCommand(String action, int x, int y, int z, Bundle extras) {
            if (!destroyed) {
                onCommand(action, x, y, z, extras, false);
            }
        }

        void detach() {
            if (destroyed) {
                return;
            }
            destroyed = true;
            if (visible) {
                visible = false;
                tellVisibility(false);
            }
            if (surfaceCreated) {
                onSurfaceDestroyed(holder);
            }
            onDestroy();
            if (holder.surface != null) {
                holder.surface.release();
            }
        }
    }

    private static final class Holder implements SurfaceHolder {
        Surface surface;
        final android.graphics.Rect frame = new android.graphics.Rect();

        @Override
        public Surface getSurface() {
            return surface;
        }

        @Override
        public android.graphics.Rect getSurfaceFrame() {
            return frame;
        }
    }
}
