#include "hosts/preview/headless.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "hosts/core/play.h"
#include "hosts/preview/png_file.h"
#include "hosts/preview/progress.h"
#include "hosts/preview/readback.h"
#include "hosts/preview/webp_animation.h"
#include "support/headless_context.h"

namespace {

// Milliseconds of clock, kept within what an animation timestamp can hold.
int milliseconds(double seconds) {
    return static_cast<int>(std::clamp(std::round(seconds * 1000.0), 0.0, 1e9));
}

// A plan's animation while its frames come, and the times they are shown at.
struct Reel {
    std::unique_ptr<Animation> animation;  // null: the plan keeps no animation
    double firstShown = 0.0;               // the host's time at the first frame, seconds
    int lastMs = -1, previousMs = -1;      // the timestamps of the last two frames added
};

// The reel of the plan's animation, if it keeps one, on a canvas that holds its largest surface.
Reel reelFor(const Plan& plan) {
    Reel reel;
    if (plan.animation.empty()) {
        return reel;
    }
    int maxWidth = 0, maxHeight = 0;
    for (const HostCall& c : plan.calls) {
        if (c.call == Call::Surface) {
            maxWidth = std::max(maxWidth, c.ints[0]);
            maxHeight = std::max(maxHeight, c.ints[1]);
        }
    }
    reel.animation = std::make_unique<Animation>(maxWidth, maxHeight);
    return reel;
}

// Adds the frame (counted from 0), shown at the host's time seconds, to the reel.
bool addToReel(Reel& reel, const Image& image, int frame, double seconds, std::string& error) {
    if (frame == 0) {
        reel.firstShown = seconds;
    }
    // Two renders without a step between them would share a timestamp.
    const int ms = std::max(milliseconds(seconds - reel.firstShown), reel.lastMs + 1);
    if (!reel.animation->add(image, ms, error)) {
        return false;
    }
    reel.previousMs = reel.lastMs;
    reel.lastMs = ms;
    return true;
}

// Writes the reel's animation to path, if it has a frame, and appends path to written.
bool writeReel(Reel& reel, const std::string& path, std::vector<std::string>& written,
               std::string& error) {
    if (!reel.animation || reel.lastMs < 0) {
        return true;
    }
    // The last frame lasts as long as the one before it.
    const int end = reel.lastMs + (reel.previousMs >= 0 ? reel.lastMs - reel.previousMs : 33);
    if (!reel.animation->write(path, end, error)) {
        return false;
    }
    written.push_back(path);
    return true;
}

// Makes the context current at width x height: the pbuffer takes each size the host's surface
// takes, in the same context, since the rasteriser's result can differ in the last bit between
// framebuffers of different sizes.
bool sizeContext(std::unique_ptr<HeadlessContext>& gl, int width, int height, std::string& error) {
    if (!gl) {
        gl = std::make_unique<HeadlessContext>(width, height);
    } else if (width != gl->width() || height != gl->height()) {
        gl->resize(width, height);
    }
    if (!gl->ok() || gl->width() != width || gl->height() != height) {
        error = "no headless OpenGL ES 2.0 context: " + gl->error();
        return false;
    }
    return true;
}

// Writes the plan's stills of the frame into dir and appends their paths to written.
bool writeStills(const Plan& plan, int frame, const Image& image, const std::string& dir,
                 std::vector<std::string>& written, std::string& error) {
    for (const Still& s : plan.stills) {
        if (s.frame == frame) {
            const std::string path = dir + "/" + s.file;
            if (!writePng(path, image, error)) {
                return false;
            }
            written.push_back(path);
        }
    }
    return true;
}

// Keeps what the plan asks of the frame just rendered, width x height pixels: its stills and
// its place in the reel.
bool keepFrame(const Plan& plan, const Playback& playback, int width, int height,
               const std::string& dir, Reel& reel, std::vector<std::string>& written,
               std::string& error) {
    const int frame = playback.renders - 1;
    const bool still = std::any_of(plan.stills.begin(), plan.stills.end(),
                                   [&](const Still& s) { return s.frame == frame; });
    if (!still && !reel.animation) {
        return true;
    }
    const Image image = readImage(width, height);
    return writeStills(plan, frame, image, dir, written, error) &&
           (!reel.animation || addToReel(reel, image, frame, playback.steppedSeconds, error));
}

}  // namespace

bool runHeadless(const Plan& plan, const std::string& dir, TraceRecorder* recorder,
                 std::vector<std::string>& written, std::string& error) {
    Reel reel = reelFor(plan);
    std::unique_ptr<HeadlessContext> gl;
    Playback playback;
    playback.calls = plan.calls;
    Progress progress(plan.label, countRenders(plan.calls));
    int width = 0, height = 0;  // the host's surface
    while (const HostCall* c = playToHostTurn(playback, recorder)) {
        if (c->call == Call::Surface) {
            width = c->ints[0];
            height = c->ints[1];
            if (!sizeContext(gl, width, height, error)) {
                return false;
            }
            continue;
        }
        if (!keepFrame(plan, playback, width, height, dir, reel, written, error)) {
            return false;
        }
        progress.update(playback.renders);
    }
    return writeReel(reel, dir + "/" + plan.animation, written, error);
}
