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

}  // namespace

bool runHeadless(const Plan& plan, const std::string& dir, TraceRecorder* recorder,
                 std::vector<std::string>& written, std::string& error) {
    // The animation's canvas holds the largest surface.
    int maxWidth = 0, maxHeight = 0;
    for (const HostCall& c : plan.calls) {
        if (c.call == Call::Surface) {
            maxWidth = std::max(maxWidth, c.ints[0]);
            maxHeight = std::max(maxHeight, c.ints[1]);
        }
    }
    std::unique_ptr<Animation> animation;
    if (!plan.animation.empty()) {
        animation = std::make_unique<Animation>(maxWidth, maxHeight);
    }

    // The pbuffer takes each size the host's surface takes, in the same context: the
    // rasteriser's result can differ in the last bit between framebuffers of different sizes.
    std::unique_ptr<HeadlessContext> gl;
    Playback playback;
    playback.calls = plan.calls;
    Progress progress(plan.label, countRenders(plan.calls));
    int width = 0, height = 0;
    double firstShown = 0.0;
    int lastMs = -1, previousMs = -1;
    while (const HostCall* c = playToHostTurn(playback, recorder)) {
        if (c->call == Call::Surface) {
            width = c->ints[0];
            height = c->ints[1];
            if (!gl) {
                gl = std::make_unique<HeadlessContext>(width, height);
            } else if (width != gl->width() || height != gl->height()) {
                gl->resize(width, height);
            }
            if (!gl->ok() || gl->width() != width || gl->height() != height) {
                error = "no headless OpenGL ES 2.0 context: " + gl->error();
                return false;
            }
            continue;
        }
        const int frame = playback.renders - 1;
        const bool still = std::any_of(plan.stills.begin(), plan.stills.end(),
                                       [&](const Still& s) { return s.frame == frame; });
        if (still || animation) {
            const Image image = readImage(width, height);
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
                if (frame == 0) {
                    firstShown = playback.clock;
                }
                // Two renders without a step between them would share a timestamp.
                const int ms = std::max(milliseconds(playback.clock - firstShown), lastMs + 1);
                if (!animation->add(image, ms, error)) {
                    return false;
                }
                previousMs = lastMs;
                lastMs = ms;
            }
        }
        progress.update(playback.renders);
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
