package com.vantoquell.wallpaper;

import static org.junit.Assert.assertTrue;

import com.vantoquell.hosttest.NativeHarness;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.Semaphore;

/**
 * A PondHost on the real library and Mesa, with every native call it makes written down. The
 * thread that makes the fixture is the render thread unless another is named; frames are run
 * by calling the host with made-up frame times, so nothing depends on real time.
 */
final class HostFixture {
    static final int WIDTH = 360;
    static final int HEIGHT = 640;
    /** One frame at 30 fps, nanoseconds. */
    static final long FRAME = 33_333_333L;

    static {
        try {
            // Loads the library through System.loadLibrary, as a phone does.
            Class.forName("com.vantoquell.wallpaper.Native");
        } catch (ClassNotFoundException e) {
            throw new AssertionError(e);
        }
        String file =
            System.getProperty("java.library.path") + "/" + System.mapLibraryName("vantoquell_jni");
        String error = NativeHarness.bindLibrary(file);
        if (error != null) {
            throw new AssertionError("cannot read the library's globals: " + error);
        }
    }

    /** An engine's surface: the size that the GL side gives its pbuffer. */
    static final class Window {
        final String name;
        volatile int width;
        volatile int height;
        /** Whether the platform's surface behind the window is valid. */
        volatile boolean valid = true;
        int frames;

        Window(String name, int width, int height) {
            this.name = name;
            this.width = width;
            this.height = height;
        }

        @Override
        public String toString() {
            return name;
        }
    }

    /**
     * The GL side on one Mesa context at a time, made on the first frame. A window's surface is
     * the context's pbuffer at the window's size, so the frame drawn last can be read back.
     */
    static final class MesaGl implements PondHost.Gl {
        Object context;
        int contexts;
        int makeCurrentCalls;
        int releases;
        /** While set, no surface can be made current, as when the platform's EGL fails. */
        boolean unavailable;
        /** While set, making a surface current throws as when the device has no ES 2.0. */
        boolean unsupported;
        final List<Window> releasedSurfaces = Collections.synchronizedList(new ArrayList<>());
        /** Each frame rate passed, as "window rate". */
        /** The seams that throw the next time they are called. */
        final Set<String> failOnce = new HashSet<>();
        /** The seams that throw every time. */
        final Set<String> failAlways = new HashSet<>();
        /** Swaps, in order, as the window names. */
        final List<String> swaps = Collections.synchronizedList(new ArrayList<>());

        @Override
        public Object makeCurrent(Object window) {
            Window w = (Window) window;
            ++makeCurrentCalls;
            check(w.valid, "a surface was made for " + w + " while it was not valid");
            fault(failOnce, "makeCurrent");
            fault(failAlways, "makeCurrent", false);
            if (unsupported) {
                throw new UnsupportedOperationException("no OpenGL ES 2.0 here");
            }
            if (unavailable) {
                return null;
            }
            if (context == null) {
                String error = NativeHarness.open(w.width, w.height);
                check(error == null, "no EGL context: " + error);
                context = new Object();
                ++contexts;
            } else if (NativeHarness.width() != w.width || NativeHarness.height() != w.height) {
                check(NativeHarness.resize(w.width, w.height), "pbuffer resize failed");
            } else {
                check(NativeHarness.makeCurrent(), "eglMakeCurrent failed");
            }
            return context;
        }

        @Override
        public void swap(Object window) {
            fault(failOnce, "swap");
            fault(failAlways, "swap", false);
            ++((Window) window).frames;
            swaps.add(window.toString());
        }

        @Override
        public void releaseSurface(Object window) {
            releasedSurfaces.add((Window) window);
            fault(failOnce, "releaseSurface");
            fault(failAlways, "releaseSurface", false);
        }

        @Override
        public void release() {
            ++releases;
            // A release may fail before it let go of anything, or after.
            fault(failOnce, "release before");
            loseContext();
            fault(failOnce, "release");
            fault(failAlways, "release", false);
        }

        @Override
        public boolean isValid(Object window) {
            fault(failOnce, "isValid");
            fault(failAlways, "isValid", false);
            return ((Window) window).valid;
        }

        /** The context goes, as a lost context does; the next frame makes another. */
        void loseContext() {
            NativeHarness.close();
            context = null;
        }
    }

    /** Throws, once, if the seam is in the set. */
    static void fault(Set<String> failOnce, String seam) { fault(failOnce, seam, true); }

    static void fault(Set<String> seams, String seam, boolean once) {
        boolean fail;
        synchronized (seams) {
            fail = once ? seams.remove(seam) : seams.contains(seam);
        }
        if (fail) {
            throw new IllegalStateException("a fault planted in " + seam);
        }
    }

    static final class Pacer implements PondHost.Pacer {
        volatile Thread renderThread = Thread.currentThread();
        int frameRequests;
        volatile int wakes;
        /** Released at each wake, for a render thread that waits for them. */
        final Semaphore woken = new Semaphore(0);
        /** The seams that throw the next time they are called. */
        final Set<String> failOnce = new HashSet<>();

        // Events are applied when a test runs a frame or the host's events.
        @Override
        public void wake(PondHost host) {
            fault(failOnce, "wake");
            ++wakes;
            woken.release();
        }

        /** Whether a frame was asked for, and its earliest time (Long.MIN_VALUE: the next). */
        boolean frameWanted;
        long frameWantedAt;

        @Override
        public void requestFrame(PondHost host) {
            requestFrameAt(host, Long.MIN_VALUE);
        }

        @Override
        public void requestFrameAt(PondHost host, long frameTimeNanos) {
            check(onRenderThread(), "a frame was asked for off the render thread");
            // A request replaces the last, also when it fails.
            frameWanted = false;
            fault(failOnce, frameTimeNanos == Long.MIN_VALUE ? "requestFrame" : "requestFrameAt");
            ++frameRequests;
            frameWanted = true;
            frameWantedAt = frameTimeNanos;
        }

        @Override
        public boolean onRenderThread() {
            return Thread.currentThread() == renderThread;
        }
    }

    /** The library, with each call written down as a line of text, and where it was made. */
    final class CallLog implements Library {
        final List<String> calls = new ArrayList<>();
        volatile String offThread;
        /** The calls that throw the next time they are made, as a library fault would. */
        final Set<String> failOnce = new HashSet<>();
        /** Run at the next clearScene, as if another thread did it meanwhile. */
        volatile Runnable atClearScene;
        /** What loading the library throws, as on a device whose install lost it; or null. */
        volatile Error loadError;
        int loads;
        /** What a touch throws, as a library without one of its methods would; or null. */
        volatile Error linkError;

        private void note(String call) {
            if (!pacer.onRenderThread()) {
                offThread = call + " on " + Thread.currentThread().getName();
            }
            calls.add(call);
        }

        int count(String name) {
            int n = 0;
            for (String call : calls) {
                if (call.equals(name) || call.startsWith(name + " ")) {
                    ++n;
                }
            }
            return n;
        }

        /** The calls made since the given count of calls. */
        List<String> since(int start) {
            return new ArrayList<>(calls.subList(start, calls.size()));
        }

        // Not written down with the calls: it is no call of the library's.
        @Override
        public void load() {
            ++loads;
            if (loadError != null) {
                throw loadError;
            }
            Library.NATIVE.load();
        }

        @Override
        public void initScene() {
            note("initScene");
            Library.NATIVE.initScene();
        }

        @Override
        public void clearScene() {
            note("clearScene");
            Runnable meanwhile = atClearScene;
            atClearScene = null;
            if (meanwhile != null) {
                meanwhile.run();
            }
            Library.NATIVE.clearScene();
        }

        @Override
        public void initRenderer() {
            note("initRenderer");
            Library.NATIVE.initRenderer();
        }

        @Override
        public void setScrollInfo(
            int worldWidth, int worldHeight, int viewWidth, int viewHeight, int viewOffsetX) {
            note("setScrollInfo " + worldWidth + " " + worldHeight + " " + viewWidth + " "
                + viewHeight + " " + viewOffsetX);
            Library.NATIVE.setScrollInfo(
                worldWidth, worldHeight, viewWidth, viewHeight, viewOffsetX);
        }

        @Override
        public void step(float dt) {
            note("step " + dt);
            Library.NATIVE.step(dt);
        }

        @Override
        public void render() {
            note("render");
            Library.NATIVE.render();
        }

        @Override
        public void touch(float x, float y) {
            if (linkError != null) {
                throw linkError;
            }
            fault(failOnce, "touch");
            note("touch " + x + " " + y);
            Library.NATIVE.touch(x, y);
        }

        @Override
        public void motion(float x, float y) {
            note("motion " + x + " " + y);
            Library.NATIVE.motion(x, y);
        }
    }

    /** What the host reported, in order. */
    static final class Reports implements PondHost.Reporter {
        final List<String> reports = Collections.synchronizedList(new ArrayList<>());

        @Override
        public void report(String message, Throwable cause) {
            reports.add(message + ": " + cause.getMessage());
        }
    }

    final Pacer pacer = new Pacer();
    final Reports reports = new Reports();
    final MesaGl gl = new MesaGl();
    final CallLog log = new CallLog();
    final PondHost host;
    private final List<PondHost.Viewport> attached = new ArrayList<>();
    private static final List<HostFixture> OPEN = new ArrayList<>();
    /** The frame clock, nanoseconds; far from 0, as a monotonic clock is. */
    long now = 5_000_000_000_000L;

    HostFixture() { this(PondHost.MAX_FPS); }

    /** Every fixture's pond starts from the same state of lrand48. */
    HostFixture(int maxFps) {
        NativeHarness.seed(1);
        host = new PondHost(gl, pacer, reports, maxFps, log);
        OPEN.add(this);
    }

    static void check(boolean condition, String what) { assertTrue(what, condition); }

    /** A new viewport of the host, detached by closeAll if the case does not detach it. */
    PondHost.Viewport attach() { return attach(false); }

    PondHost.Viewport attach(boolean preview) {
        PondHost.Viewport viewport = host.attach(preview);
        attached.add(viewport);
        return viewport;
    }

    /**
     * Detaches every viewport that the fixtures made, on this thread as the render thread, so
     * that a case that failed half way does not keep the pond from the next.
     */
    static void closeAll() {
        for (HostFixture f : OPEN) {
            f.pacer.renderThread = Thread.currentThread();
            for (PondHost.Viewport viewport : f.attached) {
                viewport.detach();
            }
            f.host.runEvents();
        }
        OPEN.clear();
    }

    /** A shown viewport on a home screen window of the usual size; nothing is applied yet. */
    PondHost.Viewport shownHome() { return shownViewport(new Window("home", WIDTH, HEIGHT)); }

    /** A viewport with a surface of the given size, shown; nothing is applied yet. */
    PondHost.Viewport shownViewport(Window window) { return shownViewport(window, false); }

    PondHost.Viewport shownViewport(Window window, boolean preview) {
        PondHost.Viewport viewport = attach(preview);
        viewport.surfaceCreated(window);
        viewport.surfaceChanged(window.width, window.height);
        viewport.visibilityChanged(true);
        return viewport;
    }

    /** count frames, each one frame interval after the last. */
    void frames(int count) { frames(count, FRAME); }

    void frames(int count, long interval) {
        for (int i = 0; i < count; ++i) {
            now += interval;
            host.frame(now);
        }
    }

    /**
     * A display with the given frame interval, as Choreographer calls back: each frame asked
     * for comes at the first of the display's frames at or after the time asked for. Returns
     * how many frames the host was called for.
     */
    int display(int count, long interval) {
        int called = 0;
        for (int i = 0; i < count; ++i) {
            called += vsync(interval) ? 1 : 0;
        }
        return called;
    }

    /**
     * One of the display's frames, interval after the last: the render thread first runs the
     * events it was woken for, then the frame if one was asked for by now. Returns whether the
     * host was called for a frame.
     */
    boolean vsync(long interval) {
        now += interval;
        if (pacer.woken.tryAcquire()) {
            pacer.woken.drainPermits();
            host.runEvents();
        }
        if (pacer.frameWanted && now >= pacer.frameWantedAt) {
            pacer.frameWanted = false;
            host.frame(now);
            return true;
        }
        return false;
    }

    /** Detaches the viewports and applies it, which clears the pond. */
    void detachAll(PondHost.Viewport... viewports) {
        for (PondHost.Viewport viewport : viewports) {
            viewport.detach();
        }
        host.runEvents();
    }

    static int[] live() { return NativeHarness.liveRecords(); }

    /** Bright pixels of the frame just drawn: microbes and food, not the faint decorations. */
    static int litPixels() {
        byte[] rgba = NativeHarness.readPixels();
        int lit = 0;
        for (int i = 0; i < rgba.length; i += 4) {
            int brightest =
                Math.max(rgba[i] & 0xff, Math.max(rgba[i + 1] & 0xff, rgba[i + 2] & 0xff));
            if (brightest >= 128) {
                ++lit;
            }
        }
        return lit;
    }
}
