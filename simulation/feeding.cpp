#include "simulation/feeding.h"

#include <cmath>

#include "simulation/clock.h"
#include "simulation/random.h"

namespace {

// Eating: a microbe closer than kEatRadius to a particle eats it, gaining kHungryGain at or
// below kLowEnergy, kFedGain above.
constexpr float kEatRadius = 10.0f;
constexpr float kLowEnergy = 0.25f;
constexpr float kHungryGain = 0.375f;
constexpr float kFedGain = 0.125f;

// The pull towards a particle that is not eaten, units per second: hard within the near band
// for a microbe below kHungerMark, middling within the middle band, weak beyond.
constexpr float kNearBand = 20.0f;
constexpr float kMiddleBand = 40.0f;
constexpr float kHungerMark = 0.8f;
constexpr float kNearPull = 40.0f;
constexpr float kMiddlePull = 10.0f;
constexpr float kFarPull = 3.0f;

// Division: both microbes move this far from the parent's old position along its heading,
// both end at kNewbornScale, and the child gets an energy drawn from the range below.
constexpr float kDivisionOffset = 2.0f;
constexpr float kNewbornScale = 0.7f;
constexpr float kNewbornEnergyLow = 0.5f;
constexpr float kNewbornEnergyHigh = 0.8f;
constexpr float kPi = 3.1415927f;

}  // namespace

void seekFood(Microbe& m, Food& f, float now) {
    if (isSated(m) || !isLive(f)) {
        return;
    }
    float dx = f.x - m.x;
    float dy = f.y - m.y;
    float d = hypotf(dx, dy);
    if (d < kEatRadius) {
        m.energy = m.energy + (m.energy > kLowEnergy ? kFedGain : kHungryGain);
        f.x = kVacant;
        m.pulseStart = now;
        return;
    }
    float s = d < kNearBand && m.energy < kHungerMark ? kNearPull
              : d < kMiddleBand                       ? kMiddlePull
                                                      : kFarPull;
    m.vx = m.vx + (dx / d) * s;
    m.vy = m.vy + (dy / d) * s;
}

void divideMicrobe(Microbe& parent, Microbe* vacantSlot) {
    if (vacantSlot == nullptr) {
        // Held at the division scale, the parent tries again at the next step.
        parent.scale = kDivisionScale;
        return;
    }
    float c = cosf(parent.angle);
    float s = sinf(parent.angle);
    float ox = kDivisionOffset * c;
    float oy = kDivisionOffset * s;

    Microbe& child = *vacantSlot;
    child.x = parent.x - ox;
    child.y = parent.y - oy;
    child.scale = kNewbornScale;
    child.angle = parent.angle + kPi;
    child.energy = randomRange(kNewbornEnergyLow, kNewbornEnergyHigh);
    child.red = parent.red;
    child.green = parent.green;
    child.blue = parent.blue;

    parent.scale = kNewbornScale;
    parent.x = parent.x + ox;
    parent.y = parent.y + oy;
}
