#include "hosts/core/plan.h"

#include <algorithm>

#include "hosts/core/script.h"

int countRenders(const std::vector<HostCall>& calls) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [](const HostCall& c) { return c.call == Call::Render; }));
}

Plan previewPlan(const Options& o) {
    Plan plan;
    plan.label = "pond";
    plan.calls = scriptCalls(scriptFor(o));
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
    if (countRenders(calls) == 0) {
        error = name + ": the trace renders no frame";
        return false;
    }
    plan = replayPlan(std::move(calls));
    return true;
}
