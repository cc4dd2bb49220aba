#include "simulation/clock.h"

#include <cmath>

#include "simulation/world.h"

static float shifted(float time, double shift) {
    return static_cast<float>(static_cast<double>(time) - shift);
}

void rebaseClock(Scene* scene) {
    if (!(t > kClockBound) || !std::isfinite(t)) {
        return;
    }
    // A whole number of periods, enough to bring any finite clock back in one go. fmod is
    // exact, so even a clock written far ahead lands in [0, kClockPeriod).
    double now = static_cast<double>(t);
    double shift = std::floor(now / kClockPeriod) * kClockPeriod;
    t = static_cast<float>(std::fmod(now, kClockPeriod));
    if (scene == nullptr) {
        return;
    }
    for (Microbe& m : scene->microbes) {
        m.pulseStart = shifted(m.pulseStart, shift);
    }
    for (TouchPoint& p : scene->touchPoints) {
        p.expiresAt = shifted(p.expiresAt, shift);
    }
    scene->nextFoodTime = shifted(scene->nextFoodTime, shift);
}
