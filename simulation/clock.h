// Keeping the 32-bit clock t fine-grained for weeks of frames.
//
// t only grows by dt. Left alone, a float clock loses resolution as it grows until t + dt == t
// (after 2^19 s at 60 Hz): then food stops spawning, touch points never expire and the pond
// starves. Once t passes kClockBound, the clock and every clock time stored in the scene are
// moved back together by a whole number of kClockPeriod. The period is a whole multiple of
// 200*pi s, which every periodic use of the clock divides (wander, drift wobble, food flicker,
// mote drift), so nothing on screen jumps.
#pragma once

#include "simulation/scene.h"

constexpr float kClockBound = 4096.0f;
constexpr double kClockPeriod = 6 * 200 * 3.14159265358979323846;

// Moves t, and the clock times of scene (when not null), back below kClockBound when t is past
// it. A clock that is not finite is left alone.
void rebaseClock(Scene* scene);
