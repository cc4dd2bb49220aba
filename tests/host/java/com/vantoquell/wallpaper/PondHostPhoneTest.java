package com.vantoquell.wallpaper;

import static com.vantoquell.wallpaper.HostFixture.HEIGHT;
import static com.vantoquell.wallpaper.HostFixture.WIDTH;
import static com.vantoquell.wallpaper.HostFixture.check;

import com.vantoquell.hosttest.NativeHarness;
import com.vantoquell.wallpaper.HostFixture.Window;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import org.junit.After;
import org.junit.Test;

/** What a phone's user sees of PondHost: frame rates, first frames, offsets, hiding, colours. */
public final class PondHostPhoneTest {
    /** One frame of a 120 Hz display, nanoseconds. */
    private static final long VSYNC_120 = 1_000_000_000L / 120;

    @After
    public void releaseThePond() {
        HostFixture.closeAll();
    }

    /** Frames drawn into the window over count frames of a display with the given interval. */
    private static int drawn(HostFixture f, Window window, int count, long interval) {
        int before = window.frames;
        f.display(count, interval);
        return window.frames - before;
    }

    /**
     * While offsets arrive every frame is drawn, each with the offset that came before it; a quiet
     * second later the idle cap is back, and an offset that comes then is drawn at the next frame.
     */
    @Test
    public void framesFollowTheDisplayWhileOffsetsArrive() {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(window);
        check(drawn(f, window, 240, VSYNC_120) == 60, "not 30 fps while idle");
        for (int i = 0; i < 60; ++i) {
            home.offsetsChanged(i / 59.0f, 0.25f);
            int before = window.frames;
            f.vsync(VSYNC_120);
            check(window.frames == before + 1, "a scroll frame was not drawn: " + i);
            int expected = -Math.round(i / 59.0f * WIDTH);
            check(NativeHarness.scrollInfo()[4] == expected,
                "frame " + i + " drew offset " + NativeHarness.scrollInfo()[4] + ", not "
                    + expected);
        }
        check(drawn(f, window, 119, VSYNC_120) == 119, "not every frame in the quiet second");
        check(drawn(f, window, 241, VSYNC_120) <= 61, "not back at the cap after a quiet second");
        home.offsetsChanged(0.0f, 0.25f);
        check(drawn(f, window, 1, VSYNC_120) == 1 && NativeHarness.scrollInfo()[4] == 0,
            "an offset while idle was not drawn at the next frame");

        // Touches and motions count as the user too; battery saver lowers the cap.
        home.motion(10.0f, 10.0f);
        check(drawn(f, window, 120, VSYNC_120) == 120, "not every frame after a motion");
        f.host.setPowerSave(true);
        drawn(f, window, 240, VSYNC_120);
        check(drawn(f, window, 240, VSYNC_120) == 30, "not 15 fps in battery saver");
        f.detachAll(home);
    }

    /**
     * The platform's request for a first frame returns once it is drawn and swapped: from the
     * main thread while the render thread runs, and on the render thread itself. With the render
     * thread stuck it returns after its timeout, not drawn.
     */
    @Test
    public void theFirstFrameIsDrawnBeforeTheRedrawRequestReturns() throws InterruptedException {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.attach();
        home.surfaceCreated(window);
        home.surfaceChanged(WIDTH, HEIGHT);
        final boolean[] result = {false};
        final int[] framesAtReturn = {-1};
        Thread main = new Thread(() -> {
            result[0] = home.surfaceRedrawNeeded();
            framesAtReturn[0] = window.frames;
        }, "main");
        main.start();
        // This thread is the render thread: it runs the events it is woken for.
        long giveUp = System.nanoTime() + 10_000_000_000L; // a liveness guard only
        while (main.isAlive() && System.nanoTime() < giveUp) {
            if (f.pacer.woken.tryAcquire(10, java.util.concurrent.TimeUnit.MILLISECONDS)) {
                f.host.runEvents();
            }
        }
        main.join();
        check(result[0] && framesAtReturn[0] == 1,
            "redraw returned " + result[0] + " with " + framesAtReturn[0] + " frames swapped");
        check(HostFixture.litPixels() > 200, "the first frame is not the pond");
        check(f.log.calls.subList(0, 5).equals(Arrays.asList("setScrollInfo 720 640 360 640 -180",
                  "initScene", "initRenderer", "step 0.0", "render")),
            "the first frame: " + f.log.calls);

        // On the render thread it draws at once.
        check(home.surfaceRedrawNeeded() && window.frames == 2, "a redraw on the render thread");

        // Nobody runs the render thread: the request gives up after its timeout.
        Thread stuck = new Thread(() -> { result[0] = home.surfaceRedrawNeeded(); }, "main");
        stuck.start();
        stuck.join(10_000);
        check(!stuck.isAlive() && !result[0] && window.frames == 2,
            "a redraw with the render thread stuck");
        f.detachAll(home);
    }

    /**
     * Memory short while the pond is hidden lets go of the surfaces and the context; the next
     * show makes them again, with a new renderer, and the pond is as it was. Hidden for long
     * without a word of memory, or short of memory while shown, the context stays: coming back
     * to the pond costs no new context and shaders.
     */
    @Test
    public void memoryShortWhileHiddenLetsGoOfTheContextAndTheNextShowDrawsAgain() {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        f.frames(10);
        f.host.trimMemory();
        f.frames(3);
        check(f.gl.releases == 0, "let go of the context while shown");

        home.visibilityChanged(false);
        f.host.runEvents();
        f.display(600 * 120, VSYNC_120);
        check(f.gl.releases == 0, "let go of the context after ten minutes hidden");
        byte[] scene = NativeHarness.sceneBytes();
        f.host.trimMemory();
        f.host.runEvents();
        check(f.gl.releases == 1 && f.gl.context == null,
            "memory trimmed while hidden kept the context");
        check(Arrays.equals(NativeHarness.sceneBytes(), scene), "the pond changed while hidden");
        home.visibilityChanged(true);
        f.frames(3);
        check(
            f.gl.contexts == 2 && f.log.count("initRenderer") == 2, "no new context and renderer");
        check(HostFixture.litPixels() > 200, "the pond was not drawn after the trim");
        f.detachAll(home);
    }

    /**
     * The launcher's offsets with their step; without a step (no launcher set one) and before
     * any offsets, the middle; a preview shows the home engine's page, the middle before any.
     */
    @Test
    public void offsetRules() {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        f.frames(1);
        check(NativeHarness.scrollInfo()[4] == -WIDTH / 2, "no offsets yet: not the middle");
        // {xOffset, xOffsetStep, viewOffsetX}
        Object[][] cases = {
            {1.0f, 0.25f, -WIDTH},
            {0.25f, 0.25f, -WIDTH / 4},
            {1.0f, 0.0f, -WIDTH / 2},
            {0.0f, 1.0f, 0},
            {0.0f, -1.0f, -WIDTH / 2},
            {1.0f, 1.0f, -WIDTH},
            {0.0f, Float.NaN, -WIDTH / 2},
        };
        for (Object[] c : cases) {
            home.offsetsChanged((Float) c[0], (Float) c[1]);
            f.frames(1);
            check(NativeHarness.scrollInfo()[4] == (Integer) c[2],
                Arrays.toString(c) + ": viewOffsetX " + NativeHarness.scrollInfo()[4]);
        }
        f.detachAll(home);

        HostFixture g = new HostFixture();
        Window picker = new Window("preview", 300, 500);
        PondHost.Viewport preview = g.shownViewport(picker, true);
        g.frames(1);
        check(NativeHarness.scrollInfo()[4] == -150, "a preview before any home offsets");
        preview.offsetsChanged(0.0f, 1.0f);
        g.frames(1);
        check(NativeHarness.scrollInfo()[4] == -150, "a preview took offsets of its own");
        PondHost.Viewport homeScreen = g.attach();
        homeScreen.offsetsChanged(1.0f, 0.5f);
        g.frames(1);
        check(NativeHarness.scrollInfo()[4] == -300, "the preview is not at the home page");
        g.detachAll(preview, homeScreen);
    }

    /** The system's palette: the species colours of the pond, the most chromatic first. */
    @Test
    public void thePaletteIsTheSpeciesColoursMostChromaticFirst() {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        f.host.runEvents();
        // The colours the library seeded its microbes with, as an 8-bit buffer holds them.
        ByteBuffer scene =
            ByteBuffer.wrap(NativeHarness.sceneBytes()).order(ByteOrder.LITTLE_ENDIAN);
        Set<Integer> seeded = new LinkedHashSet<>();
        for (int i = 0; i < 30; ++i) {
            int red = PondColors.channel(scene.getFloat(52 * i + 24));
            int green = PondColors.channel(scene.getFloat(52 * i + 28));
            int blue = PondColors.channel(scene.getFloat(52 * i + 32));
            seeded.add(0xff000000 | red << 16 | green << 8 | blue);
        }
        int[] palette = PondColors.mostChromaticFirst();
        List<Integer> colours = new ArrayList<>();
        for (int c : palette) {
            colours.add(c);
        }
        check(seeded.size() == 4 && new LinkedHashSet<>(colours).equals(seeded),
            "the palette " + hex(colours) + " is not the seeded species " + hex(seeded));
        for (int i = 1; i < palette.length; ++i) {
            check(chroma(palette[i - 1]) >= chroma(palette[i]), "not most chromatic first");
        }
        check(chroma(palette[0]) > chroma(palette[3]), "the palette is not ordered");
        check(PondColors.supportsDarkTheme(), "the black pond does not ask for the dark theme");
        f.detachAll(home);
    }

    private static int chroma(int argb) {
        int[] c = {argb >> 16 & 0xff, argb >> 8 & 0xff, argb & 0xff};
        return Math.max(c[0], Math.max(c[1], c[2])) - Math.min(c[0], Math.min(c[1], c[2]));
    }

    private static String hex(Iterable<Integer> colours) {
        StringBuilder s = new StringBuilder();
        for (int c : colours) {
            s.append(Integer.toHexString(c)).append(' ');
        }
        return s.toString();
    }
}
