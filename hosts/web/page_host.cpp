// The web page's host: it plays the wallpaper service's part in a browser, through the library's
// JNI entry points, as the desktop preview does on a desktop, and with the preview's own
// portable core: its defaults, its warm-up, its trace reader and playback, and perform(), which
// hands each call to its entry point. The page's script owns the DOM side (animation frames,
// pointer, keys, the canvas element's size) and calls the functions below.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge.h"
#include "hosts/core/limits.h"
#include "hosts/core/options.h"
#include "hosts/core/plan.h"
#include "hosts/core/play.h"
#include "hosts/core/script.h"
#include "hosts/core/trace.h"
#include "hosts/core/view.h"

namespace {

// The canvas the page draws on.
constexpr const char* kCanvas = "#pond";

// The host's GL surface is the canvas's drawing buffer, which the host sizes itself.
void sizeCanvas(int width, int height) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
}

// A trace being read for replay, a slice of lines at a time, from its text in the heap.
struct TraceReading {
    TraceReading(const char* traceName, const char* text, std::size_t bytes)
        : name(traceName),
          size(bytes),
          buffer(text, bytes),
          stream(&buffer),
          reader(stream, calls) {}

    std::string name;
    std::size_t size;
    TextBuffer buffer;
    std::istream stream;
    std::vector<HostCall> calls;
    TraceReader reader;
};

struct PageHost {
    PagedView view;                               // the canvas's drawing buffer, pixels
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;  // the canvas's WebGL context, once made
    std::unique_ptr<TraceReading> reading;        // a trace being read, until it is
    Playback replay;
    int frames = 0;  // renders in the replay
    std::string error;

    // Performs a call, sizing the canvas for a surface call.
    void play(const HostCall& c) {
        if (c.call == Call::surface) {
            sizeCanvas(c.ints[0], c.ints[1]);
        }
        perform(c, nullptr);
    }
};

PageHost page;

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
    // The client-array emulation needs no extension; none is turned on.
    attributes.enableExtensionsByDefault = EM_FALSE;
    page.context = emscripten_webgl_create_context(kCanvas, &attributes);
    return page.context > 0 &&
           emscripten_webgl_make_context_current(page.context) == EMSCRIPTEN_RESULT_SUCCESS;
}

// The browser has given back the canvas's lost WebGL context, without the GL objects made
// before. The page starts afresh on it, as a wallpaper service does on a new EGL context: a new
// context object (new buffers for the client arrays), and a new renderer when the library had
// one; the scene goes on as it was. Returns 0 when no context can be made.
EMSCRIPTEN_KEEPALIVE int pondRestore() {
    if (page.context > 0) {
        emscripten_webgl_destroy_context(page.context);
    }
    if (!pondOpen()) {
        return 0;
    }
    if (renderer != nullptr) {
        perform(plainCall(Call::initRenderer), nullptr);
    }
    return 1;
}

// The seed of a page without ?seed=, the preview's default.
EMSCRIPTEN_KEEPALIVE long pondDefaultSeed() {
    return Options().seed;
}

// A new pond on a canvas of width x height pixels, seeded with seed, started as the preview
// starts it: scroll info on the first page of a world kPagesPerWorld canvases wide, scene,
// renderer and the warm-up. Returns the warm-up's number of steps.
EMSCRIPTEN_KEEPALIVE int pondStart(long seed, int width, int height) {
    const Options defaults;
    page.view = PagedView();
    fitView(page.view, width, height);
    const PagedView& view = page.view;
    int steps = 0;
    for (const HostCall& c : startCalls(seed, view.width, view.height, view.worldWidth,
                                        view.worldHeight, defaults.fps, defaults.warmup)) {
        page.play(c);
        steps += c.call == Call::step ? 1 : 0;
    }
    return steps;
}

// The canvas element has a new size in device pixels: the world is kPagesPerWorld pages of it,
// as on a phone's home screen.
EMSCRIPTEN_KEEPALIVE void pondResize(int width, int height) {
    if (resizeView(page.view, width, height, nullptr)) {
        sizeCanvas(width, height);
    }
}

// One frame, elapsed seconds after the last one.
EMSCRIPTEN_KEEPALIVE void pondFrame(double elapsed) {
    playFrame(page.view, elapsed, nullptr);
}

// A press, and a drag, at canvas pixel x, y (y down from the top edge).
EMSCRIPTEN_KEEPALIVE void pondTouch(float x, float y) {
    perform(pointerCall(Call::touch, sceneXFromSurface(x, page.view.offset), y), nullptr);
}
EMSCRIPTEN_KEEPALIVE void pondMotion(float x, float y) {
    perform(pointerCall(Call::motion, sceneXFromSurface(x, page.view.offset), y), nullptr);
}

// Slides the view by pages: 1 to the next page, -1 back.
EMSCRIPTEN_KEEPALIVE void pondPage(int pages) {
    turnPages(page.view, pages);
}

// The view's viewOffsetX as the library has it.
EMSCRIPTEN_KEEPALIVE int pondOffset() {
    return page.view.offset;
}

// The most bytes a trace may hold, as the preview reads it.
EMSCRIPTEN_KEEPALIVE double pondTraceLimit() {
    return static_cast<double>(kMaxTraceBytes);
}

// Starts reading for replay the size bytes of trace text at text, read from name (both in the
// module's heap, where the page put them; text must stay there until pondReplayRead has
// returned 1 or -1, name is copied).
EMSCRIPTEN_KEEPALIVE void pondReplayOpen(const char* name, const char* text, size_t size) {
    page.replay = Playback();
    page.frames = 0;
    page.error.clear();
    page.reading = std::make_unique<TraceReading>(name, text, size);
}

// Reads at most `lines` more lines of the trace: the page reads a long trace in slices, between
// which the browser goes on. Returns 0 while there is more to read, 1 once the trace is read and
// its replay ready, -1 when it is malformed or past a limit (pondReplayError says how).
EMSCRIPTEN_KEEPALIVE int pondReplayRead(int lines) {
    if (!page.reading) {
        return -1;
    }
    TraceReading& r = *page.reading;
    std::string error;
    Plan plan;
    if (!r.reader.read(static_cast<std::size_t>(std::max(lines, 1)), error)) {
        page.error = r.name + ":" + error;
    } else if (!r.reader.done()) {
        return 0;
    } else if (replayPlanOfCalls(r.name, std::move(r.calls), plan, page.error)) {
        page.replay.calls = std::move(plan.calls);
        page.frames = countRenders(page.replay.calls);
    }
    page.reading.reset();
    return page.error.empty() ? 1 : -1;
}

// The share of the trace's bytes read so far, from 0 to 1.
EMSCRIPTEN_KEEPALIVE double pondReplayReadShare() {
    if (!page.reading || page.reading->size == 0) {
        return 1.0;
    }
    return static_cast<double>(page.reading->reader.bytes()) /
           static_cast<double>(page.reading->size);
}

// What is wrong with the trace, as "NAME:LINE: what", once pondReplayRead has returned -1.
EMSCRIPTEN_KEEPALIVE const char* pondReplayError() {
    return page.error.c_str();
}

// Performs at most `most` of the trace's calls, up to and including its next render, sizing the
// canvas for each surface call: the page plays a long run of steps in slices, between which the
// browser goes on. Returns 1 when a render was performed (a frame of the replay to show), 0 when
// `most` calls were performed without one, and -1 once every call has been performed.
EMSCRIPTEN_KEEPALIVE int pondReplayCalls(int most) {
    const std::size_t end = page.replay.next + static_cast<std::size_t>(std::max(most, 1));
    while (page.replay.next < end) {
        const HostCall* turn = playToHostTurn(page.replay, nullptr, end - page.replay.next);
        if (turn == nullptr) {
            break;
        }
        if (turn->call == Call::render) {
            return 1;
        }
        sizeCanvas(turn->ints[0], turn->ints[1]);
    }
    return page.replay.next < page.replay.calls.size() ? 0 : -1;
}

// The renders of the replay still to come.
EMSCRIPTEN_KEEPALIVE int pondReplayFramesToCome() {
    return page.frames - page.replay.renders;
}

// The share of the trace's calls performed so far, from 0 to 1.
EMSCRIPTEN_KEEPALIVE double pondReplayProgress() {
    const std::size_t calls = page.replay.calls.size();
    return calls == 0 ? 1.0 : static_cast<double>(page.replay.next) / static_cast<double>(calls);
}
}
