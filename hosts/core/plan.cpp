#include "hosts/core/plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hosts/core/script.h"

int countRenders(const std::vector<HostCall>& calls) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [](const HostCall& c) { return c.call == Call::render; }));
}

long long FrameTimes::add(double elapsed) {
    long long ms = 0;
    if (lastMs >= 0) {
        const double exact = elapsed * 1000.0 + carriedMs;
        const double rounded = std::round(exact);
        const double length = std::clamp(rounded, 1.0, static_cast<double>(kMaxFrameMs));
        carriedMs = length == rounded ? exact - rounded : 0.0;
        ms = lastMs + static_cast<long long>(length);
    }
    previousMs = lastMs;
    lastMs = ms;
    return ms;
}

long long FrameTimes::endMs() const {
    // previousMs is still -1 after a single frame. Before any frame this would give 32, so
    // checkBudget tests lastMs first.
    return lastMs + (previousMs >= 0 ? lastMs - previousMs : 33);
}

Canvas canvasOf(const std::vector<HostCall>& calls) {
    Canvas canvas;
    for (const HostCall& c : calls) {
        if (c.call == Call::surface) {
            canvas.width = std::max(canvas.width, c.ints[0]);
            canvas.height = std::max(canvas.height, c.ints[1]);
        }
    }
    return canvas;
}

bool checkBudget(const std::vector<Plan>& plans, std::string& error) {
    long long frames = 0, pixels = 0;
    for (const Plan& plan : plans) {
        const Canvas canvas = plan.animation.empty() ? Canvas() : canvasOf(plan.calls);
        long long surface = 0;
        double elapsed = 0.0;
        FrameTimes times;
        for (const HostCall& c : plan.calls) {
            if (c.call == Call::surface) {
                surface = static_cast<long long>(c.ints[0]) * c.ints[1];
            } else if (c.call == Call::step) {
                elapsed += static_cast<double>(c.floats[0]);
            } else if (c.call == Call::render) {
                ++frames;
                pixels += std::max(surface, static_cast<long long>(canvas.width) * canvas.height);
                times.add(elapsed);
                elapsed = 0.0;
            }
        }
        if (!plan.animation.empty() && times.lastMs >= 0 && times.endMs() > kMaxAnimationMs) {
            error = "the " + plan.label + " animation would last " +
                    std::to_string(times.endMs() / 3600000) + " hours, longer than the " +
                    std::to_string(kMaxAnimationMs / 3600000) +
                    " hours (2^31 - 1 ms) an animation may last";
            return false;
        }
    }
    if (frames > kMaxFrames) {
        error = "the run would render " + std::to_string(frames) + " frames, more than the " +
                std::to_string(kMaxFrames) + " a run may render";
        return false;
    }
    if (pixels > kMaxPixels) {
        error = "the run would render " + std::to_string(pixels) +
                " pixels (frames x surface, or the animation's canvas), more than the " +
                std::to_string(kMaxPixels) + " (2^32) a run may render";
        return false;
    }
    return true;
}

Plan previewPlan(const Options& o) {
    Plan plan;
    plan.label = "pond";
    plan.calls = scriptCalls(scriptFor(o));
    // The last frame: 8 s at 30 fps makes 240 renders, so the index is 239. scriptCalls makes at
    // least one frame, so it is never -1 here.
    plan.stills = {{countRenders(plan.calls) - 1, "pond.png"}};
    plan.animation = "pond.webp";
    return plan;
}

std::vector<Plan> storePlans(const Options& o) {
    std::vector<Plan> plans;

    // Phone screenshots, 1080 x 1920: fresh bursts on the first page, the last page, a drag,
    // and the final frame.
    Script phone = showScript(o, 1080, 1920, 8.0);
    phone.shots = {0.13 * phone.seconds, 0.5 * phone.seconds, 0.83 * phone.seconds, phone.seconds};
    Plan screenshots;
    screenshots.label = "screenshots";
    screenshots.calls = scriptCalls(phone);
    // Counts renders, not shots, since shots that fall in the same frame render it once: at 1 fps
    // those at 6.64 s and 8 s both land in frame 7.
    for (int i = 0; i < countRenders(screenshots.calls); ++i) {
        screenshots.stills.push_back({i, "screenshot-" + std::to_string(i + 1) + ".png"});
    }
    plans.push_back(screenshots);

    // The feature graphic, 1024 x 500, framed on the pond: a landscape surface over a world
    // two surfaces wide, a touch in the middle shortly before the shot.
    Script wide = showScript(o, 1024, 500, 3.0);
    wide.swipe = false;
    wide.motions.clear();
    wide.touches = {{300.0f, 260.0f, 0.5}, {700.0f, 230.0f, 2.3}};
    wide.shots = {wide.seconds};
    Plan feature;
    feature.label = "feature graphic";
    feature.calls = scriptCalls(wide);
    // The single shot leaves one render among all the steps, hence index 0.
    feature.stills = {{0, "feature-graphic.png"}};
    plans.push_back(feature);

    // A short animation at phone proportions.
    Script show = showScript(o, 540, 960, o.secondsGiven ? o.seconds : 6.0);
    Plan animation;
    animation.label = "animation";
    animation.calls = scriptCalls(show);
    animation.animation = "animation.webp";
    plans.push_back(animation);
    return plans;
}

Plan replayPlan(std::vector<HostCall> calls) {
    Plan plan;
    plan.label = "replay";
    plan.calls = std::move(calls);
    // Counts plan.calls because calls has been moved from. Needs at least one render, which
    // replayPlanOf checks beforehand.
    plan.stills = {{countRenders(plan.calls) - 1, "pond.png"}};
    plan.animation = "pond.webp";
    return plan;
}

std::vector<Plan> headlessPlans(const Options& o) {
    if (!o.store.empty()) {
        return storePlans(o);
    }
    if (o.window) {
        return {};
    }
    return {previewPlan(o)};
}

bool replayPlanOf(const std::string& name, std::istream& trace, Plan& plan, std::string& error) {
    std::vector<HostCall> calls;
    if (!readTrace(trace, calls, error)) {
        error = name + ":" + error;
        return false;
    }
    return replayPlanOfCalls(name, std::move(calls), plan, error);
}

bool replayPlanOfCalls(const std::string& name, std::vector<HostCall> calls, Plan& plan,
                       std::string& error) {
    if (countRenders(calls) == 0) {
        error = name + ": the trace renders no frame";
        return false;
    }
    const long long renderers = std::count_if(
        calls.begin(), calls.end(), [](const HostCall& c) { return c.call == Call::initRenderer; });
    if (renderers > kMaxRenderers) {
        error = name + ": the trace calls initRenderer " + std::to_string(renderers) +
                " times, more than the " + std::to_string(kMaxRenderers) + " a trace may";
        return false;
    }
    plan = replayPlan(std::move(calls));
    return true;
}
