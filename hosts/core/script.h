// The scripted runs: the calls a wallpaper service would make for a given surface, world,
// length and set of touches, and the warm-up that makes a new pond busy.
#pragma once

#include <vector>

#include "hosts/core/options.h"
#include "hosts/core/trace.h"

struct Script {
    int width, height;  // the GL surface
    int worldWidth, worldHeight;
    int fps;
    long seed;
    double warmup;                      // seconds stepped with feeding touches, not drawn
    double seconds;                     // seconds of frames
    std::vector<TimedPointer> touches;  // surface pixels
    std::vector<TimedPointer> motions;  // surface pixels
    bool swipe;                         // slide to the last page and back
    std::vector<double> shots;          // when not empty, only frames at these times are drawn
};

// The script of the options' headless run; without --touch and --swipe, the show.
Script scriptFor(const Options& options);

// The show that presents the wallpaper: the view slides to the last page and back, four
// touches scatter food and push the microbes away, a drag stirs them.
Script showScript(const Options& options, int width, int height, double seconds);

// The calls of the script's run, from seeding lrand48 to clearScene: the start, then a step a
// frame, each followed by a render unless only the shots are drawn.
std::vector<HostCall> scriptCalls(const Script& script);

// The calls that start the pond on a new surface, as a wallpaper service starts it once its
// surface exists: seed lrand48, size the surface, pass the scroll info on the first page, make the
// scene and the renderer, then warm the scene up (appendWarmup).
std::vector<HostCall> startCalls(long seed, int width, int height, int worldWidth, int worldHeight,
                                 int fps, double warmup);

// Appends the warm-up of a new scene: seconds of steps at fps, with feeding touches spread over
// the world (on the first page, viewOffsetX 0).
void appendWarmup(std::vector<HostCall>& calls, int worldWidth, int worldHeight, int height,
                  int fps, double seconds);

// The warm-up's i-th feeding touch (from 0), for a world worldWidth wide on a surface height
// pixels high.
HostCall warmupTouch(long i, int worldWidth, int height);
