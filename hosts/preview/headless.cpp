#include "hosts/preview/headless.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "hosts/core/play.h"
#include "hosts/preview/png_file.h"
#include "hosts/preview/progress.h"
#include "hosts/preview/readback.h"
#include "hosts/preview/webp_animation.h"
#include "support/headless_context.h"

namespace {

// A plan's animation while its frames come, and the times they are shown at.
struct Reel {
    std::unique_ptr<Animation> animation;  // null: the plan keeps no animation
    FrameTimes times;
};

// The reel of the plan's animation, if it keeps one, on a canvas that holds its largest surface.
Reel reelFor(const Plan& plan) {
    Reel reel;
    if (plan.animation.empty()) {
        return reel;
    }
    const Canvas canvas = canvasOf(plan.calls);
    reel.animation = std::make_unique<Animation>(canvas.width, canvas.height);
    return reel;
}

// Adds the frame, rendered after steps of elapsed seconds since the frame before, to the reel.
// checkBudget has kept the timestamps within an int.
bool addToReel(Reel& reel, const Image& image, double elapsed, std::string& error) {
    return reel.animation->add(image, static_cast<int>(reel.times.add(elapsed)), error);
}

// Writes the reel's animation to path, if it has a frame.
bool writeReel(Reel& reel, const std::string& path, Output& output, std::string& error) {
    if (!reel.animation || reel.times.lastMs < 0) {
        return true;
    }
    return reel.animation->write(output, path, static_cast<int>(reel.times.endMs()), error);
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

// Writes the plan's stills of the frame into dir.
bool writeStills(const Plan& plan, int frame, const Image& image, const std::string& dir,
                 Output& output, std::string& error) {
    for (const Still& s : plan.stills) {
        if (s.frame == frame && !writePng(output, dir + "/" + s.file, image, error)) {
            return false;
        }
    }
    return true;
}

// Keeps what the plan asks of the frame just rendered, width x height pixels: its stills and
// its place in the reel.
bool keepFrame(const Plan& plan, const Playback& playback, int width, int height,
               const std::string& dir, Reel& reel, Output& output, std::string& error) {
    const int frame = playback.renders - 1;
    const bool still = std::any_of(plan.stills.begin(), plan.stills.end(),
                                   [&](const Still& s) { return s.frame == frame; });
    if (!still && !reel.animation) {
        return true;
    }
    const Image image = readImage(width, height);
    return writeStills(plan, frame, image, dir, output, error) &&
           (!reel.animation || addToReel(reel, image, playback.frameSeconds, error));
}

}  // namespace

bool runHeadless(Plan plan, const std::string& dir, TraceRecorder* recorder, Output& output,
                 std::string& error) {
    Reel reel = reelFor(plan);
    Progress progress(plan.label, countRenders(plan.calls));
    std::unique_ptr<HeadlessContext> gl;
    // The playback takes the calls over: a long trace's calls are held once.
    Playback playback;
    playback.calls = std::move(plan.calls);
    int width = 0, height = 0;  // the host's surface
    while (const HostCall* c = playToHostTurn(playback, recorder)) {
        if (c->call == Call::surface) {
            width = c->ints[0];
            height = c->ints[1];
            if (!sizeContext(gl, width, height, error)) {
                return false;
            }
            continue;
        }
        if (!keepFrame(plan, playback, width, height, dir, reel, output, error)) {
            return false;
        }
        progress.update(playback.renders);
    }
    return writeReel(reel, dir + "/" + plan.animation, output, error);
}
