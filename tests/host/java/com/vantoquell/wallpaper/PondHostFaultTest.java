package com.vantoquell.wallpaper;

import static com.vantoquell.wallpaper.HostFixture.FRAME;
import static com.vantoquell.wallpaper.HostFixture.HEIGHT;
import static com.vantoquell.wallpaper.HostFixture.WIDTH;
import static com.vantoquell.wallpaper.HostFixture.check;

import com.vantoquell.hosttest.NativeHarness;
import com.vantoquell.wallpaper.HostFixture.Window;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.After;
import org.junit.Test;

/** PondHost when its seams throw, and when the pond passes from one host to another. */
public final class PondHostFaultTest {
    @After
    public void releaseThePond() {
        HostFixture.closeAll();
    }

    private static long reportsOf(HostFixture f, String seam) {
        return f.reports.reports.stream().filter(r -> r.endsWith("planted in " + seam)).count();
    }

    /**
     * Each seam of the GL side and the pacer throws once: it is reported once, the pond goes on
     * drawing, and a touch sent meanwhile is applied.
     */
    @Test
    public void eachSeamThrowingOnceIsReportedAndThePondGoesOn() {
        String[] glSeams = {"makeCurrent", "swap", "isValid", "releaseSurface", "release"};
        String[] pacerSeams = {"requestFrame", "requestFrameAt", "wake"};
        for (String seam : concat(glSeams, pacerSeams)) {
            HostFixture f = new HostFixture();
            Window window = new Window("home", WIDTH, HEIGHT);
            PondHost.Viewport home = f.shownViewport(window);
            f.display(10, FRAME / 2);
            if (Arrays.asList(glSeams).contains(seam)) {
                f.gl.failOnce.add(seam);
            } else {
                f.pacer.failOnce.add(seam);
            }
            // What calls every seam: a new surface behind the same holder lets go of the old
            // one; memory trimmed while hidden lets go of the context; a scroll asks for every
            // frame.
            home.surfaceCreated(window);
            home.visibilityChanged(false);
            f.host.trimMemory();
            home.visibilityChanged(true);
            home.offsetsChanged(1.0f, 1.0f);
            home.touch(100.0f, 200.0f);
            f.display(240, FRAME / 2);
            check(reportsOf(f, seam) == 1, seam + ": reports " + f.reports.reports);
            check(f.log.count("touch") == 1, seam + ": the touch was lost");
            // Two seconds at 60 Hz, long after the scroll: at the cap of 30 fps.
            int drawn = window.frames;
            f.display(120, FRAME / 2);
            check(window.frames - drawn == 60, seam + ": " + (window.frames - drawn) + " frames");
            f.detachAll(home);
        }
    }

    private static String[] concat(String[] a, String[] b) {
        String[] all = Arrays.copyOf(a, a.length + b.length);
        System.arraycopy(b, 0, all, a.length, b.length);
        return all;
    }

    /**
     * surfaceDestroyed on a main thread, queued behind what was sent before it; then a render
     * thread runs the events it is woken for. Returns the surfaces released when it returned.
     */
    private static List<Window> destroyWhileRendering(HostFixture f, PondHost.Viewport home)
        throws InterruptedException {
        final AtomicBoolean running = new AtomicBoolean(true);
        Thread render = new Thread(() -> {
            while (running.get()) {
                try {
                    if (f.pacer.woken.tryAcquire(10, TimeUnit.MILLISECONDS)) {
                        f.host.runEvents();
                    }
                } catch (InterruptedException e) {
                    return;
                }
            }
        }, "render");
        f.pacer.renderThread = render;
        final List<Window> releasedAtReturn = new ArrayList<>();
        Thread main = new Thread(() -> {
            home.surfaceDestroyed();
            releasedAtReturn.addAll(f.gl.releasedSurfaces);
        }, "main");
        main.start();
        while (main.getState() != Thread.State.TIMED_WAITING && main.isAlive()) {
            Thread.yield();
        }
        render.start();
        main.join(10_000); // a liveness guard only
        boolean returned = !main.isAlive();
        running.set(false);
        render.join();
        f.pacer.renderThread = Thread.currentThread();
        check(returned, "surfaceDestroyed did not return");
        return releasedAtReturn;
    }

    /**
     * The render thread waits for wakes; the first wake for surfaceDestroyed throws, and the
     * main thread still returns, after the surface was let go.
     */
    @Test
    public void surfaceDestroyedReturnsAfterAFailedWakeOnlyOnceTheSurfaceIsLetGo()
        throws InterruptedException {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(window);
        f.frames(3);
        f.gl.failOnce.add("releaseSurface");
        f.pacer.failOnce.add("wake");
        List<Window> releasedAtReturn = destroyWhileRendering(f, home);
        check(releasedAtReturn.equals(Arrays.asList(window)),
            "surfaceDestroyed returned before its surface was let go: " + releasedAtReturn);
        check(reportsOf(f, "wake") == 1 && reportsOf(f, "releaseSurface") == 1,
            "reports " + f.reports.reports);
        // The surface is not drawn into again, although letting go of it threw.
        int makeCurrent = f.gl.makeCurrentCalls;
        f.frames(10);
        check(f.gl.makeCurrentCalls == makeCurrent, "the destroyed surface was drawn into");
        f.detachAll(home);
    }

    /**
     * An event that throws is reported; the events queued after it still run, and a
     * surfaceDestroyed behind it returns only once its surface is let go.
     */
    @Test
    public void anEventThatThrowsIsReportedAndTheRestStillRun() throws InterruptedException {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(window);
        f.frames(3);
        f.log.failOnce.add("touch");
        home.touch(100.0f, 200.0f);
        home.motion(110.0f, 210.0f);
        List<Window> releasedAtReturn = destroyWhileRendering(f, home);
        check(releasedAtReturn.equals(Arrays.asList(window)),
            "surfaceDestroyed returned before its surface was let go: " + releasedAtReturn);
        check(reportsOf(f, "touch") == 1, "reports " + f.reports.reports);
        check(f.log.count("motion") == 1, "the motion after the failed touch was lost");
        f.detachAll(home);
    }

    /**
     * A surface whose swap keeps failing is reported once and tried again with a back-off; while
     * its window is not valid no surface is made; once both are well it is drawn again.
     */
    @Test
    public void aFailingSurfaceIsDroppedAndMadeAgainOnlyWhileValid() {
        HostFixture f = new HostFixture();
        Window window = new Window("home", WIDTH, HEIGHT);
        PondHost.Viewport home = f.shownViewport(window);
        f.display(10, FRAME / 2);
        f.gl.failAlways.add("swap");
        int tries = f.gl.makeCurrentCalls;
        f.display(180, FRAME / 2); // 3 s at 60 Hz
        tries = f.gl.makeCurrentCalls - tries;
        check(reportsOf(f, "swap") == 1, "reports " + f.reports.reports);
        check(tries >= 4 && tries <= 8, tries + " tries in 3 s: no back-off");
        check(f.gl.releasedSurfaces.size() == tries,
            "failed surfaces kept: " + tries + " tries, " + f.gl.releasedSurfaces.size()
                + " released");
        // The window goes invalid: MesaGl fails the case if a surface is made for it.
        window.valid = false;
        f.gl.failAlways.clear();
        f.display(600, FRAME / 2);
        int drawn = window.frames;
        window.valid = true;
        f.display(60, FRAME / 2);
        check(window.frames > drawn + 20, "not drawn again once valid: " + window.frames);
        check(HostFixture.litPixels() > 200, "the pond was not drawn again");
        f.detachAll(home);
    }

    /** A device that can never draw the pond says so once, stops asking for frames, and lives. */
    @Test
    public void aDeviceWithoutGlStopsDrawingCleanly() {
        HostFixture f = new HostFixture();
        f.gl.unsupported = true;
        PondHost.Viewport home = f.shownHome();
        f.display(120, FRAME / 2);
        check(f.reports.reports.size() == 1 && f.reports.reports.get(0).contains("cannot draw"),
            "reports " + f.reports.reports);
        check(!f.pacer.frameWanted, "frames are still asked for");
        home.surfaceDestroyed();
        f.detachAll(home);
        check(NativeHarness.sceneBytes() == null, "the pond outlived its engines");
    }

    /**
     * A release that throws, trimming a hidden pond: where the context lived on, its renderer is
     * kept (the library never deletes programs, so building them again would leave the first
     * behind); where it went, the next frame builds one in the new context.
     */
    @Test
    public void aReleaseThatThrowsKeepsTheRendererOfAContextThatLivesOn() {
        for (String seam : new String[] {"release before", "release"}) {
            HostFixture f = new HostFixture();
            PondHost.Viewport home = f.shownHome();
            f.frames(5);
            home.visibilityChanged(false);
            f.gl.failOnce.add(seam);
            f.host.trimMemory();
            f.host.runEvents();
            home.visibilityChanged(true);
            f.frames(5);
            boolean lived = f.gl.context != null && f.gl.contexts == 1;
            check(lived == seam.equals("release before"), seam + ": contexts " + f.gl.contexts);
            check(f.log.count("initRenderer") == f.gl.contexts,
                seam + ": " + f.log.count("initRenderer") + " renderers for " + f.gl.contexts
                    + " contexts");
            check(HostFixture.litPixels() > 200, seam + ": the pond was not drawn");
            f.detachAll(home);
        }
    }

    /** A library that cannot be loaded is reported once and never called; nothing else stops. */
    @Test
    public void aLibraryThatCannotBeLoadedIsNeverCalled() {
        HostFixture f = new HostFixture();
        f.log.loadError = new UnsatisfiedLinkError("planted: no libvantoquell_jni.so");
        PondHost.Viewport home = f.shownHome();
        home.touch(10.0f, 10.0f);
        f.frames(30);
        check(f.reports.reports.size() == 1 && f.reports.reports.get(0).contains("library"),
            "reports " + f.reports.reports);
        check(f.log.calls.isEmpty(), "library calls " + f.log.calls);
        check(f.log.loads == 1, f.log.loads + " loads");
        f.detachAll(home);
    }

    /**
     * A library that loaded but cannot link one of its methods: the error is reported once and
     * the pond stops, on the render thread, where it would otherwise end the process.
     */
    @Test
    public void aMethodThatCannotBeLinkedStopsThePond() {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        f.frames(3);
        f.log.linkError = new UnsatisfiedLinkError("planted: touch");
        home.touch(10.0f, 10.0f);
        f.frames(3);
        home.touch(20.0f, 20.0f);
        f.frames(3);
        check(f.reports.reports.size() == 1 && f.reports.reports.get(0).contains("library"),
            "reports " + f.reports.reports);
        int calls = f.log.calls.size();
        f.frames(30);
        check(f.log.calls.size() == calls, "the library is still called: " + f.log.since(calls));
        f.log.linkError = null;
        f.detachAll(home);
    }

    /** A hidden viewport's touches and motions reach nothing, not even the frame rate. */
    @Test
    public void aHiddenViewportsPointerEventsAreDropped() {
        HostFixture f = new HostFixture();
        PondHost.Viewport home = f.shownHome();
        f.frames(3);
        home.visibilityChanged(false);
        home.touch(10.0f, 10.0f);
        home.motion(20.0f, 20.0f);
        f.host.runEvents();
        check(f.log.count("touch") == 0 && f.log.count("motion") == 0, "calls " + f.log.calls);
        f.detachAll(home);
    }

    private static boolean refused(HostFixture f) {
        try {
            f.attach();
            return false;
        } catch (IllegalStateException e) {
            return true;
        }
    }

    /**
     * A viewport detaches, another attaches and detaches, before the render thread runs, and
     * again while it lets go of the pond: the pond is not another host's while those events
     * wait. The next host seeds at its own size; the first, back at its old size, passes its
     * scroll info again. A release that throws does not lock the others out.
     */
    @Test
    public void thePondPassesOnlyOnceTheQueueIsEmpty() {
        HostFixture first = new HostFixture();
        PondHost.Viewport a = first.shownViewport(new Window("first", WIDTH, HEIGHT));
        first.frames(5);
        a.detach();
        PondHost.Viewport b = first.shownViewport(new Window("second", WIDTH, HEIGHT));
        b.detach();
        HostFixture next = new HostFixture();
        check(refused(next), "another host took the pond while events of the first were queued");
        first.log.atClearScene =
            () -> first.shownViewport(new Window("third", WIDTH, HEIGHT)).detach();
        first.gl.failOnce.add("release");
        first.host.runEvents();
        check(refused(next), "another host took the pond while the first let go of it");
        first.host.runEvents();
        check(NativeHarness.sceneBytes() == null, "the pond outlived the first host's engines");

        PondHost.Viewport other = next.shownViewport(new Window("next", 500, 900));
        next.frames(5);
        check(Arrays.equals(NativeHarness.scrollInfo(), new int[] {1000, 900, 500, 900, -250}),
            "the next host's scroll info: " + Arrays.toString(NativeHarness.scrollInfo()));
        next.detachAll(other);

        int start = first.log.calls.size();
        PondHost.Viewport again = first.shownViewport(new Window("again", WIDTH, HEIGHT));
        first.frames(2);
        List<String> calls = first.log.since(start);
        check(calls.subList(0, 3).equals(
                  Arrays.asList("setScrollInfo 720 640 360 640 -180", "initScene", "initRenderer")),
            "the first host back at its old size: " + calls);
        check(first.log.offThread == null && next.log.offThread == null,
            "a native call off the render thread");
        first.detachAll(again);
    }
}
