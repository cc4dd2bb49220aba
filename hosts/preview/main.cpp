// vantoquell-preview: the desktop host of the pond wallpaper. It plays the wallpaper service's
// part through the library's JNI entry points, headless (pictures, store assets, replays of
// traces) or in a window.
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
    std::string text;
    Plan replay;
    if (!readFileOrError(options.replay, text, error) ||
        !replayPlanOf(options.replay, text, replay, error)) {
        return false;
    }
    plans.push_back(std::move(replay));
    return true;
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
// one is recorded; appends the paths written to written.
bool run(const Options& options, const std::vector<Plan>& plans, const std::string& dir,
         std::vector<std::string>& written, std::string& error) {
    TraceRecorder recorder;
    TraceRecorder* recording = options.record.empty() ? nullptr : &recorder;
    if (options.window && !runWindow(options, recording, written, error)) {
        return false;
    }
    for (const Plan& plan : plans) {
        if (!runHeadless(plan, dir, recording, written, error)) {
            return false;
        }
    }
    if (recording == nullptr) {
        return true;
    }
    if (!writeFileAtomically(options.record, recorder.text(), error)) {
        return false;
    }
    written.push_back(options.record);
    return true;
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
    if (!planRuns(options, plans, error) || !prepareFolders(options, dir, error)) {
        return fail(kUsageError, error);
    }
    std::vector<std::string> written;
    const double start = secondsNow();
    if (!run(options, plans, dir, written, error)) {
        return fail(kRunError, error);
    }
    std::fprintf(stderr, "vantoquell-preview: done in %.1f s, wrote:\n", secondsNow() - start);
    for (const std::string& path : written) {
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
