package com.vantoquell.wallpaper;

import static com.vantoquell.wallpaper.HostFixture.FRAME;
import static com.vantoquell.wallpaper.HostFixture.HEIGHT;
import static com.vantoquell.wallpaper.HostFixture.WIDTH;
import static com.vantoquell.wallpaper.HostFixture.check;

import com.vantoquell.hosttest.NativeHarness;
import com.vantoquell.wallpaper.HostFixture.Window;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import org.junit.After;
import org.junit.Test;

/** PondHost on a real JVM with the real library and Mesa contexts. */
public final class PondHostTest {
    /** Whatever a failed case left attached is let go, so that the next case can own the pond. */
    @After
    public void releaseThePond() {
        HostFixture.closeAll();
    }

    /** The first step after a viewport is shown, and the step of one frame at 30 fps. */
    private static final float NO_STEP = 0.0f;
    private static final float ONE_FRAME = (float) (FRAME / 1e9);

    private static String scrollInfoCall(int... fields) {
        StringBuilder s = new StringBuilder("setScrollInfo");
        for (int f : fields) {
            s.append(' ').append(f);
        }
        return s.toString();
    }

    private static void checkScrollInfo(int[] expected, String when) {
        int[] actual = NativeHarness.scrollInfo();
        check(Arrays.equals(actual, expected),
            when + ": scrollInfo " + Arrays.toString(actual) + ", not "
                + Arrays.toString(expected));
    }

    /** Before a size is known there is nothing to seed or draw; the first size seeds once. */
    @Test
    public void seeding() {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.attach();
        home.surfaceCreated(window);
        home.visibilityChanged(true);
        f.host.runEvents();
        f.frames(5);
        check(f.log.calls.isEmpty(), "native calls before the surface had a size: " + f.log.calls);
        check(NativeHarness.sceneBytes() == null, "a scene before the surface had a size");
        check(f.pacer.frameRequests == 0, "frames were asked for with nothing to draw");

        home.surfaceChanged(WIDTH, HEIGHT);
        f.host.runEvents();
        check(f.log.calls.equals(Arrays.asList(
                  scrollInfoCall(2 * WIDTH, HEIGHT, WIDTH, HEIGHT, -WIDTH / 2), "initScene")),
            "seeding: " + f.log.calls);
        check(f.pacer.frameRequests == 1, "no frame was asked for once there was a pond");
        // Seeded from the scroll info: the microbes are spread over the world, none at the origin.
        ByteBuffer scene =
            ByteBuffer.wrap(NativeHarness.sceneBytes()).order(ByteOrder.LITTLE_ENDIAN);
        int spread = 0;
        for (int i = 0; i < 30; ++i) {
            float x = scene.getFloat(52 * i);
            float y = scene.getFloat(52 * i + 4);
            if (x > 0.0f && x < 2 * WIDTH && y > 0.0f && y < HEIGHT) {
                ++spread;
            }
        }
        check(spread == 30, "only " + spread + " of 30 microbes were seeded inside the world");
        check(Arrays.equals(HostFixture.live(), new int[] {30, 50}), "not a fresh pond");

        f.frames(3);
        List<String> frames = f.log.since(2);
        check(frames.equals(Arrays.asList("initRenderer", "step " + NO_STEP, "render",
                  "step " + ONE_FRAME, "render", "step " + ONE_FRAME, "render")),
            "the first frames: " + frames);

        // Later sizes reach the scroll info but never seed again.
        window.width = 480;
        window.height = 800;
        home.surfaceChanged(480, 800);
        f.frames(1);
        check(f.log.count("initScene") == 1, "seeded again on a new size");
        checkScrollInfo(new int[] {960, 800, 480, 800, -240}, "after a new size");
        f.detachAll(home);
    }

    /**
     * Each size and page reaches setScrollInfo before the next step, and touches follow the page.
     */
    @Test
    public void scrollInfo() {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(window);
        f.frames(2);
        // {width, height, xOffset, the scrollInfo expected}: each differs from the one before.
        // NaN and offsets out of range count as the nearer end.
        Object[][] cases = {
            {WIDTH, HEIGHT, 1.0f, new int[] {720, 640, 360, 640, -360}},
            {WIDTH, HEIGHT, 0.5f, new int[] {720, 640, 360, 640, -180}},
            {WIDTH, HEIGHT, Float.NaN, new int[] {720, 640, 360, 640, 0}},
            {WIDTH, HEIGHT, 7.0f, new int[] {720, 640, 360, 640, -360}},
            {WIDTH, HEIGHT, -1.0f, new int[] {720, 640, 360, 640, 0}},
            {640, 360, 1.0f, new int[] {1280, 360, 640, 360, -640}},
            {500, 900, 0.25f, new int[] {1000, 900, 500, 900, -125}},
        };
        for (Object[] c : cases) {
            int width = (Integer) c[0];
            int height = (Integer) c[1];
            float xOffset = (Float) c[2];
            int[] expected = (int[]) c[3];
            window.width = width;
            window.height = height;
            home.surfaceChanged(width, height);
            home.offsetsChanged(xOffset, 1.0f);
            int start = f.log.calls.size();
            f.frames(1);
            String when = width + "x" + height + " at offset " + xOffset;
            checkScrollInfo(expected, when);
            check(f.log.since(start).get(0).equals(scrollInfoCall(expected)),
                when + ": the scroll info did not come before the step: " + f.log.since(start));
            check(NativeHarness.width() == width && NativeHarness.height() == height,
                when + ": surface size");
        }
        // A tap at surface x 100 on the last page is at scene x 100 + 500.
        home.offsetsChanged(1.0f, 1.0f);
        home.touch(100.0f, 200.0f);
        home.motion(110.0f, 210.0f);
        int start = f.log.calls.size();
        f.frames(1);
        check(f.log.since(start).equals(Arrays.asList(scrollInfoCall(1000, 900, 500, 900, -500),
                  "touch 600.0 200.0", "motion 610.0 210.0", "step " + ONE_FRAME, "render")),
            "a touch on the last page: " + f.log.since(start));
        f.detachAll(home);
    }

    /** While nothing is visible there is no step, no render, no GL and no frame asked for. */
    @Test
    public void invisible() {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(window);
        f.frames(10);
        home.visibilityChanged(false);
        f.frames(1); // the frame that was asked for before
        int calls = f.log.calls.size();
        int requests = f.pacer.frameRequests;
        int makeCurrent = f.gl.makeCurrentCalls;
        int swaps = window.frames;
        float clock = NativeHarness.clock();
        byte[] scene = NativeHarness.sceneBytes();
        // Stray frames and events change nothing.
        f.frames(30);
        home.offsetsChanged(1.0f, 1.0f);
        f.host.runEvents();
        f.frames(30);
        check(f.log.calls.size() == calls, "native calls while invisible: " + f.log.since(calls));
        check(f.pacer.frameRequests == requests, "frames were asked for while invisible");
        check(f.gl.makeCurrentCalls == makeCurrent && window.frames == swaps,
            "GL was used while invisible");
        check(NativeHarness.clock() == clock && Arrays.equals(NativeHarness.sceneBytes(), scene),
            "the pond moved while invisible");
        // Shown again, it goes on where it stopped.
        home.visibilityChanged(true);
        f.host.runEvents();
        check(f.pacer.frameRequests == requests + 1, "no frame asked for when shown again");
        f.frames(1);
        check(f.log.since(calls).equals(Arrays.asList(
                  scrollInfoCall(720, 640, 360, 640, -360), "step " + NO_STEP, "render")),
            "the first frame when shown again: " + f.log.since(calls));
        f.detachAll(home);
    }

    /** A pause, with the screen off or with the frames held up, never reaches the pond whole. */
    @Test
    public void pauses() {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        f.frames(300);
        float maxStep = (float) PondHost.LONGEST_STEP;
        // {seconds, whether the wallpaper is hidden meanwhile, the first step after it}
        Object[][] cases = {
            {300L, true, NO_STEP},
            {3600L, true, NO_STEP},
            {300L, false, maxStep},
            {3600L, false, maxStep},
        };
        for (Object[] c : cases) {
            long seconds = (Long) c[0];
            boolean hidden = (Boolean) c[1];
            float firstStep = (Float) c[2];
            String what = seconds + " s " + (hidden ? "hidden" : "without frames");
            int[] before = HostFixture.live();
            float clock = NativeHarness.clock();
            if (hidden) {
                home.visibilityChanged(false);
                f.frames(1);
            }
            f.now += seconds * 1_000_000_000L;
            if (hidden) {
                home.visibilityChanged(true);
            }
            int start = f.log.calls.size();
            f.frames(1);
            check(f.log.since(start).contains("step " + firstStep),
                what + ": first step " + f.log.since(start));
            check(NativeHarness.clock() == clock + firstStep, what + ": the clock jumped");
            f.frames(150);
            int[] after = HostFixture.live();
            check(after[0] >= before[0] - 3 && after[0] > 20,
                what + ": " + before[0] + " microbes before, " + after[0] + " after");
        }
        f.detachAll(home);
    }

    /**
     * At most the cap's frame rate on any display, every frame stepped by its own length; the
     * frames in between are not asked for, and a frame that comes anyway draws nothing.
     */
    @Test
    public void pacing() {
        // {cap, display refresh in Hz, steps in two seconds}
        int[][] cases = {{30, 60, 60}, {30, 120, 60}, {30, 90, 60}, {30, 30, 60}, {60, 60, 120},
            {60, 120, 120}, {30, 24, 48}};
        for (int[] c : cases) {
            for (boolean everyFrame : new boolean[] {false, true}) {
                HostFixture f = new HostFixture(c[0]);
                PondHost.Viewport home = f.shownHome();
                long vsync = 1_000_000_000L / c[1];
                f.frames(1, vsync);
                int start = f.log.calls.size();
                int called = 2 * c[1];
                if (everyFrame) {
                    f.frames(called, vsync);
                } else {
                    called = f.display(called, vsync);
                }
                int steps = 0;
                double seconds = 0.0;
                for (String call : f.log.since(start)) {
                    if (call.startsWith("step ")) {
                        ++steps;
                        seconds += Float.parseFloat(call.substring(5));
                    }
                }
                String what = c[0] + " fps cap at " + c[1] + " Hz"
                    + (everyFrame ? ", called every frame" : "");
                check(steps == c[2], what + ": " + steps + " steps in 2 s, not " + c[2]);
                check(Math.abs(seconds - 2.0) < 1e-3, what + ": the steps add up to " + seconds);
                check(everyFrame || called == steps, what + ": called for " + called + " frames");
                check(f.pacer.frameRequests == called + 1, what + ": a frame was not asked for");
                f.detachAll(home);
            }
        }
    }

    /** The home screen and the picker's preview share one pond and one renderer. */
    @Test
    public void engines() throws InterruptedException {
        HostFixture f = new HostFixture();
        Window homeWindow = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(homeWindow);
        f.frames(60);
        float clock = NativeHarness.clock();

        // The picker opens its preview over the home screen: both are visible for a while, and
        // both are drawn each frame, each at its own size and page. The pond steps once a frame;
        // the second engine's zero step only derives its view.
        Window previewWindow = new Window("preview", 300, 500);
        PondHost.Viewport preview = f.shownViewport(previewWindow);
        int start = f.log.calls.size();
        f.frames(1);
        check(f.log.since(start).equals(Arrays.asList(scrollInfoCall(600, 500, 300, 500, -150),
                  "step " + ONE_FRAME, "render", scrollInfoCall(720, 640, 360, 640, -180),
                  "step " + NO_STEP, "render")),
            "a frame with two engines visible: " + f.log.since(start));
        f.frames(19);
        home.visibilityChanged(false);
        f.frames(40);
        check(f.log.count("initScene") == 1, "the preview seeded the pond again");
        check(NativeHarness.clock() > clock, "the preview reset the clock");
        check(f.log.count("initRenderer") == 1, "a renderer again in the same context");
        List<String> steps = f.log.since(start);
        steps.removeIf(s -> !s.startsWith("step "));
        check(steps.stream().filter(s -> !s.equals("step " + NO_STEP)).count() == 60
                && steps.size() == 80,
            "not one step a frame with two engines visible: " + steps.size() + " steps");
        check(homeWindow.frames == 80 && previewWindow.frames == 60,
            "frames went to " + homeWindow.frames + " home, " + previewWindow.frames + " preview");
        checkScrollInfo(new int[] {600, 500, 300, 500, -150}, "drawing the preview");

        // The preview goes. Its surface is released before surfaceDestroyed returns on the
        // main thread, which waits for the render thread.
        preview.visibilityChanged(false);
        Thread main = new Thread(preview::surfaceDestroyed, "main");
        main.start();
        while (main.getState() != Thread.State.TIMED_WAITING && main.isAlive()) {
            Thread.yield();
        }
        check(main.isAlive(), "surfaceDestroyed returned before the render thread had run");
        check(f.gl.releasedSurfaces.isEmpty(), "the surface was released off the render thread");
        f.host.runEvents();
        main.join();
        check(f.gl.releasedSurfaces.equals(Arrays.asList(previewWindow)),
            "released surfaces: " + f.gl.releasedSurfaces);
        preview.detach();
        home.visibilityChanged(true);
        clock = NativeHarness.clock();
        f.frames(30);
        check(f.log.count("clearScene") == 0, "the preview cleared the pond");
        check(NativeHarness.clock() > clock, "the home pond stopped");
        check(homeWindow.frames == 110, "the home screen was not drawn");
        checkScrollInfo(new int[] {720, 640, 360, 640, -180}, "drawing the home screen again");
        check(NativeHarness.width() == WIDTH && NativeHarness.height() == HEIGHT
                && HostFixture.litPixels() > 200,
            "the home pond was not drawn at its size");

        // Another host cannot take the library while this one owns it.
        HostFixture other = new HostFixture();
        boolean refused = false;
        try {
            other.attach();
        } catch (IllegalStateException e) {
            refused = true;
        }
        check(refused, "a second host attached to the pond");

        // The home screen goes too: the pond goes with it.
        home.surfaceDestroyed();
        f.detachAll(home);
        check(f.log.count("clearScene") == 1 && NativeHarness.sceneBytes() == null,
            "the pond outlived its engines");
        check(f.gl.releases == 1, "the context outlived its engines");
        PondHost.Viewport next = other.attach();
        other.detachAll(next);
    }

    /** The frame after a given number of frames, drawn with or without losing the context. */
    private static byte[] pondAfterContexts(boolean loseContext, int[] renderers) {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        home.touch(180.0f, 320.0f);
        f.frames(20);
        if (loseContext) {
            f.gl.loseContext();
        }
        f.frames(10);
        byte[] pixels = NativeHarness.readPixels();
        renderers[0] = f.log.count("initRenderer");
        renderers[1] = f.gl.contexts;
        check(HostFixture.litPixels() > 200, "the pond was not drawn");
        f.detachAll(home);
        return pixels;
    }

    /** A new context gets a renderer of its own, and draws exactly what the old one would. */
    @Test
    public void context() {
        int[] kept = new int[2];
        int[] lost = new int[2];
        byte[] expected = pondAfterContexts(false, kept);
        byte[] drawn = pondAfterContexts(true, lost);
        check(kept[0] == 1 && kept[1] == 1, "one context, renderers " + kept[0]);
        check(lost[0] == 2 && lost[1] == 2,
            lost[1] + " contexts, renderers " + lost[0] + ": not one each");
        check(Arrays.equals(drawn, expected), "the new context drew other pixels");

        // A surface that GL cannot make current is tried again at the cap, and nothing is
        // stepped until it can be.
        HostFixture f = new HostFixture();
        f.gl.unavailable = true;
        PondHost.Viewport home = f.shownHome();
        f.frames(120, FRAME / 2);
        check(f.gl.makeCurrentCalls == 60, f.gl.makeCurrentCalls + " tries in 2 s at 60 Hz");
        check(f.log.count("step") == 0 && f.log.count("initRenderer") == 0,
            "stepped without a surface: " + f.log.calls);
        f.gl.unavailable = false;
        int start = f.log.calls.size();
        f.frames(2, FRAME / 2);
        check(f.log.since(start).equals(Arrays.asList("initRenderer", "step " + NO_STEP, "render")),
            "the first frame GL could draw: " + f.log.since(start));
        f.detachAll(home);
    }

    /** Waits, without a clock, until the render thread has run the given number of frames. */
    private static void awaitFrames(int[] done, int count) {
        while (true) {
            synchronized (done) {
                if (done[0] >= count) {
                    return;
                }
            }
            Thread.yield();
        }
    }

    private static final int EVENTS = 30;

    private static float touchX(int i) { return 20.0f + 9 * i; }

    private static float motionX(int i) { return 30.0f + 7 * i; }

    private static float xOffset(int i) { return (i % 9) / 8.0f; }

    private static final int SIZES = 12;

    private static int width(int i) { return i % 2 == 0 ? 400 : WIDTH; }

    private static int height(int i) { return i % 2 == 0 ? 700 : HEIGHT; }

    /**
     * Events sent from four threads while frames run: the host applies each once, in order,
     * between frames, and the pond is exactly what the same events give when they are applied on
     * the render thread at the same frame boundaries.
     */
    @Test
    public void threads() throws InterruptedException {
        // The first run: a render thread runs frames while four others send events.
        final HostFixture f = new HostFixture();
        final Window window = new Window("home", WIDTH, HEIGHT);
        final PondHost.Viewport home = f.shownViewport(window);
        final int[] done = {0};
        final boolean[] sendersDone = {false};
        Thread render = new Thread(() -> {
            int extra = 5;
            while (extra > 0) {
                f.frames(1);
                synchronized (done) {
                    ++done[0];
                    if (sendersDone[0]) {
                        --extra;
                    }
                }
            }
        }, "render");
        f.pacer.renderThread = render;
        Runnable tapping = () -> {
            for (int i = 0; i < EVENTS; ++i) {
                awaitFrames(done, 2 * i);
                home.touch(touchX(i), 100.0f + i);
            }
        };
        Runnable dragging = () -> {
            for (int i = 0; i < EVENTS; ++i) {
                awaitFrames(done, 2 * i + 1);
                home.motion(motionX(i), 300.5f + i);
                home.motion(motionX(i) + 1, 400.5f + i);
            }
        };
        Runnable scrolling = () -> {
            for (int i = 0; i < EVENTS; ++i) {
                awaitFrames(done, 3 * i + 1);
                home.offsetsChanged(xOffset(i), 1.0f);
            }
        };
        Runnable resizing = () -> {
            for (int i = 0; i < SIZES; ++i) {
                awaitFrames(done, 7 * i + 3);
                window.width = width(i);
                window.height = height(i);
                home.surfaceChanged(width(i), height(i));
            }
        };
        Thread[] senders = {new Thread(tapping, "touches"), new Thread(dragging, "motions"),
            new Thread(scrolling, "offsets"), new Thread(resizing, "sizes")};
        render.start();
        for (Thread sender : senders) {
            sender.start();
        }
        for (Thread sender : senders) {
            sender.join();
        }
        synchronized (done) {
            sendersDone[0] = true;
        }
        render.join();
        check(f.log.offThread == null, "a native call off the render thread: " + f.log.offThread);

        // What the log says about each event: applied once, in its thread's order, between
        // frames, at the page it was sent on.
        Map<Float, Float> sentX = new HashMap<>();
        for (int i = 0; i < EVENTS; ++i) {
            sentX.put(100.0f + i, touchX(i));
            sentX.put(300.5f + i, motionX(i));
            sentX.put(400.5f + i, motionX(i) + 1);
        }
        // The page each scroll info was passed at: its width and viewOffsetX give xOffset.
        Map<String, Float> xOffsets = new HashMap<>();
        for (int i = 0; i < EVENTS; ++i) {
            for (int width : new int[] {width(0), width(1)}) {
                xOffsets.put(width + " " + -Math.round(xOffset(i) * width), xOffset(i));
            }
        }
        List<List<String>> boundaries = new ArrayList<>();
        List<String> between = new ArrayList<>();
        float lastTouchY = 0.0f;
        float[] lastMotionY = {0.0f, 0.0f};
        int offset = 0;
        String lastScrollInfo = "";
        int touches = 0;
        int motions = 0;
        String previous = "";
        for (String call : f.log.calls) {
            String[] p = call.split(" ");
            if (p[0].equals("step")) {
                boundaries.add(between);
                between = new ArrayList<>();
            } else if (p[0].equals("render")) {
                check(previous.startsWith("step "), "render without a step before it");
            } else if (p[0].equals("setScrollInfo")) {
                offset = Integer.parseInt(p[5]);
                lastScrollInfo = call;
                between.add(call);
            } else if (p[0].equals("touch") || p[0].equals("motion")) {
                check(!previous.startsWith("step "), call + " between a step and its render");
                float x = Float.parseFloat(p[1]);
                float y = Float.parseFloat(p[2]);
                check(x == sentX.get(y) - offset, call + " is not at the page it was sent on");
                if (p[0].equals("touch")) {
                    check(y > lastTouchY, "touches out of order: " + call);
                    lastTouchY = y;
                    ++touches;
                } else {
                    int line = y > 400.0f ? 1 : 0;
                    check(y > lastMotionY[line], "motions out of order: " + call);
                    lastMotionY[line] = y;
                    ++motions;
                }
                between.add(call);
            }
            previous = call;
        }
        check(touches == EVENTS && motions == 2 * EVENTS,
            touches + " touches and " + motions + " motions applied");
        check(boundaries.size() == done[0], "not every frame was drawn");
        int lastWidth = width(SIZES - 1);
        int lastHeight = height(SIZES - 1);
        check(lastScrollInfo.equals(scrollInfoCall(2 * lastWidth, lastHeight, lastWidth, lastHeight,
                  -Math.round(xOffset(EVENTS - 1) * lastWidth))),
            "the last size and page sent were not the last passed: " + lastScrollInfo);
        byte[] expectedScene = NativeHarness.sceneBytes();
        float expectedClock = NativeHarness.clock();
        List<String> expectedCalls = new ArrayList<>(f.log.calls);
        // The render thread has ended; this one takes its place to let go of the pond.
        f.pacer.renderThread = Thread.currentThread();
        f.detachAll(home);

        // The second run: the same events, sent on the render thread at the same boundaries.
        HostFixture g = new HostFixture();
        window.width = WIDTH;
        window.height = HEIGHT;
        PondHost.Viewport replayed = g.shownViewport(window);
        float page = PondHost.MIDDLE;
        for (List<String> events : boundaries) {
            for (String call : events) {
                String[] p = call.split(" ");
                if (p[0].equals("setScrollInfo")) {
                    int width = Integer.parseInt(p[3]);
                    int height = Integer.parseInt(p[4]);
                    if (width != window.width || height != window.height) {
                        window.width = width;
                        window.height = height;
                        replayed.surfaceChanged(width, height);
                    }
                    float xOffset = xOffsets.get(width + " " + p[5]);
                    if (xOffset != page) {
                        replayed.offsetsChanged(xOffset, 1.0f);
                        page = xOffset;
                    }
                } else {
                    float y = Float.parseFloat(p[2]);
                    if (p[0].equals("touch")) {
                        replayed.touch(sentX.get(y), y);
                    } else {
                        replayed.motion(sentX.get(y), y);
                    }
                }
            }
            g.frames(1);
        }
        check(g.log.calls.equals(expectedCalls), "the replay made other calls");
        check(Arrays.equals(NativeHarness.sceneBytes(), expectedScene)
                && NativeHarness.clock() == expectedClock,
            "the replay gave another pond");
        g.detachAll(replayed);
    }

    /** The methods of a class that have all the given modifiers, as name and parameter types. */
    private static Set<String> methods(Class<?> c, int modifiers) {
        Set<String> found = new TreeSet<>();
        for (Method m : c.getDeclaredMethods()) {
            if ((m.getModifiers() & modifiers) == modifiers) {
                found.add(m.getName() + Arrays.toString(m.getParameterTypes()));
            }
        }
        return found;
    }

    /** The host's seam over the library has the native methods, no more and no fewer. */
    @Test
    public void libraryHasTheNativeMethods() {
        Set<String> natives = methods(Native.class, Modifier.STATIC | Modifier.NATIVE);
        Set<String> library = methods(Library.class, Modifier.ABSTRACT);
        // Loading is the library's too, but no method of Native.
        library.remove("load[]");
        check(natives.size() == 8 && library.equals(natives),
            "Library " + library + ", Native " + natives);
    }
}
