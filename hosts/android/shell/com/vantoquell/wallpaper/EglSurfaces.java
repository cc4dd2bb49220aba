package com.vantoquell.wallpaper;

import android.opengl.EGL14;
import android.opengl.EGLConfig;
import android.opengl.EGLContext;
import android.opengl.EGLDisplay;
import android.opengl.EGLSurface;
import java.util.IdentityHashMap;
import java.util.Map;

/**
 * The GL side on Android: one OpenGL ES 2.0 context for the process and one window surface for
 * each engine's surface, all made on the render thread. A lost context is dropped with its
 * surfaces, and the next frame makes a new one.
 */
final class EglSurfaces implements PondHost.Gl {
    private EGLDisplay display = EGL14.EGL_NO_DISPLAY;
    private EGLConfig config;
    private EGLContext context = EGL14.EGL_NO_CONTEXT;
    private final Map<Object, EGLSurface> surfaces = new IdentityHashMap<>();

    @Override
    public Object makeCurrent(Object window) {
        if (!haveContext()) {
            return null;
        }
        EGLSurface surface = surfaces.get(window);
        if (surface == null) {
            surface = EGL14.eglCreateWindowSurface(
                display, config, window, new int[] {EGL14.EGL_NONE}, 0);
            if (surface == null || surface.equals(EGL14.EGL_NO_SURFACE)) {
                return null;
            }
            surfaces.put(window, surface);
        }
        if (!EGL14.eglMakeCurrent(display, surface, surface, context)) {
            dropIfLost();
            return null;
        }
        return context;
    }

    @Override
    public void swap(Object window) {
        EGLSurface surface = surfaces.get(window);
        if (surface != null && !EGL14.eglSwapBuffers(display, surface)) {
            dropIfLost();
        }
    }

    @Override
    public void releaseSurface(Object window) {
        EGLSurface surface = surfaces.remove(window);
        if (surface != null) {
            EGL14.eglMakeCurrent(
                display, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_SURFACE, EGL14.EGL_NO_CONTEXT);
            EGL14.eglDestroySurface(display, surface);
        }
    }

    @Override
    public void release() {
        if (display.equals(EGL14.EGL_NO_DISPLAY)) {
            return;
        }
        dropContext();
        EGL14.eglTerminate(display);
        display = EGL14.EGL_NO_DISPLAY;
        config = null;
    }

    private boolean haveContext() {
        if (display.equals(EGL14.EGL_NO_DISPLAY)) {
            EGLDisplay d = EGL14.eglGetDisplay(EGL14.EGL_DEFAULT_DISPLAY);
            int[] version = new int[2];
            if (d.equals(EGL14.EGL_NO_DISPLAY) || !EGL14.eglInitialize(d, version, 0, version, 1)) {
                return false;
            }
            display = d;
        }
        if (config == null) {
            int[] attributes = {EGL14.EGL_RENDERABLE_TYPE, EGL14.EGL_OPENGL_ES2_BIT,
                EGL14.EGL_SURFACE_TYPE, EGL14.EGL_WINDOW_BIT, EGL14.EGL_RED_SIZE, 8,
                EGL14.EGL_GREEN_SIZE, 8, EGL14.EGL_BLUE_SIZE, 8, EGL14.EGL_NONE};
            EGLConfig[] configs = new EGLConfig[1];
            int[] count = new int[1];
            if (!EGL14.eglChooseConfig(display, attributes, 0, configs, 0, 1, count, 0)
                || count[0] == 0) {
                return false;
            }
            config = configs[0];
        }
        if (context.equals(EGL14.EGL_NO_CONTEXT)) {
            int[] attributes = {EGL14.EGL_CONTEXT_CLIENT_VERSION, 2, EGL14.EGL_NONE};
            EGLContext c =
                EGL14.eglCreateContext(display, config, EGL14.EGL_NO_CONTEXT, attributes, 0);
            if (c == null || c.equals(EGL14.EGL_NO_CONTEXT)) {
                return false;
            }
            context = c;
        }
        return true;
    }

    // After a lost context every surface made with it is useless too.
    private void dropIfLost() {
        if (EGL14.eglGetError() == EGL14.EGL_CONTEXT_LOST) {
            dropContext();
        }
    }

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
