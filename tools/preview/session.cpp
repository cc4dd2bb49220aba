/*
 * Plays a plan's host calls against an offscreen GL context and saves the chosen frames as PNG
 * stills, an animation or both. A first pass over the calls finds the canvas size and the number
 * of renders; a second performs them in order, reading pixels back after a render that is to be
 * kept. Timestamps come from the summed steps, not from real time, which only paces the progress
 * line.
 */
#include "tools/preview/session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "support/headless_context.h"
#include "tools/preview/output.h"

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Progress::Progress(std::string label, int total)
    : label_(std::move(label)), total_(total), start_(secondsNow()), terminal_(isatty(2) != 0) {}

// On a terminal each update redraws the same line after a carriage return, so the line is still
// open here and needs its newline.
Progress::~Progress() {
    if (shown_ && terminal_) {
        std::fputc('\n', stderr);
    }
}

void Progress::update(int done) {
    const double now = secondsNow();
    const bool last = done == total_;
    // Nothing is printed in the first second, not even for the last frame. After that, updates are
    // at least 0.2 s apart on a terminal and 1 s apart elsewhere, except that the last one skips
    // this wait.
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

int countRenders(const std::vector<HostCall>& calls) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [](const HostCall& c) { return c.call == Call::Render; }));
}

namespace {

// Milliseconds of clock, kept within what an animation timestamp can hold.
int milliseconds(double seconds) {
    // The clamp comes before the cast because converting a double that is out of int's range is
    // undefined; 1e9 still fits.
    return static_cast<int>(std::clamp(std::round(seconds * 1000.0), 0.0, 1e9));
}

}  // namespace

// Returns false at the first failure. Stills saved by then stay on disk and in written, while the
// animation file is only written after the last call.
bool runHeadless(const Plan& plan, const std::string& dir, Recorder* recorder,
                 std::vector<std::string>& written, std::string& error) {
    // The animation's canvas holds the largest surface.
    int maxWidth = 0, maxHeight = 0;
    for (const HostCall& c : plan.calls) {
        if (c.call == Call::Surface) {
            maxWidth = std::max(maxWidth, c.ints[0]);
            maxHeight = std::max(maxHeight, c.ints[1]);
        }
    }
    const int renders = countRenders(plan.calls);
    std::unique_ptr<Animation> animation;
    if (!plan.animation.empty()) {
        animation = std::make_unique<Animation>(maxWidth, maxHeight);
    }

    // The pbuffer takes each size the host's surface takes, in the same context: the
    // rasteriser's result can differ in the last bit between framebuffers of different sizes.
    std::unique_ptr<HeadlessContext> gl;
    Progress progress(plan.label, renders);
    int width = 0, height = 0;
    int frame = 0;
    double clock = 0.0;  // the host's time: the sum of the steps so far
    double firstShown = 0.0;
    int lastMs = -1, previousMs = -1;
    for (const HostCall& c : plan.calls) {
        // The context is made or resized before the call is performed. No other call creates one,
        // so a plan needs a surface call ahead of its first call that uses GL.
        if (c.call == Call::Surface) {
            width = c.ints[0];
            height = c.ints[1];
            if (!gl) {
                gl = std::make_unique<HeadlessContext>(width, height);
            } else if (width != gl->width() || height != gl->height()) {
                gl->resize(width, height);
            }
            if (!gl->ok() || gl->width() != width || gl->height() != height) {
                error = "no headless OpenGL ES 2.0 context: " + gl->error();
                return false;
            }
        }
        perform(c, recorder);
        if (c.call == Call::Step) {
            clock += static_cast<double>(c.x);
        }
        if (c.call != Call::Render) {
            continue;
        }
        const bool still = std::any_of(plan.stills.begin(), plan.stills.end(),
                                       [&](const Still& s) { return s.frame == frame; });
        // The pixels are read before the next call can draw over them, and only once even when
        // several stills name this frame.
        if (still || animation) {
            const Frame image = readFrame(width, height);
            for (const Still& s : plan.stills) {
                if (s.frame == frame) {
                    const std::string path = dir + "/" + s.file;
                    if (!writePng(path, image, error)) {
                        return false;
                    }
                    written.push_back(path);
                }
            }
            if (animation) {
                // Steps before the first render, such as a warm-up, are left out of the
                // animation's time, so it starts at 0 ms.
                if (frame == 0) {
                    firstShown = clock;
                }
                // Two renders without a step between them would share a timestamp.
                const int ms = std::max(milliseconds(clock - firstShown), lastMs + 1);
                if (!animation->add(image, ms, error)) {
                    return false;
                }
                // Both of the last two timestamps are kept to work out the end time. Frames at 0,
                // 33 and 67 ms end at 67 + 34 = 101 ms; a lone frame at 0 has no predecessor and
                // ends at 33 ms.
                previousMs = lastMs;
                lastMs = ms;
            }
        }
        ++frame;
        progress.update(frame);
    }
    if (animation && lastMs >= 0) {
        // The last frame lasts as long as the one before it.
        const int end = lastMs + (previousMs >= 0 ? lastMs - previousMs : 33);
        const std::string path = dir + "/" + plan.animation;
        if (!animation->write(path, end, error)) {
            return false;
        }
        written.push_back(path);
    }
    return true;
}
