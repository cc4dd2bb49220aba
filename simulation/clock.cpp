#include "simulation/clock.h"

#include <cmath>

#include "simulation/world.h"

// A stored clock time moved with the clock: it keeps its distance to the clock. The distance is
// formed in double precision, exactly for any time near the clock, so this holds however far
// ahead the host wrote the clock (a whole number of periods computed apart from the clock would
// be rounded at the clock's magnitude: off by up to 10^22 s near the largest float).
static float moved(float time, double before, double after) {
    return static_cast<float>(after + (static_cast<double>(time) - before));
}

void rebaseClock(Scene* scene) {
    if (!(t > kClockBound) || !std::isfinite(t)) {
        return;
    }
    // A whole number of periods, enough to bring any finite clock back in one go. fmod is
    // exact, so even a clock written far ahead lands in [0, kClockPeriod).
    double before = static_cast<double>(t);
    t = static_cast<float>(std::fmod(before, kClockPeriod));
    double after = static_cast<double>(t);
    if (scene == nullptr) {
        return;
    }
    for (Microbe& m : scene->microbes) {
        m.pulseStart = moved(m.pulseStart, before, after);
    }
    for (TouchPoint& p : scene->touchPoints) {
        p.expiresAt = moved(p.expiresAt, before, after);
    }
    scene->nextFoodTime = moved(scene->nextFoodTime, before, after);
}
