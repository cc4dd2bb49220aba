// The web page's host: it plays the wallpaper service's part in a browser, through the library's
// eight JNI entry points, as the desktop preview does on a desktop. The page's script owns the
// DOM side (the animation frames, the pointer, the keys, the element's size) and calls the
// functions below; everything that reaches the library goes through perform(), the preview's
// own host call, with the preview's trace format and warm-up.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/preview/host.h"
#include "tools/preview/trace.h"

namespace {

// The canvas the page draws on.
constexpr const char* kCanvas = "#pond";
// Frames per second of the warm-up, as the preview simulates it.
constexpr int kWarmupFps = 30;
// Seconds of warm-up before the first frame, with feeding, as the preview's default.
constexpr double kWarmupSeconds = 150.0;
// The longest step: after a stall (a hidden tab, a slow frame) the pond goes on where it was
// instead of jumping.
constexpr double kLongestStep = 0.1;

struct PageHost {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int width = 0, height = 0;  // the canvas's drawing buffer, pixels
    int worldWidth = 0, worldHeight = 0;
    int offset = 0;        // viewOffsetX the library has
    int targetOffset = 0;  // where the view is sliding to
    std::vector<HostCall> replay;
    std::size_t replayNext = 0;  // the next call of the trace
    int framesToCome = 0;        // renders of the trace not yet done
    std::string error;

    int lastOffset() const { return std::min(0, width - worldWidth); }

    void passGeometry() {
        perform(scrollCall(worldWidth, worldHeight, width, height, offset), nullptr);
    }

    // The host's GL surface is the canvas's drawing buffer.
    void sizeSurface(int w, int h) {
        width = w;
        height = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
    }

    // A new canvas size: the world is two pages of it, as on a phone's home screen.
    void resized(int w, int h) {
        sizeSurface(w, h);
        worldWidth = 2 * w;
        worldHeight = h;
        offset = std::clamp(offset, lastOffset(), 0);
        targetOffset = std::clamp(targetOffset, lastOffset(), 0);
        passGeometry();
    }

    // Moves the view a part of the way to its target each frame, as a page change glides.
    void glide() {
        if (offset == targetOffset) {
            return;
        }
        const int gap = targetOffset - offset;
        offset += gap / 4 != 0 ? gap / 4 : gap;
        passGeometry();
    }
};

PageHost host;

// Temporary until the preview's warm-up is shared: the same feeding as the preview's.
double fraction(double x) {
    return x - std::floor(x);
}
void appendWarmup(std::vector<HostCall>& calls, int worldWidth, int worldHeight, int height,
                  int fps, double seconds) {
    const float dt = 1.0f / static_cast<float>(fps);
    const long steps = std::lround(seconds * fps);
    const double area = static_cast<double>(worldWidth) * worldHeight;
    const long feedEvery = std::max(1L, std::lround(fps * (1080.0 * 960.0) / std::max(area, 1.0)));
    for (long n = 0; n < steps; ++n) {
        if (n % feedEvery == 0) {
            const double i = static_cast<double>(n / feedEvery);
            calls.push_back(pointerCall(
                Call::Touch,
                static_cast<float>(std::round(worldWidth * fraction(0.5 + i * 0.618034))),
                static_cast<float>(std::round(height * (0.15 + 0.7 * fraction(i * 0.7548777))))));
        }
        calls.push_back(stepCall(dt));
    }
}

}  // namespace

extern "C" {

// Makes a WebGL 1 context on the canvas current. Returns 0 when the browser has none.
EMSCRIPTEN_KEEPALIVE int pondOpen() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // An opaque surface without depth or stencil, as the wallpaper's EGL surface; no
    // multisampling, which would soften the sprites' edges.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // FULL_ES2's client-array emulation needs no extension; none is turned on.
    attributes.enableExtensionsByDefault = EM_FALSE;
    host.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (host.context <= 0) {
        return 0;
    }
    return emscripten_webgl_make_context_current(host.context) == EMSCRIPTEN_RESULT_SUCCESS;
}

// A new pond on a canvas of width x height pixels, seeded with seed and grown by the warm-up.
// Returns the warm-up's number of steps.
EMSCRIPTEN_KEEPALIVE int pondStart(long seed, int width, int height) {
    perform(seedCall(seed), nullptr);
    host.resized(width, height);
    perform(plainCall(Call::InitScene), nullptr);
    perform(plainCall(Call::InitRenderer), nullptr);
    std::vector<HostCall> warmup;
    appendWarmup(warmup, host.worldWidth, host.worldHeight, host.height, kWarmupFps,
                 kWarmupSeconds);
    int steps = 0;
    for (const HostCall& c : warmup) {
        perform(c, nullptr);
        steps += c.call == Call::Step ? 1 : 0;
    }
    return steps;
}

// The canvas element has a new size in device pixels.
EMSCRIPTEN_KEEPALIVE void pondResize(int width, int height) {
    if (width > 0 && height > 0 && (width != host.width || height != host.height)) {
        host.resized(width, height);
    }
}

// One frame, elapsed seconds after the last one.
EMSCRIPTEN_KEEPALIVE void pondFrame(double elapsed) {
    host.glide();
    perform(stepCall(static_cast<float>(std::clamp(elapsed, 0.0, kLongestStep))), nullptr);
    perform(plainCall(Call::Render), nullptr);
}

// A press and a drag at canvas pixel x, y (y down). The library takes x in the world, so that
// food lands under the finger on every page.
EMSCRIPTEN_KEEPALIVE void pondTouch(float x, float y) {
    perform(pointerCall(Call::Touch, x - static_cast<float>(host.offset), y), nullptr);
}
EMSCRIPTEN_KEEPALIVE void pondMotion(float x, float y) {
    perform(pointerCall(Call::Motion, x - static_cast<float>(host.offset), y), nullptr);
}

// Slides the view by pages: 1 to the next page (further right in the world), -1 back.
EMSCRIPTEN_KEEPALIVE void pondPage(int pages) {
    const int page = std::max(host.width, 1);
    const int current =
        static_cast<int>(std::lround(static_cast<double>(host.targetOffset) / page));
    host.targetOffset = std::clamp((current - pages) * page, host.lastOffset(), 0);
}

// The view's viewOffsetX as the library has it.
EMSCRIPTEN_KEEPALIVE int pondOffset() {
    return host.offset;
}

// Loads a trace for replay. Returns an empty text, or what is wrong as "LINE: what".
EMSCRIPTEN_KEEPALIVE const char* pondReplay(const char* text) {
    host.replayNext = 0;
    host.framesToCome = 0;
    host.error.clear();
    if (!parseTrace(text, host.replay, host.error)) {
        host.replay.clear();
        return host.error.c_str();
    }
    host.framesToCome =
        static_cast<int>(std::count_if(host.replay.begin(), host.replay.end(),
                                       [](const HostCall& c) { return c.call == Call::Render; }));
    if (host.framesToCome == 0) {
        host.replay.clear();
        host.error = "the trace renders no frame";
    }
    return host.error.c_str();
}

// Performs the trace's calls up to and including its next render: one frame of the replay;
// after the last frame, the rest of the trace too. Returns how many frames are still to come,
// or -1 when the replay was already over.
EMSCRIPTEN_KEEPALIVE int pondReplayFrame() {
    if (host.framesToCome == 0) {
        return -1;
    }
    while (host.replayNext < host.replay.size()) {
        const HostCall& c = host.replay[host.replayNext++];
        if (c.call == Call::Surface) {
            host.sizeSurface(c.ints[0], c.ints[1]);
        }
        perform(c, nullptr);
        if (c.call == Call::Render && --host.framesToCome > 0) {
            break;
        }
    }
    return host.framesToCome;
}
}
