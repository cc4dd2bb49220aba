// The process globals that the simulation reads, defined here so that the simulation links on
// its own (its tests and benchmarks link no other layer): the host's scroll info, which the
// bridge stores on setScrollInfo; the clock, which only resetClock and advanceClock
// (simulation/clock.h) write; and the bounds and view transform that each step derives from the
// scroll info. Nothing runs when the library is loaded: they start as below.
#include "simulation/world.h"

#include "simulation/clock.h"

// The host reaches these two as data symbols of the shared library, so they keep default
// visibility under -fvisibility=hidden; bridge/exports.map decides that they are exported.
__attribute__((visibility("default"))) ScrollInfo scrollInfo = {0, 0, 0, 0, 0};
__attribute__((visibility("default"))) float t = 0.0f;

// This start value is part of the library's contract, although each step sets right and top
// before anything reads them.
WorldBounds worldBounds = {0.0f, 800.0f, 1440.0f, 0.0f};
ViewTransform viewTransform = {0.0f, 0.0f, 0.0f, 0.0f};

StepContext stepContextOf(const ScrollInfo& info, float now, double shift) {
    const float viewWidth = static_cast<float>(info.viewWidth);
    const float q = static_cast<float>(info.viewOffsetX) / viewWidth;
    const WorldBounds bounds = {0.0f, static_cast<float>(info.worldHeight),
                                static_cast<float>(info.worldWidth), 0.0f};
    const ViewTransform view = {2.0f / viewWidth, 2.0f / static_cast<float>(info.viewHeight),
                                q + q - 1.0f, -1.0f};
    return {now, shift, bounds, view};
}
