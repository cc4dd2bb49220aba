package com.vantoquell.wallpaper;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * The one owner of the pond in the process. The library keeps one pond in process-wide globals
 * and must be called from one thread; a wallpaper service has several engines (the home screen's
 * and, while the picker is open, its preview's) whose callbacks arrive on the main thread. Each
 * engine attaches a {@link Viewport}; whatever the viewports are told, from whatever thread, is
 * queued and applied on the render thread before its next frame, in the order it arrived, and
 * only the render thread calls the library.
 *
 * <p>The pond is seeded once, when the first surface size is known, and cleared when the last
 * viewport detaches. Only a visible viewport with a surface and a size is drawn, and only one a
 * frame: the one shown most recently, with its own geometry, so two visible engines do not step
 * the pond twice a frame. The renderer is built once for each new GL context. Each step's length
 * comes from the frame times, is 0 for the first frame after a viewport is shown and never more
 * than {@link #MAX_STEP_SECONDS}, so a pause never reaches the pond as one long step. Frames are
 * drawn at most {@link #MAX_FPS} times a second, and none are asked for while nothing is visible.
 */
public final class PondHost {
    /** The GL side, used on the render thread only. */
    public interface Gl {
        /**
         * Makes the window's surface current, creating the context and the surface when they do
         * not exist yet. Returns the context now current: the same object for as long as that
         * context lives, a new object for a new one; null when nothing could be made current.
         */
        Object makeCurrent(Object window);

        /** Shows the frame just drawn on the window's surface. */
        void swap(Object window);

        /** Lets go of the window's surface, which is about to go away. */
        void releaseSurface(Object window);

        /** Lets go of the context and of every surface; safe when there is none. */
        void release();
    }

    /** Runs the render thread. */
    public interface Pacer {
        /** From any thread: have the render thread call {@link PondHost#runEvents()} soon. */
        void wake(PondHost host);

        /**
         * On the render thread: have it call {@link PondHost#frame(long)} once at the next frame
         * time, with that time in nanoseconds of a monotonic clock.
         */
        void requestFrame(PondHost host);

        /**
         * As requestFrame, at the first frame time that is frameTimeNanos or later: a time at
         * most a frame interval after the frame being drawn. The display's frames in between
         * need not wake the render thread.
         */
        void requestFrameAt(PondHost host, long frameTimeNanos);

        /** Whether the calling thread is the render thread. */
        boolean onRenderThread();
    }

    /** The library's eight methods, so that tests can watch the calls go by. */
    interface Library {
        void initScene();

        void clearScene();

        void initRenderer();

        void setScrollInfo(
            int worldWidth, int worldHeight, int viewWidth, int viewHeight, int viewOffsetX);

        void step(float dt);

        void render();

        void touch(float x, float y);

        void motion(float x, float y);
    }

    static final Library NATIVE = new Library() {
        @Override
        public void initScene() {
            Native.initScene();
        }

        @Override
        public void clearScene() {
            Native.clearScene();
        }

        @Override
        public void initRenderer() {
            Native.initRenderer();
        }

        @Override
        public void setScrollInfo(
            int worldWidth, int worldHeight, int viewWidth, int viewHeight, int viewOffsetX) {
            Native.setScrollInfo(worldWidth, worldHeight, viewWidth, viewHeight, viewOffsetX);
        }

        @Override
        public void step(float dt) {
            Native.step(dt);
        }

        @Override
        public void render() {
            Native.render();
        }

        @Override
        public void touch(float x, float y) {
            Native.touch(x, y);
        }

        @Override
        public void motion(float x, float y) {
            Native.motion(x, y);
        }
    };

    /** The longest step, seconds: a frame that comes later than this is stepped by this. */
    public static final double MAX_STEP_SECONDS = 1.0 / 15.0;
    /** The frame rate cap a wallpaper needs: the pond moves slowly, and the battery matters. */
    public static final int MAX_FPS = 30;
    /** The world is two surfaces wide; the launcher's pages scroll across it. */
    static final int PAGES = 2;

    // The host that owns the library's globals, and how many viewports it has handed out that
    // were not detached yet. A second host cannot attach while the first owns the pond.
    private static PondHost owner;
    private static int ownerViewports;

    private final Gl gl;
    private final Pacer pacer;
    private final Library library;
    private final long framePeriodNanos;

    // Events waiting for the render thread, and how many were queued and applied so far.
    private final Object lock = new Object();
    private final ArrayDeque<Runnable> events = new ArrayDeque<>();
    private long queued;
    private long applied;
    private boolean wakePending;

    // Render thread only.
    private final List<Viewport> viewports = new ArrayList<>();
    private long shows;
    private boolean seeded;
    private Object rendererContext;
    // The geometry the library has; a width of 0 (no viewport has a size yet) is none.
    private int passedWidth;
    private int passedHeight;
    private int passedOffset;
    private boolean framePending;
    private boolean clockRunning;
    private long lastStepNanos;
    private boolean drawnSinceShown;
    private long lastDrawNanos;

    public PondHost(Gl gl, Pacer pacer) { this(gl, pacer, MAX_FPS, NATIVE); }

    PondHost(Gl gl, Pacer pacer, int maxFps, Library library) {
        if (maxFps <= 0) {
            throw new IllegalArgumentException("maxFps must be positive: " + maxFps);
        }
        this.gl = gl;
        this.pacer = pacer;
        this.library = library;
        // A frame is due a whole frame interval after the last, less an eighth for the jitter
        // of the display's frame times: at 30 fps that draws at every second frame of a 60 Hz
        // display and at every fourth of a 120 Hz one.
        long frameNanos = 1_000_000_000L / maxFps;
        this.framePeriodNanos = frameNanos - frameNanos / 8;
    }

    /** The library's touch or motion. */
    private interface PointerCall {
        void at(float x, float y);
    }

    /** One engine's view of the pond. Its methods may be called from any thread. */
    public final class Viewport {
        private boolean detachCalled; // guarded by PondHost.class

        // Render thread only.
        private boolean attached;
        private Object window;
        private int width;
        private int height;
        private float xOffset;
        private boolean visible;
        private long shownAt;

        private Viewport() {}

        /** The engine has a surface; window is what the GL side makes a surface for. */
        public void surfaceCreated(final Object newWindow) {
            postAttached(() -> {
                if (window != null && window != newWindow) {
                    gl.releaseSurface(window);
                }
                window = newWindow;
            });
        }

        /** The surface is now width by height pixels. */
        public void surfaceChanged(final int newWidth, final int newHeight) {
            postAttached(() -> {
                width = newWidth;
                height = newHeight;
                seedOnce(this);
            });
        }

        /**
         * The surface is going away. Returns once the render thread has let go of it, as the
         * platform requires before the surface may be destroyed.
         */
        public void surfaceDestroyed() {
            long ticket = postAttached(() -> releaseWindow(this));
            if (pacer.onRenderThread()) {
                runEvents();
            } else {
                awaitApplied(ticket);
            }
        }

        public void visibilityChanged(final boolean nowVisible) {
            postAttached(() -> show(this, nowVisible));
        }

        /**
         * The launcher scrolled: xOffset from 0 (first page) to 1 (last page). Anything outside
         * that range, NaN included, is taken as the nearer end.
         */
        public void offsetsChanged(float newXOffset) {
            final float clamped = newXOffset > 0.0f ? Math.min(newXOffset, 1.0f) : 0.0f;
            post(() -> xOffset = clamped);
        }

        /** A tap at surface pixel (x, y), y counted down from the top edge. */
        public void touch(float x, float y) { pointer(x, y, library::touch); }

        /** The pointer moved to surface pixel (x, y), y counted down from the top edge. */
        public void motion(float x, float y) { pointer(x, y, library::motion); }

        /** The engine is gone. Once the last viewport is detached the pond is cleared. */
        public void detach() {
            synchronized (PondHost.class) {
                if (detachCalled) {
                    return;
                }
                detachCalled = true;
                --ownerViewports;
            }
            post(() -> remove(this));
        }

        /** Queues the action, to be applied only while this viewport is attached. */
        private long postAttached(Runnable action) {
            return post(() -> {
                if (attached) {
                    action.run();
                }
            });
        }

        // A pointer event reaches the pond in scene pixels, once there is a pond to reach.
        private void pointer(final float x, final float y, final PointerCall call) {
            postAttached(() -> {
                if (seeded && sized()) {
                    passGeometry(this);
                    call.at(x - offsetPixels(), y);
                }
            });
        }

        private boolean sized() { return width > 0 && height > 0; }

        private boolean drawable() { return visible && window != null && sized(); }

        /** The surface x of scene x 0: 0 on the first page, -width on the last. */
        private int offsetPixels() { return -Math.round(xOffset * (PAGES - 1) * width); }
    }

    /**
     * A viewport for a new engine. Throws IllegalStateException while another host owns the
     * pond, since the library has only one.
     */
    public Viewport attach() {
        synchronized (PondHost.class) {
            if (owner != null && owner != this) {
                throw new IllegalStateException("another PondHost owns the pond");
            }
            owner = this;
            ++ownerViewports;
        }
        final Viewport viewport = new Viewport();
        post(() -> {
            viewport.attached = true;
            viewports.add(viewport);
        });
        return viewport;
    }

    /** On the render thread: applies the events that arrived, and asks for a frame if needed. */
    public void runEvents() {
        requireRenderThread();
        applyEvents();
        requestFrameFor(drawnViewport());
    }

    /**
     * On the render thread, once for each frame asked for: applies the events that arrived, then
     * steps and draws the pond into the viewport to show, unless the last frame was too recent.
     * frameTimeNanos is on a monotonic clock.
     */
    public void frame(long frameTimeNanos) {
        requireRenderThread();
        framePending = false;
        applyEvents();
        Viewport viewport = drawnViewport();
        if (viewport != null && frameDue(frameTimeNanos)) {
            draw(viewport, frameTimeNanos);
        }
        // Drawing leaves every viewport as drawable as it was.
        requestFrameFor(viewport);
    }

    private long post(Runnable event) {
        boolean wake;
        long ticket;
        synchronized (lock) {
            events.add(event);
            ticket = ++queued;
            wake = !wakePending;
            wakePending = true;
        }
        if (wake) {
            pacer.wake(this);
        }
        return ticket;
    }

    private void applyEvents() {
        Runnable[] batch;
        synchronized (lock) {
            wakePending = false;
            batch = events.toArray(new Runnable[0]);
            events.clear();
        }
        try {
            for (Runnable event : batch) {
                event.run();
            }
        } finally {
            synchronized (lock) {
                applied += batch.length;
                lock.notifyAll();
            }
        }
    }

    private void awaitApplied(long ticket) {
        boolean interrupted = false;
        synchronized (lock) {
            while (applied < ticket) {
                try {
                    lock.wait();
                } catch (InterruptedException e) {
                    interrupted = true;
                }
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private void requireRenderThread() {
        if (!pacer.onRenderThread()) {
            throw new IllegalStateException("PondHost: called off the render thread");
        }
    }

    /** Asks for a frame, unless one is pending or there is no viewport to draw it into. */
    private void requestFrameFor(Viewport drawn) {
        if (framePending || drawn == null) {
            return;
        }
        framePending = true;
        if (drawnSinceShown) {
            pacer.requestFrameAt(this, lastDrawNanos + framePeriodNanos);
        } else {
            pacer.requestFrame(this);
        }
    }

    /** The viewport that frames are drawn into: of the drawable ones, the last shown. */
    private Viewport drawnViewport() {
        Viewport drawn = null;
        for (Viewport v : viewports) {
            if (v.drawable() && (drawn == null || v.shownAt > drawn.shownAt)) {
                drawn = v;
            }
        }
        return drawn;
    }

    private boolean frameDue(long frameTimeNanos) {
        return !drawnSinceShown || frameTimeNanos - lastDrawNanos >= framePeriodNanos;
    }

    private void draw(Viewport viewport, long frameTimeNanos) {
        // A frame that GL cannot draw counts too, so failing surfaces are retried at the cap.
        drawnSinceShown = true;
        lastDrawNanos = frameTimeNanos;
        Object context = gl.makeCurrent(viewport.window);
        if (context == null) {
            return;
        }
        // Programs belong to the context they were built in.
        if (context != rendererContext) {
            library.initRenderer();
            rendererContext = context;
        }
        passGeometry(viewport);
        library.step(stepSeconds(frameTimeNanos));
        library.render();
        gl.swap(viewport.window);
    }

    private float stepSeconds(long frameTimeNanos) {
        double seconds = 0.0;
        if (clockRunning && frameTimeNanos > lastStepNanos) {
            seconds = Math.min((frameTimeNanos - lastStepNanos) / 1e9, MAX_STEP_SECONDS);
        }
        clockRunning = true;
        lastStepNanos = frameTimeNanos;
        return (float) seconds;
    }

    // Seeding reads the geometry, so the pond is seeded by the first viewport that has a size.
    private void seedOnce(Viewport viewport) {
        if (!seeded && viewport.sized()) {
            passGeometry(viewport);
            library.initScene();
            seeded = true;
        }
    }

    /** Makes the library's geometry the sized viewport's, if it is not already. */
    private void passGeometry(Viewport viewport) {
        int offset = viewport.offsetPixels();
        if (passedWidth == viewport.width && passedHeight == viewport.height
            && passedOffset == offset) {
            return;
        }
        library.setScrollInfo(
            PAGES * viewport.width, viewport.height, viewport.width, viewport.height, offset);
        passedWidth = viewport.width;
        passedHeight = viewport.height;
        passedOffset = offset;
    }

    private void show(Viewport viewport, boolean visible) {
        if (visible && !viewport.visible) {
            viewport.shownAt = ++shows;
            // Nothing was stepped while nothing was shown: the next step starts from here.
            clockRunning = false;
            drawnSinceShown = false;
        }
        viewport.visible = visible;
    }

    private void releaseWindow(Viewport viewport) {
        if (viewport.window != null) {
            gl.releaseSurface(viewport.window);
            viewport.window = null;
        }
    }

    private void remove(Viewport viewport) {
        if (!viewport.attached) {
            return;
        }
        releaseWindow(viewport);
        viewport.attached = false;
        viewports.remove(viewport);
        if (!viewports.isEmpty()) {
            return;
        }
        if (seeded) {
            library.clearScene();
            seeded = false;
        }
        gl.release();
        rendererContext = null;
        synchronized (PondHost.class) {
            if (owner == this && ownerViewports == 0) {
                owner = null;
            }
        }
    }
}
