// vantoquell-preview: the desktop host of the pond wallpaper. It plays the wallpaper service's
// part through the library's JNI entry points, headless (pictures, store assets, replays of
// traces) or in a window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/preview/host.h"
#include "tools/preview/options.h"
#include "tools/preview/output.h"
#include "tools/preview/script.h"
#include "tools/preview/session.h"
#include "tools/preview/trace.h"
#include "tools/preview/window.h"

namespace {

// The exit code tells when a run failed: 2 for what is found before it starts, such as bad
// options, a bad trace or an unwritable folder, and 1 for what goes wrong afterwards.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

// Hands the code back so that main can report and return in one statement.
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "vantoquell-preview: %s\n", message.c_str());
    return code;
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // An empty file gives empty text and still counts as read; it is up to the caller to refuse
    // it.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// The folder a file path lies in, "." for a bare name.
std::string folderOf(const std::string& path) {
    // For example, "out/run.txt" gives "out", while "run.txt" has an empty parent and gives ".",
    // which can be passed on as a folder.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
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
    // A replay takes precedence over store assets, and both over the plain preview. A window run
    // with neither leaves plans empty, so the headless loop below does nothing.
    if (!options.replay.empty()) {
        std::string text;
        std::vector<HostCall> calls;
        if (!readFile(options.replay, text, error)) {
            return fail(kUsageError, error);
        }
        if (!parseTrace(text, calls, error)) {
            return fail(kUsageError, options.replay + ":" + error);
        }
        if (countRenders(calls) == 0) {
            return fail(kUsageError, options.replay + ": the trace renders no frame");
        }
        plans.push_back(replayPlan(std::move(calls)));
    } else if (!options.store.empty()) {
        plans = storePlans(options);
    } else if (!options.window) {
        plans.push_back(previewPlan(options));
    }
    // The trace is written after the whole run, so its folder is tested now; otherwise a long run
    // could end with nowhere to put it.
    if (!options.record.empty() && !prepareDirectory(folderOf(options.record), error)) {
        return fail(kUsageError, error);
    }
    const std::string dir = options.store.empty() ? options.out : options.store;
    // A window run without an explicit output folder skips this check, so the default folder is
    // not created here.
    if ((!options.window || options.outGiven) && !prepareDirectory(dir, error)) {
        return fail(kUsageError, error);
    }

    Recorder recorder;
    // A null recorder is how the run is told not to record.
    Recorder* recording = options.record.empty() ? nullptr : &recorder;
    std::vector<std::string> written;
    const double start = secondsNow();
    if (options.window) {
        if (!runWindow(options, recording, written, error)) {
            return fail(kRunError, error);
        }
    }
    // The first failing plan ends the program. Files finished by earlier plans stay on disk, but
    // their paths are not printed.
    for (const Plan& plan : plans) {
        if (!runHeadless(plan, dir, recording, written, error)) {
            return fail(kRunError, error);
        }
    }
    // One recorder serves the window and all plans, so the trace is complete only here, and a
    // failed run writes none.
    if (recording != nullptr) {
        if (!writeFileAtomically(options.record, recorder.text(), error)) {
            return fail(kRunError, error);
        }
        written.push_back(options.record);
    }
    // The summary goes to stderr and the paths to stdout, so a script can read the paths alone.
    std::fprintf(stderr, "vantoquell-preview: done in %.1f s, wrote:\n", secondsNow() - start);
    for (const std::string& path : written) {
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
