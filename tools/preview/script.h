// The scripted headless runs: the calls a wallpaper service would make for a given surface,
// world, length and set of touches, and the plans that keep their frames.
#pragma once

#include <vector>

#include "tools/preview/options.h"
#include "tools/preview/session.h"

struct Script {
    int width, height;  // the GL surface
    int worldWidth, worldHeight;
    int fps;
    long seed;
    double warmup;                    // seconds stepped with feeding touches, not drawn
    double seconds;                   // seconds of frames
    std::vector<TimedTouch> touches;  // surface pixels
    std::vector<TimedTouch> motions;  // surface pixels
    bool swipe;                       // slide to the last page and back
    std::vector<double> shots;        // when not empty, only frames at these times are drawn
};

// The script of the options' headless run; without --touch and --swipe, the show.
Script scriptFor(const Options& options);

// The show that presents the wallpaper: the view slides to the last page and back, four
// touches scatter food and push the microbes away, a drag stirs them.
Script showScript(const Options& options, int width, int height, double seconds);

std::vector<HostCall> scriptCalls(const Script& script);

// Appends the warm-up of a new scene: seconds of steps at fps, with feeding touches spread over
// the world (on the first page, viewOffsetX 0).
void appendWarmup(std::vector<HostCall>& calls, int worldWidth, int worldHeight, int height,
                  int fps, double seconds);

// The default run: pond.png of the last frame, pond.webp of all of them.
Plan previewPlan(const Options& options);

// The Play listing assets: phone screenshots, a feature graphic, an animation.
std::vector<Plan> storePlans(const Options& options);

// A recorded trace: pond.png of its last frame, pond.webp of all of them.
Plan replayPlan(std::vector<HostCall> calls);
