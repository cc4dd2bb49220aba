#include "simulation/clock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "simulation/world.h"

double clockShift = 0.0;

namespace {

constexpr double kLargestFloat = static_cast<double>(FLT_MAX);

// Moves the clock, which reads `before` (in double precision: exact, or the exact sum of an
// overflowing step), by whole periods into [0, kClockPeriod), and every stored clock time with
// it. fmod is exact, so even a clock written far ahead or far behind comes back in one go.
void rebase(Scene* scene, double before) {
    double back = std::fmod(before, kClockPeriod);
    if (back < 0.0) {
        back = back + kClockPeriod;
    }
    t = static_cast<float>(back);
    double after = static_cast<double>(t);
    clockShift = clockShift + (before - after);
    if (scene == nullptr) {
        return;
    }
    // A stored time keeps its distance to the clock. The distance is formed in double
    // precision, exactly for any time near the clock, so this holds however far the clock was
    // written (a whole number of periods computed apart from the clock would be rounded at the
    // clock's magnitude: off by up to 10^22 s near the largest float). A finite time further
    // from the clock than any float can hold stops at the largest float; one that is not
    // finite stays so.
    forEachClockTime(*scene, [before, after](float& time) {
        if (std::isfinite(time)) {
            double moved = after + (static_cast<double>(time) - before);
            time = static_cast<float>(std::clamp(moved, -kLargestFloat, kLargestFloat));
        }
    });
}

}  // namespace

void resetClock() {
    t = 0.0f;
    clockShift = 0.0;
}

void advanceClock(Scene* scene, float dt) {
    const float last = t;
    t = t + dt;
    double now = static_cast<double>(t);
    if (std::isinf(t) && std::isfinite(last) && std::isfinite(dt)) {
        // Two finite floats whose sum overflows: in double precision the sum is finite.
        now = static_cast<double>(last) + static_cast<double>(dt);
    }
    if (std::isfinite(now) && std::fabs(now) > static_cast<double>(kClockBound)) {
        rebase(scene, now);
    }
}
