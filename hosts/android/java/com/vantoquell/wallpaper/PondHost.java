package com.vantoquell.wallpaper;

import java.util.ArrayList;
import java.util.List;

/**
 * The one owner of the pond in the process. The library keeps one pond in process-wide globals
 * and must be called from one thread; a wallpaper service has several engines (the home screen's,
 * the lock screen's on some releases, and, while the picker is open, its preview's) whose
 * callbacks arrive on the main thread. Each engine attaches a {@link Viewport}; whatever the
 * viewports are told, from whatever thread, is queued ({@link EventQueue}) and applied on the
 * render thread before its next frame, in the order it arrived, and only the render thread calls
 * the library.
 *
 * <p>The pond is seeded once, when the first surface size is known, and cleared when the last
 * viewport detaches. Every visible viewport with a surface and a size is drawn each frame with
 * its own scroll info, while the pond is stepped once a frame: by the frame's length for the one
 * shown most recently, by 0 for the others (the library derives its view only in a step). The
 * renderer is built once for each new GL context. {@link FrameClock} says when frames are drawn
 * and how far each steps: at the display's rate while offsets, touches or motions arrive and for
 * a quiet second after, at {@link #MAX_FPS} otherwise ({@link #POWER_SAVE_FPS} in battery saver),
 * none while nothing is visible.
 *
 * <p>Whatever a seam throws is reported and the host's own state stays true: a surface that fails
 * is dropped and made again after a back-off, only while its window is valid; the frame and wake
 * requests are asked for again; every event is run or reported, never lost. When the process is
 * asked to trim its memory while the pond is hidden, the surfaces and the context are let go, and
 * the next frame makes them again. A library that cannot be loaded, or a device that can never
 * draw, is reported once and the pond is not drawn; nothing else stops.
 */
public final class PondHost {
    /** The GL side, used on the render thread only. Any method may throw; the host recovers. */
    public interface Gl {
        /**
         * Makes the window's surface current, creating the context and the surface when they do
         * not exist yet. Returns the context now current: the same object for as long as that
         * context lives, a new object for a new one; null when nothing can be made current now.
         * Throws UnsupportedOperationException when this device can never draw the pond.
         */
        Object makeCurrent(Object window);

        /** Shows the frame just drawn on the window's surface. */
        void swap(Object window);

        /** Lets go of the window's surface, which is going away or failed. */
        void releaseSurface(Object window);

        /** Lets go of the context and of every surface; safe when there is none. */
        void release();

        /** Whether a surface can be made for the window now. */
        boolean isValid(Object window);
    }

    /** Runs the render thread. */
    public interface Pacer {
        /** From any thread: have the render thread call {@link PondHost#runEvents()} soon. */
        void wake(PondHost host);

        /**
         * On the render thread: have it call {@link PondHost#frame(long)} once at the next frame
         * time, with that time in nanoseconds of a monotonic clock, in place of any frame asked
         * for before.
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

    /** Where faults go: the platform's log. Called from any thread. */
    public interface Reporter {
        void report(String message, Throwable cause);
    }

    /** The longest step, seconds: a frame that comes later than this is stepped by this. */
    public static final double LONGEST_STEP = 0.1;
    /** The frame rate cap while nothing moves: the pond moves slowly, and the battery matters. */
    public static final int MAX_FPS = 30;
    /** The cap in battery saver. */
    public static final int POWER_SAVE_FPS = 15;
    /** How long frames follow the display after the last offset, touch or motion. */
    public static final long QUIET_NANOS = 1_000_000_000L;
    /** The world is two surfaces wide; the launcher's pages scroll across it. */
    public static final int PAGES_PER_WORLD = 2;
    /** The launcher offset of the middle of the world, shown until a launcher says otherwise. */
    static final float MIDDLE = 0.5f;
    /** How long the platform waits for the first frame of a surface. */
    public static final long REDRAW_TIMEOUT_MILLIS = 500L;
    /**
     * How long the main thread waits for the render thread to let go of a surface that is going
     * away: a render thread stuck in a swap on a window being removed must not hold the main
     * thread until its touches time out.
     */
    public static final long RELEASE_TIMEOUT_MILLIS = 1_500L;
    // A surface that failed is tried again after this, then after twice as long, up to the last.
    private static final long FIRST_RETRY_NANOS = 100_000_000L;
    private static final long LAST_RETRY_NANOS = 5_000_000_000L;

    // The host that owns the library's globals, and how many viewports it has handed out that
    // were not detached yet. A second host cannot attach while the first owns the pond.
    private static PondHost owner;
    private static int ownerViewports;

    private final Gl gl;
    private final Pacer pacer;
    private final Reporter reporter;
    private final Library library;
    private final EventQueue events;

    // Render thread only.
    private final List<Viewport> viewports = new ArrayList<>();
    private final FrameClock clock;
    private long shows;
    private boolean seeded;
    // Nothing is drawn and the library is not called: it did not load, or GL can never draw.
    private boolean stopped;
    private boolean loaded;
    private boolean loadFailed;
    private Object rendererContext;
    // The scroll info the library has; a width of 0 is none. The view that the library derives
    // from it is stale until the next step.
    private int passedWidth;
    private int passedHeight;
    private int passedOffset;
    private boolean viewStale = true;
    // The launcher offset that a home engine shows, for the previews.
    private float homeXOffset = MIDDLE;
    private boolean framePending;
    private long lastFrameNanos;
    private long framePendingAt;
    private int frameRequestFaults;

    public PondHost(Gl gl, Pacer pacer, Reporter reporter) {
        this(gl, pacer, reporter, MAX_FPS, Library.NATIVE);
    }

    PondHost(Gl gl, Pacer pacer, Reporter reporter, int maxFps, Library library) {
        this.gl = gl;
        this.pacer = pacer;
        this.reporter = reporter;
        this.library = library;
        this.clock = new FrameClock(maxFps, QUIET_NANOS);
        this.events = new EventQueue(() -> pacer.wake(this), reporter);
    }

    /** The scene x under surface column surfaceX, with the view at viewOffsetX. */
    static float sceneXFromSurface(float surfaceX, int viewOffsetX) {
        return surfaceX - viewOffsetX;
    }

    /** The library's touch or motion. */
    private interface PointerCall {
        void at(float x, float y);
    }

    /** One engine's view of the pond. Its methods may be called from any thread. */
    public final class Viewport {
        private final boolean preview;
        private boolean detachCalled; // guarded by PondHost.class

        // Render thread only.
        private boolean attached;
        private Object window;
        private int width;
        private int height;
        private float xOffset = MIDDLE;
        private boolean visible;
        private long shownAt;
        // Set on the main thread before the surface's release is queued: from then on the render
        // thread neither draws nor swaps into it, even before the release runs.
        private volatile boolean going;
        // Faults in a row, and when the surface is tried again after the last.
        private int faults;
        private long retryAt;

        private Viewport(boolean preview) { this.preview = preview; }

        /** The engine has a surface; window is what the GL side makes a surface for. */
        public void surfaceCreated(final Object newWindow) {
            postAttached(() -> {
                // The same holder may come again with a new surface behind it.
                releaseWindow(this);
                window = newWindow;
                going = false;
                faults = 0;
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
         * The platform wants a frame in the surface before it shows it. Returns once one is drawn
         * and swapped, or after {@link #REDRAW_TIMEOUT_MILLIS}; whether it was drawn in time.
         */
        public boolean surfaceRedrawNeeded() {
            long ticket = postAttached(() -> redraw(this));
            if (pacer.onRenderThread()) {
                runEvents();
                return true;
            }
            return events.await(ticket, REDRAW_TIMEOUT_MILLIS * 1_000_000L);
        }

        /**
         * The surface is going away. The render thread draws no more into it at once, and lets
         * go of it; returns once it has, as the platform requires before the surface may be
         * destroyed, or after {@link #RELEASE_TIMEOUT_MILLIS}: whether it let go in time.
         */
        public boolean surfaceDestroyed() {
            going = true;
            long ticket = postAttached(() -> releaseWindow(this));
            if (pacer.onRenderThread()) {
                runEvents();
                return true;
            }
            return events.await(ticket, RELEASE_TIMEOUT_MILLIS * 1_000_000L);
        }

        public void visibilityChanged(final boolean nowVisible) {
            postAttached(() -> show(this, nowVisible));
        }

        /**
         * The launcher scrolled: xOffset from 0 (first page) to 1 (last page), its pages
         * xOffsetStep apart. Anything outside that range, NaN included, is taken as the nearer
         * end. Without a step (0, negative or NaN: no launcher set one) the middle is shown.
         * A preview shows what a home engine shows and takes no offsets of its own.
         */
        public void offsetsChanged(float newXOffset, float xOffsetStep) {
            final float clamped = xOffsetStep > 0.0f
                ? (newXOffset > 0.0f ? Math.min(newXOffset, 1.0f) : 0.0f)
                : MIDDLE;
            post(() -> {
                clock.input();
                if (!preview) {
                    xOffset = clamped;
                    homeXOffset = clamped;
                }
            });
        }

        /** A tap on empty space at surface pixel (x, y), y counted down from the top edge. */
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

        // A pointer event reaches the pond in scene pixels, once there is a pond to reach, and
        // only while the viewport is shown: a hidden engine's events are not the user's.
        private void pointer(final float x, final float y, final PointerCall call) {
            postAttached(() -> {
                if (!visible) {
                    return;
                }
                clock.input();
                if (seeded && sized() && !stopped) {
                    passScrollInfo(this);
                    call.at(sceneXFromSurface(x, offsetPixels()), y);
                }
            });
        }

        private boolean sized() { return width > 0 && height > 0; }

        private boolean drawable() { return visible && window != null && !going && sized(); }

        /** The surface x of scene x 0: 0 on the first page, -width on the last. */
        private int offsetPixels() {
            float shown = preview ? homeXOffset : xOffset;
            return -Math.round(shown * (PAGES_PER_WORLD - 1) * width);
        }
    }

    /**
     * A viewport for a new engine; a preview's (the picker's) shows the page a home engine
     * shows. Throws IllegalStateException while another host owns the pond, since the library
     * has only one.
     */
    public Viewport attach(boolean preview) {
        synchronized (PondHost.class) {
            if (owner != null && owner != this) {
                throw new IllegalStateException("another PondHost owns the pond");
            }
            owner = this;
            ++ownerViewports;
        }
        final Viewport viewport = new Viewport(preview);
        post(() -> {
            viewport.attached = true;
            viewports.add(viewport);
        });
        return viewport;
    }

    /** Battery saver went on or off: it lowers the frame rate cap while nothing moves. */
    public void setPowerSave(final boolean on) {
        post(() -> clock.setIdleFps(on ? POWER_SAVE_FPS : MAX_FPS));
    }

    /** The process should use less memory: if nothing is visible, the GL side is let go now. */
    public void trimMemory() {
        post(() -> {
            if (!anyVisible()) {
                releaseGl();
            }
        });
    }

    /** On the render thread: applies the events that arrived, and asks for a frame if needed. */
    public void runEvents() {
        requireRenderThread();
        try {
            applyEvents();
        } catch (LinkageError e) {
            stop(e);
        } finally {
            requestFrame();
        }
    }

    /**
     * On the render thread, once for each frame asked for: applies the events that arrived, then
     * steps the pond and draws it into every visible viewport, unless the last frame was too
     * recent. frameTimeNanos is on a monotonic clock.
     */
    public void frame(long frameTimeNanos) {
        requireRenderThread();
        framePending = false;
        lastFrameNanos = frameTimeNanos;
        try {
            applyEvents();
            List<Viewport> drawn = drawnViewports(frameTimeNanos);
            if (!drawn.isEmpty() && clock.due(frameTimeNanos)) {
                clock.drawn(frameTimeNanos);
                boolean stepped = false;
                for (Viewport viewport : drawn) {
                    stepped |= draw(viewport, frameTimeNanos, !stepped);
                }
            }
        } catch (LinkageError e) {
            stop(e);
        } finally {
            requestFrame();
        }
    }

    private long post(Runnable event) { return events.post(event); }

    private void applyEvents() {
        loadOnce();
        events.apply();
        releasePondIfIdle();
    }

    // The library is loaded on the render thread before its first call; a library that is not
    // there, or may not be loaded, stops the pond instead of ending the process.
    private void loadOnce() {
        if (loaded || loadFailed) {
            return;
        }
        try {
            library.load();
            loaded = true;
        } catch (UnsatisfiedLinkError | SecurityException e) {
            loadFailed = true;
            stop(e);
        }
    }

    private void requireRenderThread() {
        if (!pacer.onRenderThread()) {
            throw new IllegalStateException("PondHost: called off the render thread");
        }
    }

    /**
     * Asks for the next frame, unless one no later is pending or there is nothing to draw. A
     * request that fails is reported, and asked for again when the render thread next runs.
     */
    private void requestFrame() {
        long at = nextFrameAt();
        if (at == Long.MAX_VALUE || (framePending && framePendingAt <= at)) {
            return;
        }
        try {
            if (at == FrameClock.NEXT_FRAME) {
                pacer.requestFrame(this);
            } else {
                pacer.requestFrameAt(this, at);
            }
            framePending = true;
            framePendingAt = at;
            frameRequestFaults = 0;
        } catch (RuntimeException e) {
            framePending = false;
            if (frameRequestFaults++ == 0) {
                reporter.report("cannot ask for a frame", e);
            }
            // The render thread asks again when it next runs, unless asking keeps failing.
            if (frameRequestFaults < 3) {
                events.post(() -> {});
            }
        }
    }

    /** When the next frame is due: FrameClock.NEXT_FRAME, a time, or never (Long.MAX_VALUE). */
    private long nextFrameAt() {
        long at = Long.MAX_VALUE;
        if (stopped) {
            return at;
        }
        for (Viewport v : viewports) {
            if (v.drawable()) {
                at = Math.min(at, v.faults > 0 ? v.retryAt : Long.MIN_VALUE);
            }
        }
        return at == Long.MAX_VALUE ? at : Math.max(at, clock.nextFrameAt());
    }

    /** The viewports to draw a frame at this time into: the last shown first. */
    private List<Viewport> drawnViewports(long frameTimeNanos) {
        List<Viewport> drawn = new ArrayList<>();
        if (stopped) {
            return drawn;
        }
        for (Viewport v : viewports) {
            if (v.drawable() && (v.faults == 0 || frameTimeNanos - v.retryAt >= 0)) {
                int i = 0;
                while (i < drawn.size() && drawn.get(i).shownAt > v.shownAt) {
                    ++i;
                }
                drawn.add(i, v);
            }
        }
        return drawn;
    }

    /**
     * Draws the pond into the viewport, stepping it by the frame's length first if stepFrame.
     * Returns whether it stepped so: not when the surface cannot be made current, or fails.
     */
    private boolean draw(Viewport viewport, long frameTimeNanos, boolean stepFrame) {
        boolean stepped = false;
        try {
            if (stopped || viewport.going || !gl.isValid(viewport.window)) {
                return false;
            }
            Object context = gl.makeCurrent(viewport.window);
            if (context == null) {
                return false;
            }
            // Programs belong to the context they were built in.
            if (context != rendererContext) {
                library.initRenderer();
                rendererContext = context;
            }
            passScrollInfo(viewport);
            if (stepFrame) {
                step(clock.step(frameTimeNanos));
                stepped = true;
            } else if (viewStale) {
                step(0.0f);
            }
            library.render();
            if (viewport.going) {
                return stepped;
            }
            gl.swap(viewport.window);
            viewport.faults = 0;
        } catch (UnsupportedOperationException e) {
            stop(e);
        } catch (RuntimeException e) {
            surfaceFailed(viewport, frameTimeNanos, e);
        }
        return stepped;
    }

    private void step(float seconds) {
        library.step(seconds);
        viewStale = false;
    }

    /** Draws the pond as it is into the viewport, which has a new surface or a new size. */
    private void redraw(Viewport viewport) {
        if (!stopped && viewport.window != null && viewport.sized()) {
            draw(viewport, lastFrameNanos, false);
        }
    }

    /** The surface failed: reported once, dropped, and made again after a back-off. */
    private void surfaceFailed(Viewport viewport, long frameTimeNanos, RuntimeException e) {
        if (viewport.faults == 0) {
            reporter.report("drawing the pond failed; its surface is made again", e);
        }
        int doublings = Math.min(viewport.faults, 6);
        viewport.retryAt =
            frameTimeNanos + Math.min(FIRST_RETRY_NANOS << doublings, LAST_RETRY_NANOS);
        ++viewport.faults;
        try {
            gl.releaseSurface(viewport.window);
        } catch (RuntimeException again) {
            // Reported with the fault that led here; the GL side makes a new surface anyway.
        }
    }

    /** The library or GL can never draw here: the pond stops, saying so once. */
    private void stop(Throwable e) {
        if (stopped) {
            return;
        }
        reporter.report(e instanceof LinkageError
                ? "the pond's library cannot be used; the pond is not drawn"
                : "this device cannot draw the pond; it is no longer drawn",
            e);
        stopped = true;
        releaseGl();
    }

    // Seeding reads the scroll info, so the pond is seeded by the first viewport that has a size.
    private void seedOnce(Viewport viewport) {
        if (!seeded && !stopped && viewport.sized()) {
            passScrollInfo(viewport);
            library.initScene();
            seeded = true;
        }
    }

    /** Makes the library's scroll info the sized viewport's, if it is not already. */
    private void passScrollInfo(Viewport viewport) {
        int offset = viewport.offsetPixels();
        if (passedWidth == viewport.width && passedHeight == viewport.height
            && passedOffset == offset) {
            return;
        }
        library.setScrollInfo(PAGES_PER_WORLD * viewport.width, viewport.height, viewport.width,
            viewport.height, offset);
        passedWidth = viewport.width;
        passedHeight = viewport.height;
        passedOffset = offset;
        viewStale = true;
    }

    private boolean anyVisible() {
        for (Viewport v : viewports) {
            if (v.visible) {
                return true;
            }
        }
        return false;
    }

    private void show(Viewport viewport, boolean visible) {
        if (visible && !viewport.visible) {
            viewport.shownAt = ++shows;
            // Nothing was stepped while nothing was shown: the next step starts from here.
            if (!anyVisible()) {
                clock.restart();
            }
        }
        viewport.visible = visible;
    }

    private void releaseWindow(Viewport viewport) {
        Object window = viewport.window;
        viewport.window = null;
        if (window != null) {
            try {
                gl.releaseSurface(window);
            } catch (RuntimeException e) {
                reporter.report("letting go of a surface failed", e);
            }
        }
    }

    /**
     * Lets go of the context and every surface; the next frame makes them again. A release that
     * throws may have left the context alive: the renderer is then kept, and a context the next
     * frame finds new gets a new one, since the library never deletes its programs.
     */
    private void releaseGl() {
        try {
            gl.release();
            rendererContext = null;
        } catch (RuntimeException e) {
            reporter.report("letting go of the GL context failed", e);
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
            seeded = false;
            library.clearScene();
        }
        releaseGl();
        // A frame asked for now may never come (the render thread may end): the next viewport
        // asks afresh.
        framePending = false;
    }

    /**
     * Once the last viewport is gone and nothing more is queued, another host may take the
     * pond: everything known about the library's state is forgotten with it.
     */
    private void releasePondIfIdle() {
        if (!viewports.isEmpty()) {
            return;
        }
        synchronized (PondHost.class) {
            if (owner != this || ownerViewports > 0 || !events.isEmpty()) {
                return;
            }
            owner = null;
        }
        passedWidth = 0;
        passedHeight = 0;
        passedOffset = 0;
        viewStale = true;
        rendererContext = null;
        homeXOffset = MIDDLE;
        stopped = loadFailed;
        clock.restart();
    }
}
