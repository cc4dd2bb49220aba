package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperManager;
import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.hosttest.NativeHarness;
import com.vantoquell.platform.Gpu;
import com.vantoquell.platform.LogBuffer;
import com.vantoquell.platform.Phone;
import com.vantoquell.wallpaper.PondWallpaperService;
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import org.junit.After;

/**
 * A scenario of the real shell on the platform stand-in, the real library and Mesa. Each test
 * boots a phone, plays one of the platform's sequences and, at the end, has the system let go of
 * the wallpaper; then it holds what every scenario must: no throwable uncaught on any thread, no
 * main-thread callback over its limit (the watchdog), no GL object released off the thread that
 * had it current, no thread or context left once the service is destroyed, and the pond drawn
 * whenever an engine was visible.
 */
public abstract class ShellScenario {
    /** A phone's screen, scaled down so that Mesa draws it quickly: 9 by 16. */
    protected static final int WIDTH = 90;
    protected static final int HEIGHT = 160;
    /** The longest gap between frames of a visible pond: the battery saver's cap, and a vsync. */
    private static final long LONGEST_GAP_MILLIS = 1000 / 15 + 17;

    protected Phone phone;
    protected Phone.Binding wallpaper;
    /** Cleared by a scenario in which a visible pond is not drawn on purpose. */
    protected boolean drawnWhileVisible = true;

    /** The parameters of a scenario run once for each value. */
    protected static List<Object[]> cases(Object... values) {
        List<Object[]> all = new ArrayList<>();
        for (Object value : values) {
            all.add(new Object[] {value});
        }
        return all;
    }

    /** A phone of this release with a display of this rate, and nothing on it yet. */
    protected void boot(int sdk, double hertz) { boot(sdk, hertz, 0); }

    protected void boot(int sdk, double hertz, long jitterNanos) {
        boot(sdk, hertz, jitterNanos, WIDTH, HEIGHT);
    }

    protected void boot(int sdk, double hertz, long jitterNanos, int width, int height) {
        phone = Phone.boot(sdk, hertz, jitterNanos, width, height);
    }

    /** The system binds the wallpaper. */
    protected Phone.Binding bindWallpaper() {
        wallpaper = phone.bind(PondWallpaperService.class);
        return wallpaper;
    }

    /** The home screen's engine, attached (sequence 1, up to the first surface). */
    protected WallpaperService.Connection attachHome() {
        return wallpaper.attach("home", false, WallpaperManager.FLAG_SYSTEM);
    }

    /** Boot to home: the wallpaper bound, its home engine attached and shown. */
    protected WallpaperService.Connection homeOnScreen() {
        bindWallpaper();
        WallpaperService.Connection home = attachHome();
        home.setVisibility(true);
        phone.advance(100);
        return home;
    }

    protected static Surface surfaceOf(WallpaperService.Connection c) {
        return c.engine().surface();
    }

    /** The library's exported globals, readable once the JVM has loaded it. */
    protected static void bindLibrary() {
        File library = new File(System.getProperty("java.library.path"), "libvantoquell_jni.so");
        String error = NativeHarness.bindLibrary(library.getPath());
        assertEquals(null, error);
    }

    /** Live food particles, read while the device is settled. */
    protected static int liveFood() { return NativeHarness.liveRecords()[1]; }

    /** The lines the shell logged. */
    protected static List<LogBuffer.Line> shellLog() { return LogBuffer.lines("vantoquell"); }

    @After
    public void systemLetsGo() {
        if (phone == null) {
            return;
        }
        try {
            List<Phone.Visibility> told = phone.visibilities();
            long end = android.os.SystemClock.uptimeMillis();
            if (wallpaper != null && !wallpaper.destroyed()) {
                wallpaper.replace();
                phone.advance(100);
            }
            assertEquals("uncaught throwables", List.of(), phone.uncaught());
            assertEquals("GL used across threads", List.of(), Gpu.violations());
            if (wallpaper != null) {
                assertEquals("threads left running", List.of(), Phone.appThreadsAlive());
                assertEquals("contexts left", List.of(), Gpu.liveContexts());
                assertEquals("surfaces left", List.of(), Gpu.liveSurfaces());
                assertEquals(
                    "threads with a context current", List.of(), Gpu.threadsWithContextCurrent());
            }
            if (drawnWhileVisible) {
                assertDrawnWhileVisible(told, end);
            }
        } finally {
            phone.close();
            phone = null;
        }
    }

    // Every stretch in which the platform had an engine visible has frames from its start on,
    // never further apart than the slowest cap allows.
    private static void assertDrawnWhileVisible(List<Phone.Visibility> told, long end) {
        List<WallpaperService.Connection> engines = new ArrayList<>();
        for (Phone.Visibility v : told) {
            if (!engines.contains(v.connection)) {
                engines.add(v.connection);
            }
        }
        for (WallpaperService.Connection c : engines) {
            Long shownAt = null;
            List<long[]> stretches = new ArrayList<>();
            for (Phone.Visibility v : told) {
                if (v.connection != c) {
                    continue;
                }
                if (v.visible && shownAt == null) {
                    shownAt = v.atMillis;
                } else if (!v.visible && shownAt != null) {
                    stretches.add(new long[] {shownAt, v.atMillis});
                    shownAt = null;
                }
            }
            if (shownAt != null) {
                stretches.add(new long[] {shownAt, end});
            }
            List<Long> frames =
                c.engine() == null || surfaceOf(c) == null ? List.of() : surfaceOf(c).frames();
            for (long[] s : stretches) {
                long last = s[0];
                for (long f : frames) {
                    if (f >= s[0] && f <= s[1]) {
                        assertTrue(c.name + " not drawn from " + last + " to " + f + " ms",
                            f - last <= LONGEST_GAP_MILLIS);
                        last = f;
                    }
                }
                assertTrue(c.name + " not drawn from " + last + " to " + s[1] + " ms",
                    s[1] - last <= LONGEST_GAP_MILLIS);
            }
        }
    }
}
