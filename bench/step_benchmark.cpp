// How the library's interaction pass compares with the literal scan it replaces, on every named
// layout of support/layouts.h, and the cost of one whole frame (step and render on Mesa) and of
// seeding.
//
// The ratios. A replay restores a layout's pond (scene, clock, scroll info and lrand48 state) and
// plays one second of 60 frames from it, with the layout's host calls. In each round the same
// replay is played three times, with the library's pass, with the literal scan and with the
// floor (the literal scan's own meetings, recorded once and made again with no search), in an
// order that turns from round to round, and each is timed frame by frame, on one core when the
// platform lets the program pin itself. All three produce the same bytes, which every round
// checks. The table gives per layout the medians of the step times, and the median of the
// per-round ratios to the literal step with their 10th to 90th percentile spread, for the
// whole step and for the interaction pass alone, and the share of the library's passes that
// scanned every slot rather than search the grids.
//
//   step_benchmark [--rounds=N] [--cpu=N] [--layouts=NAME,NAME...] [Google Benchmark flags]
//
// The rounds run on core --cpu (by default the one the program starts on); the frames after
// them on every core the program was given.
// --rounds=0 leaves out the ratios; --benchmark_filter=- leaves out the frame and seeding
// benchmarks (Google Benchmark), which run after the table.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "bench/instruction_counter.h"
#include "hosts/core/host_calls.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "simulation/world.h"
#include "support/headless_context.h"
#include "support/layouts.h"
#include "support/literal_step.h"
#include "support/scenes.h"

namespace {

using vtest::Layout;
using vtest::Pond;

constexpr int kReplayFrames = 60;
constexpr float kDt = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

// The pass that the next step runs, and the seconds spent in passes so far.
InteractionPass currentPass = nullptr;
double passSeconds = 0.0;

void timedPass(Scene& scene, const StepContext& context) {
    Clock::time_point start = Clock::now();
    currentPass(scene, context);
    passSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor: frame n's pass makes the meetings the literal scan made in frame n.
std::vector<std::vector<Meeting>> recordedMeetings;
int currentFrame = 0;
std::vector<Meeting>* recording = nullptr;

void recordLiteralPass(Scene& scene, const StepContext& context) {
    literalInteractMicrobesRecorded(scene, context, *recording);
}

void floorPass(Scene& scene, const StepContext& context) {
    replayMeetings(scene, context, recordedMeetings[static_cast<size_t>(currentFrame)]);
}

struct Timing {
    double step = 0.0;  // seconds of whole steps
    double pass = 0.0;  // seconds of interaction passes within them
    int scans = 0;      // passes of the library that scanned every slot
};

// Plays the layout's replay into `scene`, every step made by stepWorldWith with `pass` inside
// around(step), which calls step().
template <typename Around>
void play(const Layout& layout, Scene& scene, InteractionPass pass, Around around) {
    const Pond& pond = vtest::pondOf(layout);
    vtest::restore(pond, scene);
    for (currentFrame = 0; currentFrame < kReplayFrames; ++currentFrame) {
        layout.input(scene, pond, currentFrame);
        around([&] { stepWorldWith(&scene, kDt, pass); });
    }
}

// Plays the layout's replay into `scene` with `pass`, timing every step.
Timing replay(const Layout& layout, Scene& scene, InteractionPass pass) {
    currentPass = pass;
    passSeconds = 0.0;
    Timing timing;
    play(layout, scene, timedPass, [&](auto step) {
        Clock::time_point start = Clock::now();
        step();
        timing.step += std::chrono::duration<double>(Clock::now() - start).count();
        timing.scans += pass == interactMicrobes && lastPartnerSearch() == PartnerSearch::kScan;
    });
    timing.pass = passSeconds;
    return timing;
}

void recordFloor(const Layout& layout, Scene& scene) {
    recordedMeetings.assign(kReplayFrames, {});
    play(layout, scene, recordLiteralPass, [](auto step) {
        recording = &recordedMeetings[static_cast<size_t>(currentFrame)];
        step();
    });
}

// The value below which the given share of the values lie (nearest rank).
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[rank];
}

struct Spread {
    double median, low, high;
};

Spread spreadOf(const std::vector<double>& values) {
    return {percentile(values, 0.5), percentile(values, 0.1), percentile(values, 0.9)};
}

void printSpread(Spread s) {
    std::printf(" %6.3f (%5.3f-%5.3f)", s.median, s.low, s.high);
}

enum Variant { kLibrary, kLiteral, kFloor, kVariants };

// Runs the rounds of one layout and prints its row; false if the three passes disagreed.
bool measure(const Layout& layout, int rounds) {
    std::unique_ptr<Scene> scenes[kVariants];
    for (auto& s : scenes) {
        s = std::make_unique<Scene>();
    }
    const InteractionPass passes[kVariants] = {interactMicrobes, literalInteractMicrobes,
                                               floorPass};
    recordFloor(layout, *scenes[kFloor]);
    std::vector<double> steps[kVariants], stepRatios[2], passRatios[2];
    long scans = 0;
    for (int round = 0; round < rounds; ++round) {
        Timing timings[kVariants];
        for (int k = 0; k < kVariants; ++k) {
            int v = (round + k) % kVariants;
            timings[v] = replay(layout, *scenes[v], passes[v]);
        }
        if (!vtest::sameBytes(*scenes[kLibrary], *scenes[kLiteral]) ||
            !vtest::sameBytes(*scenes[kFloor], *scenes[kLiteral])) {
            std::printf("%-22s the passes' scenes differ\n", layout.name);
            return false;
        }
        for (int v = 0; v < kVariants; ++v) {
            steps[v].push_back(timings[v].step / kReplayFrames * 1e6);
        }
        scans += timings[kLibrary].scans;
        for (int v : {kLibrary, kFloor}) {
            stepRatios[v == kFloor].push_back(timings[v].step / timings[kLiteral].step);
            passRatios[v == kFloor].push_back(timings[v].pass / timings[kLiteral].pass);
        }
    }
    std::printf("%-22s %8.1f %8.1f", layout.name, spreadOf(steps[kLibrary]).median,
                spreadOf(steps[kLiteral]).median);
    for (const auto* ratios : {stepRatios, passRatios}) {
        printSpread(spreadOf(ratios[0]));
        printSpread(spreadOf(ratios[1]));
    }
    std::printf(" %5.0f %%\n", 100.0 * static_cast<double>(scans) / (rounds * kReplayFrames));
    std::fflush(stdout);
    return true;
}

// The instructions of one replay with `pass`, per step: of whole steps, and of the interaction
// passes within them (a second replay, the counter started and stopped inside the step).
InstructionCounter* passCounter = nullptr;

void countedPass(Scene& scene, const StepContext& context) {
    passCounter->start();
    currentPass(scene, context);
    passCounter->stop();
}

struct Instructions {
    double step = 0.0;
    double pass = 0.0;
};

// An uncounted replay comes first: the library's pass chooses between its grids and its scan
// from the pass before, which is then the end of this replay, as in a pond that runs on,
// whichever layout was played before.
Instructions countInstructions(const Layout& layout, Scene& scene, InteractionPass pass,
                               InstructionCounter& counter) {
    Instructions per;
    play(layout, scene, pass, [](auto step) { step(); });
    play(layout, scene, pass, [&counter](auto step) {
        counter.start();
        step();
        counter.stop();
    });
    per.step =
        static_cast<double>(counter.take(std::string(layout.name) + " step")) / kReplayFrames;
    currentPass = pass;
    passCounter = &counter;
    play(layout, scene, countedPass, [](auto step) { step(); });
    per.pass =
        static_cast<double>(counter.take(std::string(layout.name) + " pass")) / kReplayFrames;
    return per;
}

// Counts the instructions of one layout's replay with the three passes and prints its row;
// false if the passes disagreed or the count failed.
bool countLayout(const Layout& layout, InstructionCounter& counter) {
    std::unique_ptr<Scene> scenes[kVariants];
    for (auto& s : scenes) {
        s = std::make_unique<Scene>();
    }
    const InteractionPass passes[kVariants] = {interactMicrobes, literalInteractMicrobes,
                                               floorPass};
    recordFloor(layout, *scenes[kFloor]);
    Instructions counts[kVariants];
    for (int v = 0; v < kVariants; ++v) {
        counts[v] = countInstructions(layout, *scenes[v], passes[v], counter);
    }
    if (!counter.ok()) {
        std::printf("%-22s %s\n", layout.name, counter.error().c_str());
        return false;
    }
    if (!vtest::sameBytes(*scenes[kLibrary], *scenes[kLiteral]) ||
        !vtest::sameBytes(*scenes[kFloor], *scenes[kLiteral])) {
        std::printf("%-22s the passes' scenes differ\n", layout.name);
        return false;
    }
    const Instructions& literal = counts[kLiteral];
    std::printf("%-22s %8.1f %8.1f %8.1f %7.3f %7.3f %8.1f %8.1f %8.1f %7.3f %7.3f\n", layout.name,
                counts[kLibrary].step / 1e3, literal.step / 1e3, counts[kFloor].step / 1e3,
                counts[kLibrary].step / literal.step, counts[kFloor].step / literal.step,
                counts[kLibrary].pass / 1e3, literal.pass / 1e3, counts[kFloor].pass / 1e3,
                counts[kLibrary].pass / literal.pass, counts[kFloor].pass / literal.pass);
    std::fflush(stdout);
    return true;
}

// While it lives, the process runs on one core: `wanted`, or with -1 the one it runs on now.
// Its former cores come back afterwards, for the frame benchmarks: Mesa's rasteriser runs a
// thread per core.
class OneCore {
  public:
    explicit OneCore(int wanted) {
#if defined(__linux__)
        if (sched_getaffinity(0, sizeof former_, &former_) != 0) {
            return;
        }
        int target = wanted >= 0 ? wanted : sched_getcpu();
        cpu_set_t set;
        CPU_ZERO(&set);
        if (target >= 0 && target < CPU_SETSIZE) {
            CPU_SET(target, &set);
            if (sched_setaffinity(0, sizeof set, &set) == 0) {
                cpu_ = target;
            }
        }
#else
        (void)wanted;
#endif
    }
    ~OneCore() {
#if defined(__linux__)
        if (cpu_ >= 0) {
            sched_setaffinity(0, sizeof former_, &former_);
        }
#endif
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

    // The core, or -1 when the process could not be pinned.
    int cpu() const {
        return cpu_;
    }

  private:
    int cpu_ = -1;
#if defined(__linux__)
    cpu_set_t former_;
#endif
};

// The date, the machine, how the figures are taken and the load, above a table.
void printConditions(const std::string& how) {
    char date[64];
    std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    utsname machine{};
    uname(&machine);
    double load[3] = {0.0, 0.0, 0.0};
    getloadavg(load, 3);
    std::printf("%s, %s %s, %s, load average %.2f %.2f %.2f\n\n", date, machine.sysname,
                machine.machine, how.c_str(), load[0], load[1], load[2]);
}

// Whether a layout is among the comma-separated names (all when the list is empty).
bool chosen(const std::string& names, const char* name) {
    if (names.empty()) {
        return true;
    }
    std::string list = "," + names + ",";
    return list.find("," + std::string(name) + ",") != std::string::npos;
}

// The first name in the list that names no layout; empty when all do.
std::string unknownLayout(const std::string& names) {
    size_t from = 0;
    while (from < names.size()) {
        size_t to = std::min(names.find(',', from), names.size());
        std::string name = names.substr(from, to - from);
        bool known = false;
        for (int k = 0; k < vtest::kLayoutCount; ++k) {
            known = known || name == vtest::kLayouts[k].name;
        }
        if (!known) {
            return name.empty() ? "(empty)" : name;
        }
        from = to + 1;
    }
    return "";
}

bool runRatios(int rounds, const std::string& names, int wantedCpu) {
    OneCore core(wantedCpu);
    printConditions(std::to_string(rounds) + " rounds of " + std::to_string(kReplayFrames) +
                    " frames, " +
                    (core.cpu() >= 0 ? "pinned to cpu " + std::to_string(core.cpu())
                                     : std::string("not pinned")));
    std::printf(
        "Microseconds per step (medians); ratios to the literal step: median (10th-90th "
        "percentile)\n");
    std::printf("%-22s %8s %8s %21s %21s %21s %21s %7s\n", "layout", "library", "literal",
                "library/literal", "floor/literal", "pass: library", "pass: floor", "scanned");
    bool agree = true;
    for (int k = 0; k < vtest::kLayoutCount; ++k) {
        if (chosen(names, vtest::kLayouts[k].name)) {
            agree = measure(vtest::kLayouts[k], rounds) && agree;
        }
    }
    std::printf("\n");
    return agree;
}

// The host's frames of a layout's replay, over and over, on a headless surface of the given
// size: input and step, then render (or not), finished on Mesa's software rasteriser with
// glFinish.
class Frames {
  public:
    Frames(const Layout& layout, int width, int height)
        : layout_(layout), context_(width, height), pond_(vtest::pondOf(layout)) {
        // The pond is made before the host's scene exists: making it steps scenes of its own.
        if (context_.ok()) {
            host::initScene();
            host::initRenderer();
            vtest::restore(pond_, *scene);
        }
    }
    ~Frames() {
        if (context_.ok()) {
            host::clearScene();
        }
    }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    bool ok() const { return context_.ok(); }
    const std::string& error() const { return context_.error(); }

    void step() {
        if (frame_ == kReplayFrames) {
            vtest::restore(pond_, *scene);
            frame_ = 0;
        }
        layout_.input(*scene, pond_, frame_++);
        host::step(kDt);
    }
    void render() {
        host::render();
        glFinish();
    }

  private:
    const Layout& layout_;
    HeadlessContext context_;
    const Pond& pond_;
    int frame_ = 0;
};

// One frame as the host makes it. The counter step_us is the step's own time within the frame,
// to hold against the warm steps of the ratio table: here the rasteriser has run between two
// steps.
void runFrames(benchmark::State& state, const Layout* layout, int width, int height) {
    Frames frames(*layout, width, height);
    if (!frames.ok()) {
        state.SkipWithError(frames.error().c_str());
        return;
    }
    double stepSeconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        frames.step();
        stepSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames.render();
    }
    state.counters["step_us"] =
        benchmark::Counter(stepSeconds * 1e6, benchmark::Counter::kAvgIterations);
}

// The instructions of a frame: the step's over one replay, and the render's over its first
// kCountedRenders frames, after a first frame uncounted (which compiles the rasteriser's
// shaders). Each is split into the program's own code (the library's), libm and the rest (the
// GL driver on the calling thread, and the C library); Mesa's rasteriser threads are not
// counted. Rendering under callgrind is slow, and a frame's render costs about the same
// whatever the step did.
constexpr int kCountedRenders = 10;

bool countFrames(const Layout& layout, int width, int height, InstructionCounter& counter) {
    Frames frames(layout, width, height);
    if (!frames.ok()) {
        std::printf("%-22s %s\n", layout.name, frames.error().c_str());
        return false;
    }
    frames.step();
    frames.render();
    counter.take("frames uncounted");
    std::map<std::string, long long> parts[2];
    for (int frame = 1; frame <= kReplayFrames; ++frame) {
        counter.start();
        frames.step();
        counter.stop();
    }
    counter.take(std::string(layout.name) + " frame step", &parts[0]);
    for (int frame = 0; frame < kCountedRenders; ++frame) {
        frames.step();
        counter.start();
        frames.render();
        counter.stop();
    }
    counter.take(std::string(layout.name) + " frame render", &parts[1]);
    const int counted[2] = {kReplayFrames, kCountedRenders};
    std::printf("%-22s", (std::string(layout.name) + " " + std::to_string(width) + "x" +
                          std::to_string(height))
                             .c_str());
    for (int p = 0; p < 2; ++p) {
        double program = 0.0, libm = 0.0, rest = 0.0;
        for (const auto& [object, count] : parts[p]) {
            const double perFrame = static_cast<double>(count) / counted[p] / 1e3;
            if (object.find("step_benchmark") != std::string::npos) {
                program += perFrame;
            } else if (object.find("libm.so") != std::string::npos) {
                libm += perFrame;
            } else {
                rest += perFrame;
            }
        }
        std::printf(" %8.1f %8.1f %8.1f", program, libm, rest);
    }
    std::printf("\n");
    return counter.ok();
}

bool runInstructions(const std::string& names) {
    InstructionCounter counter;
    if (!counter.ok()) {
        std::fprintf(stderr, "step_benchmark: %s\n", counter.error().c_str());
        return false;
    }
    printConditions("instructions by " + std::string(counter.source()) + ", one replay of " +
                    std::to_string(kReplayFrames) + " frames");
    std::printf("Thousands of instructions per step, and their ratios to the literal step\n");
    std::printf("%-22s %8s %8s %8s %7s %7s %8s %8s %8s %7s %7s\n", "layout", "library", "literal",
                "floor", "lib/lit", "flo/lit", "pass: lib", "lit", "floor", "lib/lit", "flo/lit");
    bool agree = true;
    for (int k = 0; k < vtest::kLayoutCount; ++k) {
        if (chosen(names, vtest::kLayouts[k].name)) {
            agree = countLayout(vtest::kLayouts[k], counter) && agree;
        }
    }
    // Whole frames of the typical and the crowded pond, where chosen, and only under callgrind,
    // which can split them.
    const bool typical = chosen(names, vtest::kLayouts[0].name);
    const bool crowded = chosen(names, vtest::kLayouts[1].name);
    if (counter.callgrind() && (typical || crowded)) {
        std::printf(
            "\nThousands of instructions per frame, of the step and of the render: in the "
            "program, in libm and in the rest\n");
        std::printf("%-22s %8s %8s %8s %8s %8s %8s\n", "frame", "step", "libm", "rest", "render",
                    "libm", "rest");
        agree = (!typical || countFrames(vtest::kLayouts[0], 540, 960, counter)) && agree;
        agree = (!crowded || countFrames(vtest::kLayouts[1], 1080, 1920, counter)) && agree;
    }
    std::printf("\n");
    return agree;
}

void BM_SeedScene(benchmark::State& state) {
    auto s = std::make_unique<Scene>();
    scrollInfo = {2160, 1920, 1080, 1920, 0};
    for (auto _ : state) {
        seedScene(*s);
        benchmark::DoNotOptimize(s->food[0].x);
    }
}

// Takes `--name=value` out of the arguments; true if it was there.
bool takeFlag(int& argc, char** argv, const char* name, std::string& value) {
    std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            value = argv[i] + prefix.size();
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

// Takes `--name` out of the arguments; true if it was there.
bool takeSwitch(int& argc, char** argv, const char* name) {
    std::string word = std::string("--") + name;
    for (int i = 1; i < argc; ++i) {
        if (word == argv[i]) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

// Reads a whole number from low to high; false if the text is anything else.
bool parseCount(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    std::string roundsFlag = "100";
    std::string cpuFlag = "-1";
    std::string names;
    takeFlag(argc, argv, "rounds", roundsFlag);
    takeFlag(argc, argv, "cpu", cpuFlag);
    takeFlag(argc, argv, "layouts", names);
    const bool counting = takeSwitch(argc, argv, "instructions");
    long rounds = 0, cpu = 0;
    if (!parseCount(roundsFlag, 0, 1000000, rounds)) {
        std::fprintf(stderr, "step_benchmark: --rounds takes a count, not '%s'\n",
                     roundsFlag.c_str());
        return 2;
    }
    if (!parseCount(cpuFlag, -1, 4095, cpu)) {
        std::fprintf(stderr, "step_benchmark: --cpu takes a core number, not '%s'\n",
                     cpuFlag.c_str());
        return 2;
    }
    std::string unknown = unknownLayout(names);
    if (!unknown.empty()) {
        std::fprintf(stderr, "step_benchmark: no layout is named %s\n", unknown.c_str());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    if (counting) {
        return runInstructions(names) ? 0 : 1;
    }
    if (rounds > 0 && !runRatios(static_cast<int>(rounds), names, static_cast<int>(cpu))) {
        return 1;
    }
    benchmark::RegisterBenchmark("frame/typical/540x960", runFrames, &vtest::kLayouts[0], 540, 960)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/crowded/1080x1920", runFrames, &vtest::kLayouts[1], 1080,
                                 1920)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("seed", BM_SeedScene)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
