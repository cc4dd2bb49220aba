#include "hosts/preview/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "hosts/core/play.h"
#include "hosts/core/script.h"
#include "hosts/core/view.h"
#include "hosts/preview/png_file.h"
#include "hosts/preview/progress.h"
#include "hosts/preview/readback.h"

namespace {

// What the window's event callbacks share with its frame loop.
struct WindowHost {
    TraceRecorder* recorder = nullptr;
    GLFWwindow* window = nullptr;
    PagedView view;  // in framebuffer pixels
    bool pressed = false;
    // The pointer as the last motion event left it, window coordinates. Querying the pointer
    // would give where it is now, not where it was when a queued press happened.
    double cursorX = 0.0, cursorY = 0.0;

    void call(const HostCall& c) { perform(c, recorder); }

    // A touch or a motion where the pointer is: at its framebuffer pixel (window coordinates
    // differ on scaled displays), its x made a scene x.
    void callAtPointer(Call kind) {
        int ww = 1, wh = 1;
        glfwGetWindowSize(window, &ww, &wh);
        const float x = sceneXFromSurface(
            static_cast<float>(cursorX * view.width / std::max(ww, 1)), view.offset);
        const float y = static_cast<float>(cursorY * view.height / std::max(wh, 1));
        call(pointerCall(kind, x, y));
    }
};

WindowHost& hostOf(GLFWwindow* window) {
    return *static_cast<WindowHost*>(glfwGetWindowUserPointer(window));
}

void onMouseButton(GLFWwindow* window, int button, int action, int) {
    WindowHost& host = hostOf(window);
    if (button != GLFW_MOUSE_BUTTON_LEFT) {
        return;
    }
    host.pressed = action == GLFW_PRESS;
    if (host.pressed) {
        host.callAtPointer(Call::touch);
    }
}

void onCursor(GLFWwindow* window, double windowX, double windowY) {
    WindowHost& host = hostOf(window);
    host.cursorX = windowX;
    host.cursorY = windowY;
    if (host.pressed) {
        host.callAtPointer(Call::motion);
    }
}

void onScroll(GLFWwindow* window, double dx, double dy) {
    WindowHost& host = hostOf(window);
    // The horizontal wheel slides the pages; a plain wheel does too, for mice without one.
    const double ticks = dx != 0.0 ? dx : dy;
    slideView(host.view, host.view.targetOffset - static_cast<int>(std::lround(ticks * 120.0)));
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_RELEASE) {
        return;
    }
    WindowHost& host = hostOf(window);
    // The arrows go to the neighbouring page.
    if (key == GLFW_KEY_ESCAPE) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    } else if (key == GLFW_KEY_RIGHT || key == GLFW_KEY_LEFT) {
        turnPages(host.view, key == GLFW_KEY_RIGHT ? 1 : -1);
    }
}

void onFramebufferSize(GLFWwindow* window, int w, int h) {
    WindowHost& host = hostOf(window);
    resizeView(host.view, w, h, host.recorder);
}

// An OpenGL ES 2.0 window of the options' size with its context current; null with error set
// when there is none.
GLFWwindow* openWindow(const Options& options, std::string& error) {
    if (!glfwInit()) {
        error = "cannot open a window: no display (is DISPLAY set?)";
        return nullptr;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    GLFWwindow* window =
        glfwCreateWindow(options.width, options.height, "vantoquell preview", nullptr, nullptr);
    if (window == nullptr) {
        const char* why = nullptr;
        glfwGetError(&why);
        error = std::string("cannot open an OpenGL ES 2.0 window: ") + (why ? why : "unknown");
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    return window;
}

// Starts the pond on the window's framebuffer, as a wallpaper service starts it on a new surface,
// then lets the window's events reach the host.
void startPond(WindowHost& host, const Options& options) {
    // Without --world the world is kPagesPerWorld pages of the framebuffer.
    host.view.worldWidth = options.worldWidth;
    host.view.worldHeight = options.worldHeight;
    host.view.worldFixed = options.worldGiven;
    glfwSetWindowUserPointer(host.window, &host);
    glfwGetCursorPos(host.window, &host.cursorX, &host.cursorY);

    int w = 0, h = 0;
    glfwGetFramebufferSize(host.window, &w, &h);
    fitView(host.view, w, h);
    const PagedView& view = host.view;
    for (const HostCall& c : startCalls(options.seed, view.width, view.height, view.worldWidth,
                                        view.worldHeight, options.fps, options.warmup)) {
        host.call(c);
    }
    glfwSetMouseButtonCallback(host.window, onMouseButton);
    glfwSetCursorPosCallback(host.window, onCursor);
    glfwSetScrollCallback(host.window, onScroll);
    glfwSetKeyCallback(host.window, onKey);
    glfwSetFramebufferSizeCallback(host.window, onFramebufferSize);
}

// Shows frames until Escape, closing, or --seconds of pond time. Returns the last frame shown
// when --out keeps it, an empty image otherwise.
Image showFrames(WindowHost& host, const Options& options) {
    const double frameSeconds = 1.0 / options.fps;
    double last = secondsNow();
    double pondTime = 0.0;
    Image shown;
    while (!glfwWindowShouldClose(host.window) &&
           (!options.secondsGiven || pondTime < options.seconds)) {
        glfwPollEvents();
        // dt is the time since the last frame, as a wallpaper service measures it.
        const double now = secondsNow();
        pondTime += static_cast<double>(playFrame(host.view, now - last, host.recorder));
        last = now;
        if (options.outGiven) {
            shown = readImage(host.view.width, host.view.height);
        }
        glfwSwapBuffers(host.window);
        // Without a display that paces the swaps (Xvfb), pace to --fps.
        const double spare = frameSeconds - (secondsNow() - now);
        if (spare > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(spare));
        }
    }
    return shown;
}

}  // namespace

bool runWindow(const Options& options, TraceRecorder* recorder, Output& output,
               std::string& error) {
    WindowHost host;
    host.recorder = recorder;
    host.window = openWindow(options, error);
    if (host.window == nullptr) {
        return false;
    }
    startPond(host, options);
    const Image shown = showFrames(host, options);
    host.call(plainCall(Call::clearScene));
    glfwDestroyWindow(host.window);
    // GLFW stays initialised for the rest of the process, as the headless context's EGL display
    // does: glfwTerminate would unload the GL driver and the X libraries that GLFW loaded, and
    // what they keep for the process would then be reported as leaks of unknown origin.

    if (options.outGiven && shown.width > 0) {
        return writePng(output, options.out + "/pond.png", shown, error);
    }
    return true;
}
