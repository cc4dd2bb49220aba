package com.vantoquell.wallpaper;

import android.opengl.EGL14;
import android.opengl.EGLConfig;
import android.opengl.EGLContext;
import android.opengl.EGLDisplay;
import android.opengl.EGLSurface;
import android.view.Surface;
import android.view.SurfaceHolder;
import java.util.IdentityHashMap;
import java.util.Map;

/**
 * The GL side on Android: one OpenGL ES 2.0 context for the process and one window surface for
 * each engine's surface holder, all made on the render thread. Every EGL failure throws with its
 * EGL error, for the host to log and recover from: a surface that fails is destroyed (the host
 * makes it again while its Surface is valid), a lost context is dropped with its surfaces, and
 * the next frame makes a new one. A display that cannot be had or initialised, or a config query
 * that fails, is a failure like any other, tried again; only a device without an ES 2.0 window
 * config throws UnsupportedOperationException.
 */
final class EglSurfaces implements PondHost.Gl {
    // The window's format: 8 bits of red, green and blue and no alpha, as GLSurfaceView asks
    // for, so that the buffer format and its cost are the same on every device.
    private static final int[] CONFIG = {EGL14.EGL_RENDERABLE_TYPE, EGL14.EGL_OPENGL_ES2_BIT,
        EGL14.EGL_SURFACE_TYPE, EGL14.EGL_WINDOW_BIT, EGL14.EGL_RED_SIZE, 8, EGL14.EGL_GREEN_SIZE,
        8, EGL14.EGL_BLUE_SIZE, 8, EGL14.EGL_ALPHA_SIZE, 0, EGL14.EGL_NONE};
    // The configs asked for at first; the array grows until the driver returns fewer.
    private static final int FIRST_CONFIGS = 64;

    private EGLDisplay display = EGL14.EGL_NO_DISPLAY;
    private EGLConfig config;
    private EGLContext context = EGL14.EGL_NO_CONTEXT;
    private final Map<Object, EGLSurface> surfaces = new IdentityHashMap<>();

    @Override
    public Object makeCurrent(Object window) {
        makeContext();
        EGLSurface surface = surfaces.get(window);
        if (surface == null) {
            // Throws IllegalArgumentException when the Surface went invalid meanwhile.
            surface = EGL14.eglCreateWindowSurface(display, config,
                ((SurfaceHolder) window).getSurface(), new int[] {EGL14.EGL_NONE}, 0);
            if (surface == null || surface.equals(EGL14.EGL_NO_SURFACE)) {
                throw failure("eglCreateWindowSurface");
            }
            surfaces.put(window, surface);
        }
        if (!EGL14.eglMakeCurrent(display, surface, surface, context)) {
            throw surfaceFailure("eglMakeCurrent", window);
        }
        return context;
    }

    @Override
    public void swap(Object window) {
        EGLSurface surface = surfaces.get(window);
        if (surface != null && !EGL14.eglSwapBuffers(display, surface)) {
            throw surfaceFailure("eglSwapBuffers", window);
        }
    }

    @Override
    public void releaseSurface(Object window) {
        EGLSurface surface = surfaces.remove(window);
        if (surface != null) {
            EGL14.eglMakeCurrent(
                display, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT);
            if (!EGL14.eglDestroySurface(display, surface)) {
                throw failure("eglDestroySurface");
            }
        }
    }

    // Lets go of the context, the surfaces and the display, and of the thread's own EGL state,
    // so that nothing stays current on it.
    @Override
    public void release() {
        if (display.equals(EGL14.EGL_NO_DISPLAY)) {
            return;
        }
        dropContext();
        EGL14.eglTerminate(display);
        EGL14.eglReleaseThread();
        display = EGL14.EGL_NO_DISPLAY;
        config = null;
    }

    @Override
    public boolean isValid(Object window) {
        Surface surface = ((SurfaceHolder) window).getSurface();
        return surface != null && surface.isValid();
    }

    private void makeContext() {
        if (display.equals(EGL14.EGL_NO_DISPLAY)) {
            EGLDisplay d = EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY);
            if (d == null || d.equals(EGL14.EGL_NO_DISPLAY)) {
                throw failure("eglGetDisplay");
            }
            int[] version = new int[2];
            if (!EGL14.eglInitialize(d, version, 0, version, 1)) {
                throw failure("eglInitialize");
            }
            display = d;
        }
        if (config == null) {
            config = chooseConfig();
        }
        if (context.equals(EGL14.EGL_NO_CONTEXT)) {
            int[] attributes = {EGL14.EGL_CONTEXT_CLIENT_VERSION, 2, EGL14.EGL_NONE};
            EGLContext c =
                EGL14.eglCreateContext(display, config, EGL14.EGL_NO_CONTEXT, attributes, 0);
            if (c == null || c.equals(EGL14.EGL_NO_CONTEXT)) {
                throw failure("eglCreateContext");
            }
            context = c;
        }
    }

    // eglChooseConfig takes the sizes as minimums and sorts deeper colour first: pick the
    // first whose sizes are exactly 8, 8, 8 and 0. EGL14 takes no null array to count them
    // with, so the array grows until the driver fills it no more.
    private EGLConfig chooseConfig() {
        EGLConfig[] configs;
        int[] count = new int[1];
        int asked = FIRST_CONFIGS / 2;
        do {
            asked *= 2;
            configs = new EGLConfig[asked];
            if (!EGL14.eglChooseConfig(display, CONFIG, 0, configs, 0, asked, count, 0)) {
                throw failure("eglChooseConfig");
            }
        } while (count[0] >= asked);
        for (int i = 0; i < count[0]; ++i) {
            if (size(configs[i], EGL14.EGL_RED_SIZE) == 8
                && size(configs[i], EGL14.EGL_GREEN_SIZE) == 8
                && size(configs[i], EGL14.EGL_BLUE_SIZE) == 8
                && size(configs[i], EGL14.EGL_ALPHA_SIZE) == 0) {
                return configs[i];
            }
        }
        throw new UnsupportedOperationException(
            "no EGL config with 8-bit RGB and no alpha for OpenGL ES 2.0 windows, of " + count[0]);
    }

    private int size(EGLConfig c, int attribute) {
        int[] value = new int[1];
        return EGL14.eglGetConfigAttrib(display, c, attribute, value, 0) ? value[0] : -1;
    }

    // A surface that failed is destroyed; after a lost context every surface made with it is
    // useless too.
    private IllegalStateException surfaceFailure(String call, Object window) {
        int error = EGL14.eglGetError();
        if (error == EGL14.EGL_CONTEXT_LOST) {
            dropContext();
        } else {
            EGLSurface surface = surfaces.remove(window);
            if (surface != null) {
                EGL14.eglMakeCurrent(
                    display, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT);
                EGL14.eglDestroySurface(display, surface);
            }
        }
        return new IllegalStateException(call + " failed: " + error(error));
    }

    private static IllegalStateException failure(String call) {
        return new IllegalStateException(message(call + " failed"));
    }

    private static String message(String what) { return what + ": " + error(EGL14.eglGetError()); }

    private static String error(int code) { return "EGL error 0x" + Integer.toHexString(code); }

    private void dropContext() {
        EGL14.eglMakeCurrent(
            display, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT);
        for (EGLSurface surface : surfaces.values()) {
            EGL14.eglDestroySurface(display, surface);
        }
        surfaces.clear();
        if (!context.equals(EGL14.EGL_NO_CONTEXT)) {
            EGL14.eglDestroyContext(display, context);
        }
        context = EGL14.EGL_NO_CONTEXT;
    }
}
