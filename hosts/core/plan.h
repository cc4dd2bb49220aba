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

// When an animation shows its frames, in ms after the first. Each frame lasts as long as the
// steps between its render and the next one, rounded to the ms with what earlier roundings left
// carried on (so that frames of 1/30 s last 33 or 34 ms, as the host's clock goes); two renders
// without a step between them are 1 ms apart. A frame longer than the format allows
// (kMaxFrameMs) is cut to that length, and the frames after it keep their own lengths.
struct FrameTimes {
    double carriedMs = 0.0;  // what rounding left of the frames so far, within half a ms
    long long lastMs = -1, previousMs = -1;

    // The timestamp of the next frame, rendered after steps of elapsed seconds in all since the
    // frame before it (the steps before the first frame do not count).
    long long add(double elapsed);
    // When the last frame ends: it lasts as long as the one before it (33 ms when it is alone).
    long long endMs() const;
};

// The canvas of an animation of the calls' frames: as wide and as tall as their largest
// surfaces, each frame at its top left.
struct Canvas {
    int width = 0, height = 0;
};
Canvas canvasOf(const std::vector<HostCall>& calls);

// Checks what the runs would render against the limits of headless runs (limits.h): frames and
// pixels in all (each frame counting its surface, or the canvas of the plan's animation, which
// every frame is encoded on), and how long each animation lasts. False with error set to what is
// over which limit, before anything is rendered.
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

// The replay of the calls read from the trace of that name (a trace read in slices): false with
// error set as replayPlanOf sets it when they render no frame or make too many renderers.
bool replayPlanOfCalls(const std::string& name, std::vector<HostCall> calls, Plan& plan,
                       std::string& error);
