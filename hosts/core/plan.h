// What a headless run does and keeps: the calls it performs and the files it makes of the
// frames they render.
#pragma once

#include <string>
#include <vector>

#include "hosts/core/limits.h"
#include "hosts/core/options.h"
#include "hosts/core/trace.h"

// A still to keep: the frame of the given render call (counted from 0), saved as a PNG.
struct Still {
    int frame;
    std::string file;
};

// A headless run: the calls in the order the host makes them and what to keep of the frames.
struct Plan {
    std::string label;  // names the work in the progress line
    std::vector<HostCall> calls;
    std::vector<Still> stills;
    std::string animation;  // file name for an animation of every rendered frame; empty: none
};

// When an animation shows its frames, in ms after the first, from the host's time at each
// render. Two renders without a step between them are 1 ms apart. A frame longer than the format
// allows (kMaxFrameMs) is cut to that length, and the frames after it come earlier by the cut.
struct FrameTimes {
    double firstSeconds = 0.0;  // the host's time at the first frame
    double cutMs = 0.0;         // cut from frames that were too long, in all
    long long lastMs = -1, previousMs = -1;

    // The timestamp of the next frame, rendered at the host's time seconds.
    long long add(double seconds);
    // When the last frame ends: it lasts as long as the one before it (33 ms when it is alone).
    long long endMs() const;
};

// Checks what the runs would render against the limits of headless runs (limits.h): frames and
// pixels in all, and how long each animation lasts. False with error set to what is over which
// limit, before anything is rendered.
bool checkBudget(const std::vector<Plan>& plans, std::string& error);

// The number of render calls in calls.
int countRenders(const std::vector<HostCall>& calls);

// The default run: pond.png of the last frame, pond.webp of all of them.
Plan previewPlan(const Options& options);

// The Play listing assets: phone screenshots, a feature graphic, an animation.
std::vector<Plan> storePlans(const Options& options);

// The headless runs of options that replay no trace: the store assets, the default run, or
// none for a window.
std::vector<Plan> headlessPlans(const Options& options);

// A recorded trace: pond.png of its last frame, pond.webp of all of them.
Plan replayPlan(std::vector<HostCall> calls);

// The replay of the trace read from the file name. A malformed trace, or one that renders no
// frame, gives false with error set to "NAME:LINE: what is wrong" or "NAME: what is wrong".
bool replayPlanOf(const std::string& name, std::istream& trace, Plan& plan, std::string& error);
