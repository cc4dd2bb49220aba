// vantoquell-preview: the desktop host of the pond wallpaper. It plays the wallpaper service's
// part through the library's JNI entry points, headless (pictures, store assets, replays of
// traces) or in a window.
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    switch (parseOptions(argc, argv, options, error)) {
        case ParseResult::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case ParseResult::Error:
            return fail(kUsageError, error + "\n(see vantoquell-preview --help)");
        case ParseResult::Run:
            break;
    }

    // Everything that can be checked before the run is: a bad trace or an unwritable folder
    // is reported before anything is rendered or written.
    std::vector<Plan> plans;
    if (!options.replay.empty()) {
        std::ifstream trace;
        Plan replay;
        if (!openToRead(options.replay, trace, error) ||
            !replayPlanOf(options.replay, trace, replay, error)) {
            return fail(kUsageError, error);
        }
        plans.push_back(std::move(replay));
    } else {
        plans = headlessPlans(options);
    }
    if (!options.record.empty() && !prepareDirectory(folderOf(options.record), error)) {
        return fail(kUsageError, error);
    }
    const std::string dir = options.store.empty() ? options.out : options.store;
    if ((!options.window || options.outGiven) && !prepareDirectory(dir, error)) {
        return fail(kUsageError, error);
    }

    TraceRecorder recorder;
    TraceRecorder* recording = options.record.empty() ? nullptr : &recorder;
    std::vector<std::string> written;
    const double start = secondsNow();
    if (options.window && !runWindow(options, recording, written, error)) {
        return fail(kRunError, error);
    }
    for (const Plan& plan : plans) {
        if (!runHeadless(plan, dir, recording, written, error)) {
            return fail(kRunError, error);
        }
    }
    if (recording != nullptr) {
        if (!writeFileAtomically(options.record, recorder.text(), error)) {
            return fail(kRunError, error);
        }
        written.push_back(options.record);
    }
    std::fprintf(stderr, "vantoquell-preview: done in %.1f s, wrote:\n", secondsNow() - start);
    for (const std::string& path : written) {
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
