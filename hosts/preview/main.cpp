// vantoquell-preview: the desktop host of the pond wallpaper. It plays the wallpaper service's
// part through the library's JNI entry points, headless (pictures, store assets, replays of
// traces) or in a window.
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "hosts/core/options.h"
#include "hosts/core/plan.h"
#include "hosts/core/trace.h"
#include "hosts/preview/files.h"
#include "hosts/preview/headless.h"
#include "hosts/preview/progress.h"
#include "hosts/preview/window.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRunError = 1;

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "vantoquell-preview: %s\n", message.c_str());
    return code;
}

// The headless runs of the options: the trace's replay, the store assets, the default run, or
// none for a window. A trace that cannot be read or is malformed is reported here, before
// anything is rendered or written.
bool planRuns(const Options& options, std::vector<Plan>& plans, std::string& error) {
    if (options.replay.empty()) {
        plans = headlessPlans(options);
        return true;
    }
    std::ifstream trace;
    Plan replay;
    if (!openToRead(options.replay, trace, error) ||
        !replayPlanOf(options.replay, trace, replay, error)) {
        return false;
    }
    plans.push_back(std::move(replay));
    return true;
}

// Every file the run would write: the plans' stills and animations, the window's still and the
// trace.
std::vector<std::string> destinationsOf(const Options& options, const std::vector<Plan>& plans,
                                        const std::string& dir) {
    std::vector<std::string> paths;
    for (const Plan& plan : plans) {
        for (const Still& still : plan.stills) {
            paths.push_back(dir + "/" + still.file);
        }
        if (!plan.animation.empty()) {
            paths.push_back(dir + "/" + plan.animation);
        }
    }
    if (options.window && options.outGiven) {
        paths.push_back(options.out + "/pond.png");
    }
    if (!options.record.empty()) {
        paths.push_back(options.record);
    }
    return paths;
}

// Makes the folders the run writes into, so that one it cannot write to is reported before
// anything is rendered.
bool prepareFolders(const Options& options, const std::string& dir, std::string& error) {
    if (!options.record.empty() && !prepareDirectory(folderOf(options.record), error)) {
        return false;
    }
    return (options.window && !options.outGiven) || prepareDirectory(dir, error);
}

// Runs the window, if asked for, then the plans, writing their files into dir and the trace, if
// one is recorded. The files are put in place together at the end, once all are written: a run
// that fails leaves none of them.
bool run(const Options& options, std::vector<Plan> plans, const std::string& dir, Output& output,
         std::string& error) {
    TraceRecorder recorder;
    TraceRecorder* recording = options.record.empty() ? nullptr : &recorder;
    if (options.window && !runWindow(options, recording, output, error)) {
        return false;
    }
    for (Plan& plan : plans) {
        if (!runHeadless(std::move(plan), dir, recording, output, error)) {
            return false;
        }
    }
    return (recording == nullptr || output.write(options.record, recorder.text(), error)) &&
           output.commit(error);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        return fail(kUsageError, error + "\n(see vantoquell-preview --help)");
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    std::vector<Plan> plans;
    const std::string dir = options.store.empty() ? options.out : options.store;
    if (!planRuns(options, plans, error) || !checkBudget(plans, error) ||
        !checkDestinations(destinationsOf(options, plans, dir), error) ||
        !prepareFolders(options, dir, error)) {
        return fail(kUsageError, error);
    }
    // Past a file size limit a write fails with EFBIG, reported and cleaned up as any write
    // error, instead of the signal ending the run with its temporary files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    Output::removeTemporariesOnSignals();
    Output output;
    const double start = secondsNow();
    if (!run(options, std::move(plans), dir, output, error)) {
        return fail(kRunError, error);
    }
    std::fprintf(stderr, "vantoquell-preview: done in %.1f s, wrote:\n", secondsNow() - start);
    for (const std::string& path : output.paths()) {
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
