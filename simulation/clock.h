// The simulation clock t: reset by initScene, advanced by the host's step (stepWorld), and by
// nothing else.
//
// t is a 32-bit float of seconds. Left to grow, it loses resolution until the frame's dt no
// longer moves it: at 60 Hz its pace is 6 % off after about 4.5 hours (2^14 s), nearly twice
// too fast after 3 days (2^18 s), and from 6 days on (2^19 s; 3 days at 120 Hz) t + dt == t, so
// food stops spawning, touch points never expire and the pond starves. So once t passes
// kClockBound, or falls below -kClockBound, the clock and every clock time stored in the scene
// (forEachClockTime) are moved together by whole kClockPeriods into [0, kClockPeriod), about
// once an hour. Every stored time keeps its distance to the clock, every periodic use of the
// clock (the rates below) is where it was, and the food's steadily turning heading is carried
// across by clockShift, so nothing on screen jumps. Within the bounds a step's clock is exactly
// t + dt.
#pragma once

#include "simulation/scene.h"

constexpr float kClockBound = 4096.0f;
// The longest whole multiple of 200 pi s below kClockBound: a whole number of periods of every
// rate below, and short enough that one rebase lands below the bound.
constexpr double kClockPeriod = 6 * 200 * 3.14159265358979323846;

// The angular frequencies, radians per second of clock, at which the clock turns something
// periodic. Each period 2 pi / rate divides kClockPeriod. The shaders' own rates are named in
// their sources (render/shaders/*.vert); a test reads them there.
constexpr float kWanderRate = 1.0f;            // steering: the faster wander of the heading
constexpr float kSlowWanderRate = 0.3f;        // steering: the slower wander
constexpr double kDriftWobbleRate = 0.1;       // food drift: the faster wobble of the heading
constexpr double kSlowDriftWobbleRate = 0.01;  // food drift: the slower wobble

// The simulation clock, seconds. Defined in world.cpp, with the other globals that the host
// reaches as exported data symbols.
extern float t;

// Seconds that rebasing has taken off t since the clock was reset: t + clockShift is the clock
// as it would read had it never been rebased. Food drift needs it for the one use of the clock
// that is not periodic, a heading that turns at a steady rate per particle.
extern double clockShift;

// Sets t to 0, as a new scene starts.
void resetClock();

// Advances t by dt, then rebases the clock and the clock times of scene (when not null) if t
// has left [-kClockBound, kClockBound]. A finite clock stays finite for any finite dt; a clock
// that is not finite is left so.
void advanceClock(Scene* scene, float dt);
