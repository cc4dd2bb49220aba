/*
 * Prints throttled progress to stderr, rewriting one line on a terminal and adding lines
 * elsewhere.
 */
#include "hosts/preview/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Progress::Progress(std::string label, int total)
    : label_(std::move(label)), total_(total), start_(secondsNow()), terminal_(isatty(2) != 0) {}

Progress::~Progress() {
    // The rewritten line has no newline of its own, so this ends it.
    if (shown_ && terminal_) {
        std::fputc('\n', stderr);
    }
}

void Progress::update(int done) {
    const double now = secondsNow();
    const bool last = done == total_;
    // The first second stays silent even for the last step; later the last step skips the wait
    // between prints.
    if (now - start_ < 1.0 || (!last && now - lastShown_ < (terminal_ ? 0.2 : 1.0))) {
        return;
    }
    lastShown_ = now;
    shown_ = true;
    std::fprintf(stderr, "%s%s: frame %d of %d (%d%%), %.1f s%s", terminal_ ? "\r" : "",
                 label_.c_str(), done, total_, total_ > 0 ? 100 * done / total_ : 100, now - start_,
                 terminal_ ? "" : "\n");
    std::fflush(stderr);
}
