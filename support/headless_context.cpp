/*
 * Builds an EGL display, config, pbuffer surface and context in that order, each step needing the
 * ones before it. The first failure records its message and ends construction, leaving context_
 * unset, which is what ok() tests. The destructor therefore has to cope with a partly built
 * object. resize swaps only the surface and keeps the config and context.
 */
#include "support/headless_context.h"

#include <EGL/eglext.h>

#include <cstdio>

HeadlessContext::HeadlessContext(int width, int height) : width_(width), height_(height) {
    // An extension function, so it is looked up at run time and may be absent.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        fail("eglGetPlatformDisplayEXT is not available");
        return;
    }
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
        fail("no surfaceless EGL display");
        return;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig also succeeds when no config matches, so the count has to be checked as
    // well.
    if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count == 0) {
        fail("no RGBA8 pbuffer config for OpenGL ES 2");
        return;
    }
    // Kept for resize, whose new surface must be compatible with the existing context.
    config_ = config;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttribs);
    if (surface_ == EGL_NO_SURFACE) {
        fail("eglCreatePbufferSurface failed");
        return;
    }
    // eglCreateContext creates a context for the API bound at that moment, so the binding comes
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail("eglBindAPI(EGL_OPENGL_ES_API) failed");
        return;
    }
    // Without this attribute EGL would create an OpenGL ES 1 context.
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
    if (context_ == EGL_NO_CONTEXT) {
        fail("eglCreateContext failed");
        return;
    }
    if (!makeCurrent()) {
        // The context exists but cannot be used; destroying and clearing it makes ok() return
        // false.
        eglDestroyContext(display_, context_);
        context_ = EGL_NO_CONTEXT;
        fail("eglMakeCurrent failed");
    }
}

HeadlessContext::~HeadlessContext() {
    if (display_ == EGL_NO_DISPLAY) {
        return;
    }
    // EGL puts off destroying a context or surface while it is current, so both are released
    // first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) {
        eglDestroyContext(display_, context_);
    }
    if (surface_ != EGL_NO_SURFACE) {
        eglDestroySurface(display_, surface_);
    }
    // The display stays initialised for the life of the process: terminating it unloads the
    // driver, and the next context would load it again.
}

bool HeadlessContext::makeCurrent() {
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

bool HeadlessContext::resize(int width, int height) {
    if (!ok()) {
        return false;
    }
    // The new surface is made and bound before the old one is destroyed. If either call fails,
    // surface_, width_ and height_ keep their old values and ok() stays true, so callers must look
    // at the returned value.
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display_, config_, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        return fail("eglCreatePbufferSurface failed");
    }
    if (!eglMakeCurrent(display_, surface, surface, context_)) {
        eglDestroySurface(display_, surface);
        return fail("eglMakeCurrent failed");
    }
    eglDestroySurface(display_, surface_);
    surface_ = surface;
    width_ = width;
    height_ = height;
    return true;
}

// Returns false so that a bool method can record the error and return in one statement. The buffer
// suffices: 14 characters, at most 8 hex digits, a parenthesis and the terminator make 24 of 32
// bytes.
bool HeadlessContext::fail(const char* what) {
    char code[32];
    std::snprintf(code, sizeof code, " (EGL error 0x%x)", static_cast<unsigned>(eglGetError()));
    error_ = std::string(what) + code;
    return false;
}
