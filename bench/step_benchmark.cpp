// The cost of one simulation step with the library's interaction pass and with the literal
// scan it replaces, side by side on the same replays; of the interaction pass alone; of one
// whole frame (step and render on Mesa); and of seeding.
//
// A replay restores a snapshot (scene, clock, geometry and lrand48 state) and plays one second
// of 60 frames from it, with the host calls of its pond. Both passes produce the same bytes,
// so library and literal run exactly the same steps. One benchmark iteration is one step; the
// snapshot is restored, untimed in the pass benchmarks, every 60 steps.
//
// The ponds:
// - typical: ten simulated minutes of the desktop preview's warm-up (a 1080 x 960 world, one
//   touch a second at spots spread by golden-ratio steps, 30 frames a second), about 100
//   microbes and 20 food particles; the replay goes on feeding.
// - crowded: every microbe, food and dead microbe slot in use over a 2160 x 1920 world, and 15
//   active touch points; the worst case of the literal scans.
// - burst: the typical pond while a finger taps across it every frame, heaping food and keeping
//   every touch point active.
//
// At the end a table gives, per pond, the library's time, the literal's and their ratio (the
// medians when --benchmark_repetitions is given).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts/core/play.h"
#include "hosts/core/script.h"
#include "simulation/clock.h"
#include "simulation/input.h"
#include "simulation/random.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "simulation/world.h"
#include "support/headless_context.h"
#include "support/host_calls.h"
#include "support/literal_step.h"
#include "support/random_control.h"
#include "support/scenes.h"

namespace {

constexpr int kReplaySteps = 60;
constexpr float kDt = 1.0f / 60.0f;

enum class Pond { kTypical, kCrowded, kBurst };

const char* pondName(Pond pond) {
    switch (pond) {
        case Pond::kTypical:
            return "typical";
        case Pond::kCrowded:
            return "crowded";
        case Pond::kBurst:
            return "burst";
    }
    return "";
}

// Everything a step depends on.
struct Snapshot {
    Scene scene;
    float clock;
    ScrollInfo geometry;
    vtest::RandomState random;
    long feeds;  // touches of the preview's feeding so far
};

void capture(Snapshot& s, long feeds) {
    s.scene = *scene;
    s.clock = t;
    s.geometry = scrollInfo;
    s.random = vtest::currentRandomState();
    s.feeds = feeds;
}

// Ten minutes of the preview's warm-up at its defaults (a world of two 540 by 960 pages, 30
// frames a second), through the host calls.
Snapshot makeTypical() {
    std::vector<HostCall> calls = {seedCall(1), scrollCall(1080, 960, 540, 960, 0),
                                   plainCall(Call::InitScene)};
    appendWarmup(calls, 1080, 960, 960, 30, 600.0);
    for (const HostCall& c : calls) {
        perform(c, nullptr);
    }
    Snapshot s;
    capture(s, std::count_if(calls.begin(), calls.end(),
                             [](const HostCall& c) { return c.call == Call::Touch; }));
    host::clearScene();
    return s;
}

// Every slot in use, spread over a world of two phone pages; nothing starves, grows or divides
// within a replay.
Snapshot makeCrowded() {
    srand48(7);
    host::setScrollInfo(2160, 1920, 1080, 1920, 0);
    host::initScene();
    host::step(kDt);
    for (Microbe& m : scene->microbes) {
        m.x = randomRange(0.0f, 2160.0f);
        m.y = randomRange(0.0f, 1920.0f);
        m.energy = 0.6f;
        m.scale = 1.0f;
    }
    for (Food& f : scene->food) {
        placeFood(f);
    }
    for (DeadMicrobe& d : scene->deadMicrobes) {
        d = {randomRange(0.0f, 2160.0f), randomRange(100.0f, 1920.0f), 0.0f, 1.0f};
    }
    for (TouchPoint& p : scene->touchPoints) {
        p = {randomRange(0.0f, 2160.0f), randomRange(0.0f, 1920.0f), t + 1000.0f};
    }
    Snapshot s;
    capture(s, 0);
    host::clearScene();
    return s;
}

const Snapshot& snapshot(Pond pond) {
    // Made on first use: a run filtered to one pond does not pay for the others.
    static std::map<Pond, std::unique_ptr<Snapshot>> made;
    std::unique_ptr<Snapshot>& s = made[pond];
    if (!s) {
        s = std::make_unique<Snapshot>(pond == Pond::kCrowded ? makeCrowded() : makeTypical());
    }
    return *s;
}

// A replay of one pond: restores its snapshot into a scene, then plays its frames one by one.
class Replay {
  public:
    Replay(Pond pond, Scene& target) : pond_(pond), snapshot_(snapshot(pond)), scene_(target) {
        restore();
    }

    // The host calls before frame n of the replay.
    void input() {
        if (pond_ == Pond::kTypical && frame_ == 0) {
            // The feeding goes on: one touch a second.
            const HostCall at = warmupTouch(snapshot_.feeds, 1080, 960);
            touchScene(scene_, at.x, at.y);
        } else if (pond_ == Pond::kBurst) {
            // A finger tapping its way across the first page, one tap a frame.
            float x = 200.0f + 10.0f * static_cast<float>(frame_);
            touchScene(scene_, x, 480.0f);
            placeTouchPoint(scene_, x + 5.0f, 470.0f);
        }
    }

    // Call after each frame: restores the snapshot once the replay is over.
    void next() {
        if (++frame_ == kReplaySteps) {
            restore();
        }
    }

  private:
    void restore() {
        std::memcpy(&scene_, &snapshot_.scene, sizeof(Scene));
        t = snapshot_.clock;
        scrollInfo = snapshot_.geometry;
        vtest::setRandomState(snapshot_.random);
        frame_ = 0;
    }

    Pond pond_;
    const Snapshot& snapshot_;
    Scene& scene_;
    int frame_ = 0;
};

// How many microbes and food particles the pond starts its replay with.
void countLive(benchmark::State& state, Pond pond) {
    const vtest::LiveCounts live = vtest::countLive(snapshot(pond).scene, worldBounds.bottom, t);
    state.counters["microbes"] = live.microbes;
    state.counters["food"] = live.food;
}

// Whole steps, as the host makes them, with the given interaction pass.
void runSteps(benchmark::State& state, Pond pond, InteractionPass pass) {
    auto s = std::make_unique<Scene>();
    Replay replay(pond, *s);
    countLive(state, pond);
    for (auto _ : state) {
        replay.input();
        stepWorldWith(s.get(), kDt, pass);
        benchmark::ClobberMemory();
        replay.next();
    }
}

// The interaction pass alone, timed by hand around it inside whole steps.
double passSeconds = 0.0;
InteractionPass timedPass = nullptr;

void runTimedPass(Scene& s, const StepContext& context) {
    auto start = std::chrono::steady_clock::now();
    timedPass(s, context);
    benchmark::ClobberMemory();
    passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runPass(benchmark::State& state, Pond pond, InteractionPass pass) {
    auto s = std::make_unique<Scene>();
    Replay replay(pond, *s);
    timedPass = pass;
    for (auto _ : state) {
        replay.input();
        passSeconds = 0.0;
        stepWorldWith(s.get(), kDt, runTimedPass);
        state.SetIterationTime(passSeconds);
        replay.next();
    }
}

// One frame as the host makes it: step, then render, finished on Mesa's software rasteriser.
void runFrames(benchmark::State& state, Pond pond, int width, int height) {
    HeadlessContext context(width, height);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    host::initScene();
    host::initRenderer();
    Replay replay(pond, *scene);
    for (auto _ : state) {
        replay.input();
        host::step(kDt);
        host::render();
        glFinish();
        replay.next();
    }
    host::clearScene();
}

void BM_SeedScene(benchmark::State& state) {
    auto s = std::make_unique<Scene>();
    scrollInfo = {2160, 1920, 1080, 1920, 0};
    for (auto _ : state) {
        seedScene(*s);
        benchmark::DoNotOptimize(s->food[0].x);
    }
}

// The console output, then a table of library against literal, per pond, from the medians of
// the repetitions (or from the single run).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median" ||
                (run.aggregate_name.empty() && run.repetitions <= 1)) {
                times_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * secondsPer(run.time_unit) * 1e6;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMicroseconds per step or frame (medians when repeated):\n");
        std::printf("%-16s %10s %10s %7s\n", "", "library", "literal", "ratio");
        for (const char* kind : {"step", "pass"}) {
            for (Pond pond : {Pond::kTypical, Pond::kCrowded, Pond::kBurst}) {
                std::string name = std::string(kind) + "/" + pondName(pond);
                auto library = times_.find(name + "/library");
                auto literal = times_.find(name + "/literal");
                if (library != times_.end() && literal != times_.end()) {
                    std::printf("%-16s %10.2f %10.2f %7.3f\n", name.c_str(), library->second,
                                literal->second, library->second / literal->second);
                }
            }
        }
        for (const auto& [name, us] : times_) {
            if (name.rfind("frame/", 0) == 0) {
                std::printf("%-24s %10.2f\n", name.c_str(), us);
            }
        }
    }

  private:
    static double secondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-9;
            case benchmark::kMicrosecond:
                return 1e-6;
            case benchmark::kMillisecond:
                return 1e-3;
            default:
                return 1.0;
        }
    }

    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (Pond pond : {Pond::kTypical, Pond::kCrowded, Pond::kBurst}) {
        std::string name = pondName(pond);
        benchmark::RegisterBenchmark(("step/" + name + "/library").c_str(), runSteps, pond,
                                     interactMicrobes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("step/" + name + "/literal").c_str(), runSteps, pond,
                                     literalInteractMicrobes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("pass/" + name + "/library").c_str(), runPass, pond,
                                     interactMicrobes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("pass/" + name + "/literal").c_str(), runPass, pond,
                                     literalInteractMicrobes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("frame/typical/540x960", runFrames, Pond::kTypical, 540, 960)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/crowded/1080x1920", runFrames, Pond::kCrowded, 1080, 1920)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("seed", BM_SeedScene)->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
