// An OpenGL ES 2.0 context without a display, on Mesa's software rasteriser: EGL's surfaceless
// platform with a pbuffer surface of the asked size, so that glReadPixels reads real pixels.
// Used by the tests and by the desktop preview, which play the part of the host's GL context.
#pragma once

#include <EGL/egl.h>

#include <string>

class HeadlessContext {
  public:
    // Creates the context and makes it current on the calling thread; ok() tells whether it
    // worked and error() why not.
    HeadlessContext(int width, int height);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool ok() const { return context_ != EGL_NO_CONTEXT; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes the context current again, for example after another context was used.
    bool makeCurrent();
    // Gives the context a new pbuffer surface of the given size and makes it current. The
    // context stays the same, so the programs built in it stay valid.
    bool resize(int width, int height);

  private:
    bool fail(const char* what);

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLConfig config_ = nullptr;
    int width_, height_;
    std::string error_;
};
