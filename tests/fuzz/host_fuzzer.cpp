// The library driven as a hostile host would drive it: the input is played as a sequence of host
// calls in any order (the JNI methods and factory()), direct writes of the exported t,
// scrollInfo and scene words, and a Mesa context made current or released, with the floats and
// ints that break things chosen on purpose (NaN, infinities, subnormals, the largest floats,
// INT_MIN...). After every call the pond's invariants are checked:
//   - the live records of every array fit its capacity;
//   - the clock is finite unless the input wrote a clock that is not;
//   - a step whose dt is not finite changes nothing: clock, scene bytes and random state;
//   - no record is non-finite unless the input made it so: every float of the scene, and of a
//     scene from factory(), is finite while every value the input passed was in a host's
//     ordinary range (finite, coordinates and sizes within a million, dt within a second).
// A broken invariant aborts with the call and the reason; the sanitizers report the rest.
//
// Built as a libFuzzer target with clang, and, through replay_main.cpp, as a plain program that
// replays the committed corpus in every build.
#include <EGL/egl.h>
#include <android/log.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "bridge/bridge.h"
#include "hosts/core/host_calls.h"
#include "render/log_texts.h"
#include "render/renderer.h"
#include "simulation/clock.h"
#include "simulation/world.h"
#include "support/headless_context.h"
#include "support/load_state.h"
#include "support/random_control.h"
#include "support/scenes.h"

namespace {

// The bytes of one input, read front to back; an exhausted input reads as zeros.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool done() const { return next_ >= size_; }

    uint8_t byte() { return done() ? 0 : data_[next_++]; }

    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            w |= static_cast<uint32_t>(byte()) << (8 * i);
        }
        return w;
    }

    // A value in [lo, hi] from two bytes.
    float between(float lo, float hi) {
        uint32_t v = byte();
        v |= static_cast<uint32_t>(byte()) << 8;
        return lo + (hi - lo) * (static_cast<float>(v) / 65535.0f);
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

const float kSpecialFloats[] = {
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    0.0f,
    -0.0f,
    FLT_MIN,
    -FLT_MIN,
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    1e-40f,  // subnormal
    FLT_MAX,
    -FLT_MAX,
    1e9f,
    -1e9f,
    1e30f,
    -1e30f,
    16777216.0f,  // 2^24: the last float with every whole number below it
    kClockBound,
    std::nextafter(kClockBound, 5000.0f),
    -kClockBound,
    static_cast<float>(kClockPeriod),
    FLT_EPSILON,
    1.0f / 60.0f,
};

const int kSpecialInts[] = {
    INT_MIN, INT_MIN + 1, INT_MAX, -1, 0, 1, 2, 1 << 24, (1 << 24) + 1, 1 << 30, -(1 << 30), 100000,
};

// A float as a host may send it: mostly from the ordinary range [lo, hi], otherwise a special
// value or any bit pattern at all.
float hostFloat(Input& in, float lo, float hi) {
    uint8_t kind = in.byte();
    switch (kind % 4) {
        case 0:
        case 1:
            return in.between(lo, hi);
        case 2:
            return kSpecialFloats[in.byte() % std::size(kSpecialFloats)];
        default: {
            uint32_t bits = in.word();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
    }
}

int hostInt(Input& in, int lo, int hi) {
    uint8_t kind = in.byte();
    switch (kind % 4) {
        case 0:
        case 1:
            return static_cast<int>(
                std::lround(in.between(static_cast<float>(lo), static_cast<float>(hi))));
        case 2:
            return kSpecialInts[in.byte() % std::size(kSpecialInts)];
        default:
            return static_cast<int>(in.word());
    }
}

// The ranges that a host's values stay in: what the library must take without any record
// turning non-finite.
bool ordinaryCoordinate(float v) {
    return std::isfinite(v) && std::fabs(v) <= 1e6f;
}
bool ordinaryDt(float dt) {
    return std::isfinite(dt) && std::fabs(dt) <= 1.0f;
}
bool ordinaryInt(int v) {
    return v >= -1000000 && v <= 1000000;
}
bool ordinaryScrollInfo() {
    const int fields[] = {scrollInfo.worldWidth, scrollInfo.worldHeight, scrollInfo.viewWidth,
                          scrollInfo.viewHeight, scrollInfo.viewOffsetX};
    for (int v : fields) {
        if (!ordinaryInt(v)) {
            return false;
        }
    }
    return true;
}

// With HOST_FUZZ_TRACE set, every call is printed before it is made, to read a failing input.
const bool kTrace = std::getenv("HOST_FUZZ_TRACE") != nullptr;

void trace(const char* call, const char* format = "", double a = 0, double b = 0) {
    if (kTrace) {
        std::fprintf(stderr, "%s ", call);
        std::fprintf(stderr, format, a, b);
        std::fprintf(stderr, "  (t = %.9g)\n", static_cast<double>(t));
    }
}

[[noreturn]] void broken(const char* call, const char* what) {
    std::fprintf(stderr, "host fuzzer: after %s: %s\n", call, what);
    std::abort();
}

constexpr int kSceneWords = static_cast<int>(sizeof(Scene) / sizeof(float));

void expectFinite(const char* call, const Scene& s, const char* what) {
    const int word = vtest::firstNonFinite(s);
    if (word >= 0) {
        char text[160];
        std::snprintf(text, sizeof text, "%s (scene byte %d)", what,
                      word * static_cast<int>(sizeof(float)));
        broken(call, text);
    }
}

void checkCapacity(const char* call, const Scene& s) {
    const vtest::LiveCounts live = vtest::countLive(s, worldBounds.bottom, t);
    if (live.microbes > kMaxMicrobes || live.food > kMaxFood ||
        live.deadMicrobes > kMaxDeadMicrobes || live.touchPoints > kMaxTouchPoints) {
        broken(call, "more live records than slots");
    }
}

// The headless Mesa context, made on first use. GL objects are never released (the renderer
// deletes none), so the context is replaced, freeing them, once enough renderers were built in
// it.
std::unique_ptr<HeadlessContext> context;
int renderersInContext = 0;
constexpr int kRenderersPerContext = 32;

void useContext() {
    if (!context) {
        // llvmpipe draws on the calling thread: 16 by 16 frames gain nothing from its threads,
        // and the leak checks between inputs have fewer threads to stop.
        setenv("LP_NUM_THREADS", "0", 0);
        context = std::make_unique<HeadlessContext>(16, 16);
        renderersInContext = 0;
    }
    if (!context->ok() || !context->makeCurrent()) {
        broken("making the Mesa context current", context->error().c_str());
    }
}

void releaseContext() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

// The library's log lines (GL errors and failed program builds, as without a current context)
// are checked for their kind and not printed.
void keepQuiet(const struct __android_logger_data* data, const char*) {
    if (data->priority != ANDROID_LOG_ERROR || data->tag == nullptr ||
        std::strcmp(data->tag, kLogTag) != 0) {
        broken("a call", "a log line of another priority or tag");
    }
}

// Every input starts from a process as the library finds it at load, with lrand48 seeded.
void resetLibrary() {
    __android_log_set_logger(keepQuiet);
    host::clearScene();
    delete renderer;
    renderer = nullptr;
    vtest::restoreGlobalsAtLoad();
    srand48(1);
    releaseContext();
    if (context && renderersInContext >= kRenderersPerContext) {
        context.reset();
    }
}

// Keeps an input's run short (a step of a pond takes a tenth of a millisecond and more, several
// times that under the sanitizers): a few hundred calls, four simulated seconds, two renderers.
constexpr int kMaxCalls = 400;
constexpr int kMaxSteps = 240;
constexpr int kMaxRenderers = 2;

// One input's run so far.
struct Run {
    Input in;
    // Whether every value that reached the scene and the clock was in a host's ordinary range.
    bool sceneTrusted = true;
    bool clockTrusted = true;
    int steps = 0;
    int renderers = 0;
};

// The library's methods, one function each, named for the method. call is the operation's name.

void initSceneOp(Run& r, const char* call) {
    trace(call);
    host::initScene();
    r.sceneTrusted = ordinaryScrollInfo();
    r.clockTrusted = true;
}

void clearSceneOp(Run& r, const char* call) {
    trace(call);
    host::clearScene();
    r.sceneTrusted = true;
}

void initRendererOp(Run& r, const char* call) {
    if (r.renderers < kMaxRenderers) {
        ++r.renderers;
        ++renderersInContext;
        trace(call);
        host::initRenderer();
    }
}

void setScrollInfoOp(Run& r, const char*) {
    int v[5];
    for (int& field : v) {
        field = hostInt(r.in, -4000, 4000);
    }
    if (kTrace) {
        std::fprintf(stderr, "setScrollInfo %d %d %d %d %d\n", v[0], v[1], v[2], v[3], v[4]);
    }
    host::setScrollInfo(v[0], v[1], v[2], v[3], v[4]);
}

// n steps of dt, as long as the run has steps left.
void stepFrames(Run& r, const char* call, float dt, int n) {
    trace(call, "%.9g x %g", static_cast<double>(dt), n);
    for (int i = 0; i < n && r.steps < kMaxSteps; ++i, ++r.steps) {
        if (!std::isfinite(dt)) {
            // The frame is dropped: nothing at all changes.
            const float clockBefore = t;
            const vtest::RandomState randomBefore = vtest::currentRandomState();
            std::unique_ptr<Scene> before;
            if (scene != nullptr) {
                before = std::make_unique<Scene>(*scene);
            }
            host::step(dt);
            if (std::memcmp(&clockBefore, &t, sizeof t) != 0 ||
                vtest::drawsSince(randomBefore, 0) != 0 ||
                (before && std::memcmp(before.get(), scene, sizeof(Scene)) != 0)) {
                broken(call, "a step whose dt is not finite changed the pond");
            }
            continue;
        }
        if (scene != nullptr && !(ordinaryDt(dt) && ordinaryScrollInfo())) {
            r.sceneTrusted = false;
        }
        host::step(dt);
        if (r.clockTrusted && !std::isfinite(t)) {
            broken(call, "a finite clock and a finite dt gave a clock that is not");
        }
        if (scene != nullptr) {
            checkCapacity(call, *scene);
            if (r.sceneTrusted) {
                expectFinite(call, *scene, "a record turned non-finite from ordinary input");
            }
        }
    }
}

void stepOp(Run& r, const char* call) {
    stepFrames(r, call, hostFloat(r.in, -0.1f, 0.5f), 1);
}

void renderOp(Run&, const char* call) {
    trace(call);
    host::render();
}

// The point of a touch or a motion event, as the host passes it.
void pointerOp(Run& r, const char* call, const host::NativeMethod<jfloat, jfloat>& method) {
    const float x = hostFloat(r.in, -1000.0f, 3000.0f);
    const float y = hostFloat(r.in, -1000.0f, 3000.0f);
    if (scene != nullptr &&
        !(ordinaryCoordinate(x) && ordinaryCoordinate(y) && ordinaryScrollInfo())) {
        r.sceneTrusted = false;
    }
    trace(call, "%.9g %.9g", static_cast<double>(x), static_cast<double>(y));
    method(x, y);
}

void touchOp(Run& r, const char* call) {
    pointerOp(r, call, host::touch);
}

void motionOp(Run& r, const char* call) {
    pointerOp(r, call, host::motion);
}

// What a hostile host does besides calling the methods.

// Up to a second of frames at 60 Hz.
void stepsOp(Run& r, const char* call) {
    stepFrames(r, call, 1.0f / 60.0f, 1 + r.in.byte() % 60);
}

void factoryOp(Run&, const char* call) {
    const bool ordinary = ordinaryScrollInfo();
    trace(call);
    std::unique_ptr<Scene> made(factory());
    if (made == nullptr) {
        broken(call, "no scene");
    }
    checkCapacity(call, *made);
    if (ordinary) {
        expectFinite(call, *made, "a seeded record is not finite");
    }
}

void writeClockOp(Run& r, const char* call) {
    const float v = hostFloat(r.in, -10000.0f, 10000.0f);
    trace(call, "%.9g", static_cast<double>(v));
    t = v;
    if (!std::isfinite(v)) {
        r.clockTrusted = false;
    }
    if (scene != nullptr && !ordinaryCoordinate(v)) {
        r.sceneTrusted = false;
    }
}

void writeScrollInfoOp(Run& r, const char* call) {
    int* fields[] = {&scrollInfo.worldWidth, &scrollInfo.worldHeight, &scrollInfo.viewWidth,
                     &scrollInfo.viewHeight, &scrollInfo.viewOffsetX};
    const int field = r.in.byte() % 5;
    const int v = hostInt(r.in, -4000, 4000);
    trace(call, "field %g = %g", field, v);
    *fields[field] = v;
}

void writeSceneWordOp(Run& r, const char* call) {
    if (scene != nullptr) {
        const int word = static_cast<int>((r.in.byte() | r.in.byte() << 8) % kSceneWords);
        const float v = hostFloat(r.in, -1000.0f, 3000.0f);
        trace(call, "%g = %.9g", word, static_cast<double>(v));
        std::memcpy(reinterpret_cast<unsigned char*>(scene) + sizeof v * word, &v, sizeof v);
        r.sceneTrusted = false;
    }
}

void useContextOp(Run&, const char* call) {
    trace(call);
    useContext();
}

void releaseContextOp(Run&, const char* call) {
    trace(call);
    releaseContext();
}

struct Op {
    const char* name;
    void (*run)(Run& r, const char* call);
};

// An input's byte picks one of these; the corpus is written in this order.
const Op kOps[] = {
#define VANTOQUELL_FUZZ_OP(name, parameters) {#name, name##Op},
    VANTOQUELL_NATIVE_METHODS(VANTOQUELL_FUZZ_OP)
#undef VANTOQUELL_FUZZ_OP
        {"steps", stepsOp},
    {"factory", factoryOp},
    {"t =", writeClockOp},
    {"scrollInfo", writeScrollInfoOp},
    {"scene word write", writeSceneWordOp},
    {"a current context", useContextOp},
    {"no current context", releaseContextOp},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetLibrary();
    Run r{Input(data, size)};
    for (int calls = 0; calls < kMaxCalls && !r.in.done(); ++calls) {
        const Op& op = kOps[r.in.byte() % std::size(kOps)];
        op.run(r, op.name);
        if (r.clockTrusted && !std::isfinite(t)) {
            broken(op.name, "the clock is not finite, though the input kept it finite");
        }
        if (scene != nullptr) {
            checkCapacity(op.name, *scene);
            if (r.sceneTrusted) {
                expectFinite(op.name, *scene,
                             "a record is not finite, though the input kept every value ordinary");
            }
        }
    }
    return 0;
}
