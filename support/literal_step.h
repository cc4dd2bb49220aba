// An independent restatement, on purpose, of the library's interaction pass: it finds each
// microbe's partners by its own search and shares only the per-pair rules (separateMicrobe,
// seekFood, avoidTouchPoint), so a fault in the library's search shows as a difference. It is the
// pass at its plainest: every live microbe scans every higher microbe slot, all 600 food slots
// and all 15 touch points. The library finds the same partners through grids; this scan is kept,
// never optimised, as the reference the tests and the benchmarks hold it against.
#pragma once

#include <vector>

#include "simulation/scene.h"
#include "simulation/world.h"

// A step with it in place of the library's pass: stepSceneWith or stepWorldWith
// (simulation/step.h) given literalInteractMicrobes.
void literalInteractMicrobes(Scene& scene, const StepContext& context);

// One meeting of the literal scan, as microbe i meets its partner j: a separation pair (both
// pushed), food slot j, or touch point j.
struct Meeting {
    enum Kind : unsigned char { kPair, kFood, kTouch } kind;
    short i, j;
};

// literalInteractMicrobes, appending each meeting to `meetings` as it is made.
void literalInteractMicrobesRecorded(Scene& scene, const StepContext& context,
                                     std::vector<Meeting>& meetings);

// Makes the meetings again, in their order, with no search: what any pass that finds the
// literal scan's partners costs at least. From the scene they were recorded on, the result is
// the literal scan's.
void replayMeetings(Scene& scene, const StepContext& context, const std::vector<Meeting>& meetings);
