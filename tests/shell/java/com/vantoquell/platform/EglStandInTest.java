package com.vantoquell.platform;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import android.graphics.Rect;
import android.opengl.EGL14;
import android.opengl.EGLConfig;
import android.opengl.EGLContext;
import android.opengl.EGLDisplay;
import android.opengl.EGLSurface;
import android.os.Build;
import android.view.Surface;
import android.view.SurfaceHolder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;

/** EGL14 over Mesa as the shell meets it on a phone, and the faults and records of Gpu. */
public class EglStandInTest {
    // What the shell asks for: an OpenGL ES 2.0 window of 8-bit red, green and blue.
    private static final int[] WINDOW_CONFIG = {EGL14.EGL_RENDERABLE_TYPE, EGL14.EGL_OPENGL_ES2_BIT,
        EGL14.EGL_SURFACE_TYPE, EGL14.EGL_WINDOW_BIT, EGL14.EGL_RED_SIZE, 8, EGL14.EGL_GREEN_SIZE,
        8, EGL14.EGL_BLUE_SIZE, 8, EGL14.EGL_ALPHA_SIZE, 0, EGL14.EGL_NONE};
    private static final int[] ES2 = {EGL14.EGL_CONTEXT_CLIENT_VERSION, 2, EGL14.EGL_NONE};
    private static final int[] NONE = {EGL14.EGL_NONE};
    private static final long TIMEOUT_SECONDS = 10;

    private final ExecutorService other = Executors.newSingleThreadExecutor();

    @Before
    public void newDevice() {
        Build.VERSION.SDK_INT = 35;
        Gpu.reset();
    }

    @After
    public void endThread() throws Exception {
        other.submit(EGL14::eglReleaseThread).get(TIMEOUT_SECONDS, TimeUnit.SECONDS);
        other.shutdown();
    }

    // Handles.

    @Test
    public void handlesAreEqualByHandleAndTheNoObjectsAreZero() {
        EGLDisplay d = display();
        assertEquals(d, EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY));
        assertEquals(d.hashCode(), EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY).hashCode());
        assertNotEquals(0, d.getNativeHandle());
        assertNotEquals(d, EGL14.EGL_NO_DISPLAY);
        assertEquals(0, EGL14.EGL_NO_DISPLAY.getNativeHandle());
        assertEquals(0, EGL14.EGL_NO_CONTEXT.getNativeHandle());
        assertEquals(0, EGL14.EGL_NO_SURFACE.getNativeHandle());
        // Same handle, other kind: not equal.
        assertNotEquals(EGL14.EGL_NO_CONTEXT, EGL14.EGL_NO_SURFACE);
        EGLConfig[] again = new EGLConfig[256];
        int[] count = new int[1];
        EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, again, 0, again.length, count, 0);
        assertTrue(Arrays.asList(again).contains(config(d)));
    }

    // The display and errors.

    @Test
    public void onlyTheDefaultDisplayExists() {
        UnsupportedOperationException e =
            assertThrows(UnsupportedOperationException.class, () -> EGL14.eglGetDisplay(1));
        assertEquals("eglGetDisplay", e.getMessage());
    }

    @Test
    public void onlyTheLastTerminateTerminatesAndEveryHandleIsInvalidAfter() {
        EGLDisplay d = display();
        EGL14.eglInitialize(d, new int[1], 0, new int[1], 0);
        EGLConfig c = config(d);
        EGLContext context = EGL14.eglCreateContext(d, c, EGL14.EGL_NO_CONTEXT, ES2, 0);
        EGLSurface pbuffer = pbuffer(d, c);

        assertTrue(EGL14.eglTerminate(d));
        assertEquals(1, Gpu.liveContexts().size());
        assertTrue(EGL14.eglMakeCurrent(d, pbuffer, pbuffer, context));

        assertTrue(EGL14.eglTerminate(d));
        assertTrue("a terminated display takes eglTerminate", EGL14.eglTerminate(d));
        assertEquals(EGL14.EGL_SUCCESS, EGL14.eglGetError());
        // The current objects stay until released; the display refuses everything meanwhile,
        // eglMakeCurrent too, so only eglReleaseThread lets them go.
        assertEquals(1, Gpu.liveContexts().size());
        assertFalse(EGL14.eglMakeCurrent(
            d, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT));
        assertEquals(EGL14.EGL_NOT_INITIALIZED, EGL14.eglGetError());
        assertTrue(EGL14.eglReleaseThread());
        assertEquals(Collections.emptyList(), Gpu.liveContexts());
        assertEquals(Collections.emptyList(), Gpu.liveSurfaces());

        assertTrue(EGL14.eglInitialize(d, new int[1], 0, new int[1], 0));
        assertFalse(EGL14.eglMakeCurrent(d, pbuffer, pbuffer, context));
        assertEquals(EGL14.EGL_BAD_CONTEXT, EGL14.eglGetError());
        assertFalse(EGL14.eglDestroySurface(d, pbuffer));
        assertEquals(EGL14.EGL_BAD_SURFACE, EGL14.eglGetError());
        assertEquals(Arrays.asList("eglCreateContext", "eglCreatePbufferSurface", "eglTerminate",
                         "eglTerminate"),
            calls());
    }

    @Test
    public void anUninitialisedDisplayAndBadHandlesAreRefused() {
        EGLDisplay d = EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY);
        int[] count = new int[1];
        assertFalse(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, new EGLConfig[1], 0, 1, count, 0));
        assertEquals(EGL14.EGL_NOT_INITIALIZED, EGL14.eglGetError());
        assertFalse(EGL14.eglInitialize(EGL14.EGL_NO_DISPLAY, new int[1], 0, new int[1], 0));
        assertEquals(EGL14.EGL_BAD_DISPLAY, EGL14.eglGetError());
        IllegalArgumentException e =
            assertThrows(IllegalArgumentException.class, () -> EGL14.eglTerminate(null));
        assertEquals("Object is set to null.", e.getMessage());
    }

    @Test
    public void theErrorIsPerThreadAndReadsBackSuccessOnceRead() throws Exception {
        EGLDisplay d = display();
        assertFalse(EGL14.eglDestroyContext(d, EGL14.EGL_NO_CONTEXT));
        assertEquals(EGL14.EGL_SUCCESS, (int) on(other, EGL14::eglGetError));
        assertEquals(EGL14.EGL_BAD_CONTEXT, EGL14.eglGetError());
        assertEquals(EGL14.EGL_SUCCESS, EGL14.eglGetError());
        // A later call that succeeds clears it too.
        assertFalse(EGL14.eglDestroyContext(d, EGL14.EGL_NO_CONTEXT));
        assertTrue(EGL14.eglTerminate(d));
        assertEquals(EGL14.EGL_SUCCESS, EGL14.eglGetError());
    }

    @Test
    public void startUpFaultsPlayTheirCountThenPass() {
        Gpu.failGetDisplay(2);
        assertEquals(EGL14.EGL_NO_DISPLAY, EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY));
        assertEquals(EGL14.EGL_NO_DISPLAY, EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY));
        EGLDisplay d = EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY);
        assertNotEquals(EGL14.EGL_NO_DISPLAY, d);

        Gpu.failInitialize(1);
        int[] version = new int[2];
        assertFalse(EGL14.eglInitialize(d, version, 0, version, 1));
        assertEquals(EGL14.EGL_NOT_INITIALIZED, EGL14.eglGetError());
        assertTrue(EGL14.eglInitialize(d, version, 0, version, 1));
        assertArrayEquals(new int[] {1, 4}, version);

        Gpu.failChooseConfig(1);
        int[] count = new int[1];
        EGLConfig[] configs = new EGLConfig[1];
        assertFalse(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, configs, 0, 1, count, 0));
        assertEquals(EGL14.EGL_BAD_ATTRIBUTE, EGL14.eglGetError());
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, configs, 0, 1, count, 0));
        assertEquals(1, count[0]);
    }

    // Configs.

    @Test
    public void chooseConfigMakesTheBindingsChecks() {
        EGLDisplay d = display();
        EGLConfig[] four = new EGLConfig[4];
        int[] count = new int[1];
        Object[][] cases = {
            {"attrib_list == null", call(() -> choose(d, null, 0, four, 0, 4, count, 0))},
            {"attrib_listOffset < 0",
                call(() -> choose(d, WINDOW_CONFIG, -1, four, 0, 4, count, 0))},
            {"attrib_list must contain EGL_NONE!",
                call(() -> choose(d, new int[] {EGL14.EGL_RED_SIZE, 8}, 0, four, 0, 4, count, 0))},
            {"attrib_list must contain EGL_NONE!",
                call(() -> choose(d, NONE, 1, four, 0, 4, count, 0))},
            {"configs == null", call(() -> choose(d, WINDOW_CONFIG, 0, null, 0, 0, count, 0))},
            {"configsOffset < 0", call(() -> choose(d, WINDOW_CONFIG, 0, four, -1, 4, count, 0))},
            {"length - configsOffset < config_size < needed",
                call(() -> choose(d, WINDOW_CONFIG, 0, four, 1, 4, count, 0))},
            {"num_config == null", call(() -> choose(d, WINDOW_CONFIG, 0, four, 0, 4, null, 0))},
            {"num_configOffset < 0",
                call(() -> choose(d, WINDOW_CONFIG, 0, four, 0, 4, count, -1))},
            {"length - num_configOffset < 1 < needed",
                call(() -> choose(d, WINDOW_CONFIG, 0, four, 0, 4, count, 1))},
        };
        for (Object[] c : cases) {
            IllegalArgumentException e =
                assertThrows((String) c[0], IllegalArgumentException.class, ((Runnable) c[1])::run);
            assertEquals(c[0], e.getMessage());
        }
        assertArrayEquals(new EGLConfig[4], four);
    }

    @Test
    public void chooseConfigFillsWhatFitsAndNoMatchIsSuccessWithNone() {
        EGLDisplay d = display();
        int[] count = new int[1];
        EGLConfig[] many = new EGLConfig[1000];
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, many, 0, many.length, count, 0));
        int all = count[0];
        assertTrue(all > 1);
        EGLConfig[] two = new EGLConfig[3];
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, two, 1, 2, count, 0));
        assertEquals(2, count[0]);
        assertArrayEquals(new EGLConfig[] {null, many[0], many[1]}, two);

        int[] impossible = {EGL14.EGL_RED_SIZE, 100, EGL14.EGL_NONE};
        assertTrue(EGL14.eglChooseConfig(d, impossible, 0, many, 0, many.length, count, 0));
        assertEquals(0, count[0]);
        assertEquals(EGL14.EGL_SUCCESS, EGL14.eglGetError());

        Gpu.noUsableConfig();
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, many, 0, many.length, count, 0));
        assertEquals(0, count[0]);
    }

    @Test
    public void windowConfigsAreMesasPbufferConfigsReportedForWindows() {
        EGLDisplay d = display();
        EGLConfig c = config(d);
        int[] value = new int[1];
        assertTrue(EGL14.eglGetConfigAttrib(d, c, EGL14.EGL_SURFACE_TYPE, value, 0));
        assertEquals(EGL14.EGL_WINDOW_BIT | EGL14.EGL_PBUFFER_BIT,
            value[0] & (EGL14.EGL_WINDOW_BIT | EGL14.EGL_PBUFFER_BIT));
        // With no surface type asked, EGL's default is windows: those are found too.
        int[] count = new int[1];
        int[] noType = {EGL14.EGL_RENDERABLE_TYPE, EGL14.EGL_OPENGL_ES2_BIT, EGL14.EGL_NONE};
        assertTrue(EGL14.eglChooseConfig(d, noType, 0, new EGLConfig[1], 0, 1, count, 0));
        assertEquals(1, count[0]);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
            () -> EGL14.eglGetConfigAttrib(d, c, EGL14.EGL_RED_SIZE, value, 1));
        assertEquals("length - offset < 1 < needed", e.getMessage());
    }

    @Test
    public void aDriverCanListDeepColourConfigsFirst() {
        Gpu.listDeepConfigsFirst(70);
        EGLDisplay d = display();
        EGLConfig[] configs = new EGLConfig[64];
        int[] count = new int[1];
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, configs, 0, 64, count, 0));
        assertEquals(64, count[0]);
        for (EGLConfig c : configs) {
            assertArrayEquals(new int[] {10, 10, 10, 2}, sizes(d, c));
        }
        EGLConfig[] all = new EGLConfig[256];
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, all, 0, all.length, count, 0));
        assertTrue(count[0] > 70);
        // Then Mesa's own, the shell's 8/8/8/0 among them.
        assertArrayEquals(new int[] {10, 10, 10, 2}, sizes(d, all[69]));
        int[] id = new int[2];
        assertTrue(EGL14.eglGetConfigAttrib(d, all[69], EGL14.EGL_CONFIG_ID, id, 0));
        assertTrue(EGL14.eglGetConfigAttrib(d, all[70], EGL14.EGL_CONFIG_ID, id, 1));
        assertNotEquals(id[0], id[1]);
        assertTrue(Arrays.asList(all).subList(70, count[0]).contains(config(d)));
        // A deep config still makes a context and a window surface that draw.
        Surface window = new Surface("home", 32, 16);
        EGLContext context = EGL14.eglCreateContext(d, all[0], EGL14.EGL_NO_CONTEXT, ES2, 0);
        EGLSurface surface = EGL14.eglCreateWindowSurface(d, all[0], window, NONE, 0);
        assertTrue(EGL14.eglMakeCurrent(d, surface, surface, context));
        assertTrue(EGL14.eglSwapBuffers(d, surface));
        // A request the deep configs do not meet lists none of them.
        int[] exact = {EGL14.EGL_RED_SIZE, 11, EGL14.EGL_NONE};
        assertTrue(EGL14.eglChooseConfig(d, exact, 0, all, 0, all.length, count, 0));
        assertEquals(0, count[0]);
    }

    // Window surfaces.

    @Test
    public void createWindowSurfaceMakesTheBindingsChecksByLevel() {
        EGLDisplay d = display();
        EGLConfig c = config(d);
        Surface released = new Surface("gone", 8, 8);
        released.release();
        Surface valid = new Surface("home", 8, 8);
        String notAWindow = "eglCreateWindowSurface() can only be called with an instance of "
            + "Surface, SurfaceView, SurfaceTexture or SurfaceHolder at the moment, this will be "
            + "fixed later.";
        String invalid =
            "Make sure the SurfaceView or associated SurfaceHolder has a valid Surface";
        // level, window, list, offset, exception, message
        Object[][] cases = {
            {21, new Object(), NONE, 0, UnsupportedOperationException.class, notAWindow},
            {35, null, NONE, 0, IllegalArgumentException.class, invalid},
            {35, holder(null), NONE, 0, IllegalArgumentException.class, invalid},
            {21, released, NONE, 0, IllegalArgumentException.class, invalid},
            {35, holder(released), NONE, 0, IllegalArgumentException.class, invalid},
            {21, valid, null, 0, IllegalArgumentException.class, "attrib_list == null"},
            {23, released, null, 0, IllegalArgumentException.class, "attrib_list == null"},
            {21, released, new int[0], 0, IllegalArgumentException.class, invalid},
            {21, valid, new int[0], 0, IllegalArgumentException.class,
                "attrib_list must contain EGL_NONE!"},
            {35, released, new int[0], 0, IllegalArgumentException.class,
                "attrib_list must contain EGL_NONE!"},
            {35, valid, NONE, -1, IllegalArgumentException.class, "offset < 0"},
        };
        for (Object[] k : cases) {
            Build.VERSION.SDK_INT = (Integer) k[0];
            Object window = k[1];
            int[] list = (int[]) k[2];
            int offset = (Integer) k[3];
            @SuppressWarnings("unchecked")
            Class<? extends Throwable> type = (Class<? extends Throwable>) k[4];
            Throwable e = assertThrows(Arrays.toString(k), type,
                () -> EGL14.eglCreateWindowSurface(d, c, window, list, offset));
            assertEquals(k[5], e.getMessage());
        }
        assertEquals(Collections.emptyList(), Gpu.liveSurfaces());
        // From API 24 a Surface takes a null list.
        Build.VERSION.SDK_INT = 24;
        EGLSurface s = EGL14.eglCreateWindowSurface(d, c, holder(valid), null, 0);
        assertNotEquals(EGL14.EGL_NO_SURFACE, s);
    }

    @Test
    public void aWindowTornDownBeforeTheAppKnowsThrowsOnDemand() {
        EGLDisplay d = display();
        EGLConfig c = config(d);
        Surface window = new Surface("home", 8, 8);
        Gpu.failWindowSurfaces(2);
        for (int i = 0; i < 2; ++i) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> EGL14.eglCreateWindowSurface(d, c, window, NONE, 0));
            assertEquals(
                "Make sure the SurfaceView or associated SurfaceHolder has a valid Surface",
                e.getMessage());
        }
        assertNotEquals(EGL14.EGL_NO_SURFACE, EGL14.eglCreateWindowSurface(d, c, window, NONE, 0));
    }

    @Test
    public void aWindowTakesOneEglSurfaceAndIsLetGoAsItsLevelDoes() {
        EGLDisplay d = display();
        EGLConfig c = config(d);
        EGLContext context = EGL14.eglCreateContext(d, c, EGL14.EGL_NO_CONTEXT, ES2, 0);
        for (int level : new int[] {21, 23, 24, 35}) {
            Build.VERSION.SDK_INT = level;
            Surface window = new Surface("home at " + level, 8, 8);
            EGLSurface first = EGL14.eglCreateWindowSurface(d, c, window, NONE, 0);
            assertEquals(EGL14.EGL_NO_SURFACE, EGL14.eglCreateWindowSurface(d, c, window, NONE, 0));
            assertEquals(EGL14.EGL_BAD_ALLOC, EGL14.eglGetError());

            assertTrue(EGL14.eglMakeCurrent(d, first, first, context));
            assertTrue(EGL14.eglDestroySurface(d, first));
            EGLSurface second = EGL14.eglCreateWindowSurface(d, c, window, NONE, 0);
            assertEquals("at " + level, level >= 24, !second.equals(EGL14.EGL_NO_SURFACE));
            assertTrue(EGL14.eglMakeCurrent(
                d, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT));
            if (level < 24) {
                second = EGL14.eglCreateWindowSurface(d, c, window, NONE, 0);
                assertNotEquals(EGL14.EGL_NO_SURFACE, second);
            }
            assertTrue(EGL14.eglDestroySurface(d, second));
        }
        assertEquals(Collections.emptyList(), Gpu.liveSurfaces());
    }

    @Test
    public void aWindowSurfaceFollowsItsWindowsSize() {
        Current w = new Current(new Surface("home", 64, 32));
        assertArrayEquals(new int[] {64, 32}, size(w.d, w.s));
        w.window.setSize(32, 64);
        assertTrue(EGL14.eglMakeCurrent(w.d, w.s, w.s, w.context));
        assertArrayEquals(new int[] {32, 64}, size(w.d, w.s));
        // The frame drawn at the old size is presented, the next one has the new size.
        w.window.setSize(48, 24);
        List<int[]> presented = new ArrayList<>();
        w.window.setFrameListener(window -> presented.add(sizeOf(Gpu.readPixels())));
        assertTrue(EGL14.eglSwapBuffers(w.d, w.s));
        assertArrayEquals(new int[] {32, 64}, presented.get(0));
        assertArrayEquals(new int[] {48, 24}, size(w.d, w.s));
        assertArrayEquals(new int[] {48, 24}, sizeOf(Gpu.readPixels()));
    }

    @Test
    public void aReleasedWindowFailsWithBadNativeWindow() {
        Current w = new Current(new Surface("home", 8, 8));
        w.window.release();
        assertFalse(EGL14.eglSwapBuffers(w.d, w.s));
        assertEquals(EGL14.EGL_BAD_NATIVE_WINDOW, EGL14.eglGetError());
        assertTrue(EGL14.eglMakeCurrent(
            w.d, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT));
        assertFalse(EGL14.eglMakeCurrent(w.d, w.s, w.s, w.context));
        assertEquals(EGL14.EGL_BAD_NATIVE_WINDOW, EGL14.eglGetError());
        assertEquals(0, w.window.frameCount());
    }

    // Swaps.

    @Test
    public void eachSwapIsPresentedOnTheSwappingThreadWithItsContextCurrent() throws Exception {
        Surface window = new Surface("home", 16, 8);
        List<String> seen = new ArrayList<>();
        window.setFrameListener(w -> {
            Gpu.Pixels p = Gpu.readPixels();
            seen.add(Thread.currentThread().getName() + " " + p.width + "x" + p.height + " "
                + EGL14.eglGetCurrentContext());
        });
        EGLContext context = on(other, () -> {
            Current w = new Current(window);
            assertTrue(EGL14.eglSwapBuffers(w.d, w.s));
            assertTrue(EGL14.eglSwapBuffers(w.d, w.s));
            return w.context;
        });
        String frame = on(other, () -> Thread.currentThread().getName()) + " 16x8 " + context;
        assertEquals(Arrays.asList(frame, frame), seen);
        assertEquals(2, window.frameCount());
        assertNull("nothing current here", Gpu.readPixels());
    }

    @Test
    public void swapsFailOnDemandAndALostContextStaysLostUntilDestroyed() {
        Current w = new Current(new Surface("home", 8, 8));

        Gpu.failSwaps(2, EGL14.EGL_BAD_SURFACE);
        for (int i = 0; i < 2; ++i) {
            assertFalse(EGL14.eglSwapBuffers(w.d, w.s));
            assertEquals(EGL14.EGL_BAD_SURFACE, EGL14.eglGetError());
        }
        assertTrue(EGL14.eglSwapBuffers(w.d, w.s));
        assertEquals(1, w.window.frameCount());

        Gpu.failSwaps(1, EGL14.EGL_CONTEXT_LOST);
        assertFalse(EGL14.eglSwapBuffers(w.d, w.s));
        assertEquals(EGL14.EGL_CONTEXT_LOST, EGL14.eglGetError());
        assertFalse(EGL14.eglSwapBuffers(w.d, w.s));
        assertEquals(EGL14.EGL_CONTEXT_LOST, EGL14.eglGetError());
        assertTrue(EGL14.eglMakeCurrent(
            w.d, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT));
        assertFalse(EGL14.eglMakeCurrent(w.d, w.s, w.s, w.context));
        assertEquals(EGL14.EGL_CONTEXT_LOST, EGL14.eglGetError());
        assertTrue(EGL14.eglDestroyContext(w.d, w.context));

        EGLContext fresh = EGL14.eglCreateContext(w.d, w.c, EGL14.EGL_NO_CONTEXT, ES2, 0);
        assertTrue(EGL14.eglMakeCurrent(w.d, w.s, w.s, fresh));
        assertTrue(EGL14.eglSwapBuffers(w.d, w.s));
        assertEquals(2, w.window.frameCount());
    }

    @Test
    public void aBlockedSwapHoldsUntilReleasedAndSeesItsWindowGo() throws Exception {
        Surface window = new Surface("home", 8, 8);
        Gpu.SwapBlock block = Gpu.blockNextSwap();
        assertFalse("no swap yet", block.awaitBlocked(1));
        Future<Integer> swap = other.submit(() -> {
            Current w = new Current(window);
            return EGL14.eglSwapBuffers(w.d, w.s) ? EGL14.EGL_SUCCESS : EGL14.eglGetError();
        });
        assertTrue(block.awaitBlocked(TimeUnit.SECONDS.toMillis(TIMEOUT_SECONDS)));
        assertFalse(swap.isDone());
        window.release();
        block.release();
        assertEquals(
            EGL14.EGL_BAD_NATIVE_WINDOW, (int) swap.get(TIMEOUT_SECONDS, TimeUnit.SECONDS));
        assertEquals(0, window.frameCount());
    }

    @Test
    public void pixelsCountThoseOfAnotherColourByRedGreenAndBlue() {
        byte[] rgba = {0, 0, 0, (byte) 255, 1, 0, 0, (byte) 255, 0, 0, (byte) 200, 0, 0, 0, 0, 0};
        Gpu.Pixels p = new Gpu.Pixels(2, 2, rgba);
        assertEquals(2, p.countOtherThan(0, 0, 0));
        assertEquals(3, p.countOtherThan(0, 0, 200));
        assertEquals(4, p.countOtherThan(255, 255, 255));
    }

    // Deletion, threads and records.

    @Test
    public void objectsDestroyedWhileCurrentGoWhenReleased() {
        Current w = new Current(new Surface("home", 8, 8));
        assertTrue(EGL14.eglDestroySurface(w.d, w.s));
        assertTrue(EGL14.eglDestroyContext(w.d, w.context));
        assertEquals(1, Gpu.liveContexts().size());
        assertEquals(1, Gpu.liveSurfaces().size());
        assertEquals(w.context, EGL14.eglGetCurrentContext());
        // Their handles are no longer valid, though they stay current.
        assertFalse(EGL14.eglDestroyContext(w.d, w.context));
        assertEquals(EGL14.EGL_BAD_CONTEXT, EGL14.eglGetError());

        assertTrue(EGL14.eglReleaseThread());
        assertEquals(EGL14.EGL_NO_CONTEXT, EGL14.eglGetCurrentContext());
        assertEquals(Collections.emptyList(), Gpu.liveContexts());
        assertEquals(Collections.emptyList(), Gpu.liveSurfaces());
        assertEquals(Collections.emptyList(), Gpu.threadsWithContextCurrent());
        assertEquals(Collections.emptyList(), Gpu.violations());
    }

    @Test
    public void usingAnObjectCurrentOnAnotherThreadIsAViolation() throws Exception {
        EGLDisplay d = display();
        EGLConfig c = config(d);
        EGLContext context = EGL14.eglCreateContext(d, c, EGL14.EGL_NO_CONTEXT, ES2, 0);
        EGLSurface s = pbuffer(d, c);
        assertTrue(on(other, () -> EGL14.eglMakeCurrent(d, s, s, context)));
        Thread renderer = on(other, Thread::currentThread);
        assertEquals(Collections.singletonList(renderer), Gpu.threadsWithContextCurrent());

        assertFalse(EGL14.eglMakeCurrent(d, s, s, context));
        assertEquals(EGL14.EGL_BAD_ACCESS, EGL14.eglGetError());
        assertTrue(EGL14.eglDestroySurface(d, s));
        assertTrue(EGL14.eglDestroyContext(d, context));
        String main = Thread.currentThread().getName();
        List<String> violations = Gpu.violations();
        assertEquals(3, violations.size());
        assertTrue(violations.get(0),
            violations.get(0).startsWith("eglMakeCurrent of context 0x")
                && violations.get(0).endsWith(
                    " on " + main + " while it is current on " + renderer.getName()));
        assertTrue(violations.get(1), violations.get(1).startsWith("eglDestroySurface of pbuffer"));
        assertTrue(violations.get(2), violations.get(2).startsWith("eglDestroyContext of context"));

        // Still current there, so still alive until that thread lets go.
        assertEquals(1, Gpu.liveContexts().size());
        assertTrue(on(other, EGL14::eglReleaseThread));
        assertEquals(Collections.emptyList(), Gpu.liveContexts());
        assertEquals(Collections.emptyList(), Gpu.liveSurfaces());
        assertEquals(Collections.emptyList(), Gpu.threadsWithContextCurrent());
        List<Gpu.Event> events = Gpu.events();
        assertEquals(4, events.size());
        assertSame(Thread.currentThread(), events.get(3).thread);
        assertEquals("eglDestroyContext", events.get(3).call);
    }

    @Test
    public void resetLetsGoOfWhatIsLeftAndReportsIt() {
        Current w = new Current(new Surface("home", 8, 8));
        Gpu.failSwaps(5, EGL14.EGL_BAD_SURFACE);

        List<String> left = Gpu.reset();
        assertEquals(2, left.size());
        assertTrue(left.get(0), left.get(0).startsWith("context 0x"));
        assertTrue(left.get(1), left.get(1).contains("of Surface(home), current on "));
        assertEquals(Collections.emptyList(), Gpu.events());
        assertEquals(Collections.emptyList(), Gpu.threadsWithContextCurrent());
        assertNull(w.window.eglConnection());
        assertNull(Gpu.readPixels());

        EGLDisplay again = display();
        assertFalse(EGL14.eglMakeCurrent(again, w.s, w.s, w.context));
        assertEquals(EGL14.EGL_BAD_CONTEXT, EGL14.eglGetError());
        EGLContext fresh = EGL14.eglCreateContext(again, w.c, EGL14.EGL_NO_CONTEXT, ES2, 0);
        EGLSurface next = EGL14.eglCreateWindowSurface(again, w.c, w.window, NONE, 0);
        assertTrue(EGL14.eglMakeCurrent(again, next, next, fresh));
        assertTrue("faults are forgotten", EGL14.eglSwapBuffers(again, next));
    }

    // Helpers.

    /** A window's ES 2.0 context and window surface, made current on the calling thread. */
    private static final class Current {
        final EGLDisplay d = display();
        final EGLConfig c = config(d);
        final Surface window;
        final EGLContext context;
        final EGLSurface s;

        Current(Surface window) {
            this.window = window;
            context = EGL14.eglCreateContext(d, c, EGL14.EGL_NO_CONTEXT, ES2, 0);
            s = EGL14.eglCreateWindowSurface(d, c, window, NONE, 0);
            assertTrue(EGL14.eglMakeCurrent(d, s, s, context));
        }
    }

    private static EGLDisplay display() {
        EGLDisplay d = EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY);
        assertTrue(EGL14.eglInitialize(d, new int[1], 0, new int[1], 0));
        return d;
    }

    // The first config with exactly 8-bit red, green and blue and no alpha, as the shell picks.
    private static EGLConfig config(EGLDisplay d) {
        EGLConfig[] configs = new EGLConfig[256];
        int[] count = new int[1];
        assertTrue(EGL14.eglChooseConfig(d, WINDOW_CONFIG, 0, configs, 0, 256, count, 0));
        for (int i = 0; i < count[0]; ++i) {
            if (Arrays.equals(new int[] {8, 8, 8, 0}, sizes(d, configs[i]))) {
                return configs[i];
            }
        }
        throw new AssertionError("no 8/8/8/0 config of " + count[0]);
    }

    private static EGLSurface pbuffer(EGLDisplay d, EGLConfig c) {
        int[] size = {EGL14.EGL_WIDTH, 4, EGL14.EGL_HEIGHT, 4, EGL14.EGL_NONE};
        EGLSurface s = EGL14.eglCreatePbufferSurface(d, c, size, 0);
        assertNotEquals(EGL14.EGL_NO_SURFACE, s);
        return s;
    }

    private static int[] sizes(EGLDisplay d, EGLConfig c) {
        int[] sizes = new int[4];
        int[] attributes = {
            EGL14.EGL_RED_SIZE, EGL14.EGL_GREEN_SIZE, EGL14.EGL_BLUE_SIZE, EGL14.EGL_ALPHA_SIZE};
        for (int i = 0; i < 4; ++i) {
            assertTrue(EGL14.eglGetConfigAttrib(d, c, attributes[i], sizes, i));
        }
        return sizes;
    }

    private static int[] size(EGLDisplay d, EGLSurface s) {
        int[] size = new int[2];
        assertTrue(EGL14.eglQuerySurface(d, s, EGL14.EGL_WIDTH, size, 0));
        assertTrue(EGL14.eglQuerySurface(d, s, EGL14.EGL_HEIGHT, size, 1));
        return size;
    }

    private static int[] sizeOf(Gpu.Pixels p) {
        assertNotNull(p);
        assertEquals(4 * p.width * p.height, p.rgba.length);
        return new int[] {p.width, p.height};
    }

    private static boolean choose(EGLDisplay d, int[] list, int listOffset, EGLConfig[] configs,
        int configsOffset, int size, int[] count, int countOffset) {
        return EGL14.eglChooseConfig(
            d, list, listOffset, configs, configsOffset, size, count, countOffset);
    }

    private static Runnable call(Runnable r) { return r; }

    private static SurfaceHolder holder(Surface surface) {
        return new SurfaceHolder() {
            @Override
            public Surface getSurface() {
                return surface;
            }

            @Override
            public Rect getSurfaceFrame() {
                return new Rect();
            }
        };
    }

    private static List<String> calls() {
        List<String> calls = new ArrayList<>();
        Gpu.events().forEach(e -> calls.add(e.call));
        return calls;
    }

    private static <T> T on(ExecutorService thread, Callable<T> task) throws Exception {
        return thread.submit(task).get(TIMEOUT_SECONDS, TimeUnit.SECONDS);
    }
}
