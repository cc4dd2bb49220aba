#include "simulation/motion.h"

#include <cmath>

#include "simulation/clock.h"
#include "simulation/interaction.h"

namespace {

// Width of the band inside each wall in which steering and drift push inward.
constexpr float kWallMargin = 90.0f;

// Steering: the wall push per unit of depth into the band, the speed along the heading, the
// wander's two amplitudes (radians, added in double precision) and how far apart the slots'
// phases put their wanders, in seconds of clock.
constexpr float kSteerWallGain = 0.1f;
constexpr float kCruiseSpeed = 20.0f;
constexpr double kWanderAmplitude = 0.03;
constexpr double kSlowWanderAmplitude = 0.01;
constexpr float kWanderPhaseSpread = 30.0f;

// Separation: the push per unit of overlap inside kSeparationReach.
constexpr float kSeparationGain = 0.2f;

// Touch points: the push, units per second, within the near band, the middle band and beyond.
constexpr float kTouchNearBand = 20.0f;
constexpr float kTouchMiddleBand = 40.0f;
constexpr float kTouchNearPush = 100.0f;
constexpr float kTouchMiddlePush = 40.0f;
constexpr float kTouchFarPush = 20.0f;

// Integration: the speed cap, the energy spent per second, the energy above which a microbe
// grows, and what growing costs and gives per second (in double precision).
constexpr float kMaxSpeed = 80.0f;
constexpr float kEnergyUse = 0.0125f;
constexpr float kGrowthEnergy = 0.75f;
constexpr double kGrowthEnergyUse = 0.025;
constexpr double kGrowthRate = 0.02;

// Drift: how far apart the slots' phases put their drifts, in seconds of clock; how much the
// high walls' push is damped; the creeping speed; and the phase at which a particle's heading
// does not turn (its turning rate is phase - kSteadyHeadingPhase radians per second).
constexpr float kDriftPhaseSpread = 1000.0f;
constexpr float kHighWallDamping = 0.1f;
constexpr float kDriftSpeed = 3.0f;
constexpr double kSteadyHeadingPhase = 0.5;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// How far v has entered the band above the low wall (>= 0) and below the high wall (<= 0).
struct WallDepth {
    float low, high;
};

WallDepth wallDepth(float v, float lowWall, float highWall) {
    WallDepth d = {(lowWall + kWallMargin) - v, (highWall - kWallMargin) - v};
    if (d.low <= 0.0f) {
        d.low = 0.0f;
    }
    if (d.high > 0.0f) {
        d.high = 0.0f;
    }
    return d;
}

}  // namespace

void steerMicrobe(Microbe& m, const StepContext& context) {
    const WorldBounds bounds = context.bounds;
    const float now = context.now;
    m.vx = 0.0f;
    m.vy = 0.0f;
    WallDepth wx = wallDepth(m.x, bounds.left, bounds.right);
    WallDepth wy = wallDepth(m.y, bounds.bottom, bounds.top);
    m.vx = (wx.low + wx.high) * kSteerWallGain;
    m.vy = (wy.low + wy.high) * kSteerWallGain;

    // Two slow oscillations, shifted per slot by phase, swing the heading by at most 0.04 rad.
    float a = cosf(now * kWanderRate + m.phase * kWanderPhaseSpread);
    float b = cosf(m.phase * kWanderPhaseSpread + now * kSlowWanderRate);
    float h = static_cast<float>(static_cast<double>(m.angle) +
                                 (static_cast<double>(b) * kSlowWanderAmplitude +
                                  static_cast<double>(a) * kWanderAmplitude));
    m.vx = m.vx + cosf(h) * kCruiseSpeed;
    m.vy = m.vy + sinf(h) * kCruiseSpeed;
}

void separateMicrobe(Microbe& self, const Microbe& other) {
    float dx = other.x - self.x;
    float dy = other.y - self.y;
    float d = hypotf(dx, dy);
    // Coincident microbes have no direction to push along; a division by 0 would make the
    // microbe NaN, which reads as a vacant slot.
    if (d == 0.0f) {
        return;
    }
    float s = (kSeparationReach - d) * kSeparationGain;
    self.vx = self.vx - (dx / d) * s;
    self.vy = self.vy - (dy / d) * s;
}

void avoidTouchPoint(Microbe& m, const TouchPoint& p) {
    float dx = m.x - p.x;
    float dy = m.y - p.y;
    float d = hypotf(dx, dy);
    // A microbe exactly on the point has no direction to flee in.
    if (d == 0.0f) {
        return;
    }
    float k = d < kTouchNearBand     ? kTouchNearPush
              : d < kTouchMiddleBand ? kTouchMiddlePush
                                     : kTouchFarPush;
    float push = k / d;
    if (std::isinf(push)) {
        // Closer than about 3e-37 units k / d overflows, and an infinite push would make the
        // microbe NaN; the direction dx / d is still sound.
        m.vx = m.vx + (dx / d) * k;
        m.vy = m.vy + (dy / d) * k;
        return;
    }
    m.vx = m.vx + dx * push;
    m.vy = m.vy + dy * push;
}

void integrateMicrobe(Microbe& m, float dt, float now) {
    float speed = hypotf(m.vx, m.vy);
    if (speed > kMaxSpeed) {
        float f = kMaxSpeed / speed;
        m.vx = m.vx * f;
        m.vy = m.vy * f;
    }
    m.x = m.x + dt * m.vx;
    m.y = m.y + dt * m.vy;
    m.angle = atan2f(m.vy, m.vx);
    m.energy = m.energy + dt * -kEnergyUse;
    if (m.energy > kGrowthEnergy) {
        // Well fed: energy turns into growth.
        m.energy = static_cast<float>(static_cast<double>(m.energy) +
                                      static_cast<double>(dt) * -kGrowthEnergyUse);
        m.scale = static_cast<float>(static_cast<double>(m.scale) +
                                     static_cast<double>(dt) * kGrowthRate);
    }
    if (now - m.pulseStart > m.pulsePeriod) {
        m.pulseStart = now;
    }
}

void driftFood(Food& f, float dt, const StepContext& context) {
    const WorldBounds bounds = context.bounds;
    float T = context.now + f.phase * kDriftPhaseSpread;
    WallDepth wx = wallDepth(f.x, bounds.left, bounds.right);
    WallDepth wy = wallDepth(f.y, bounds.bottom, bounds.top);
    // Only the high-wall term is damped: food leaves the left and bottom walls ten times
    // faster than the right and top ones.
    float pushX = wx.low + wx.high * kHighWallDamping;
    float pushY = wy.low + wy.high * kHighWallDamping;

    double Td = static_cast<double>(T);
    double turnRate = static_cast<double>(f.phase) - kSteadyHeadingPhase;
    float arg1 = static_cast<float>(Td * kDriftWobbleRate);
    float arg2 = static_cast<float>(static_cast<double>(f.phase) + Td * kSlowDriftWobbleRate);
    double turned = Td * turnRate;
    if (context.clockShift != 0.0) {
        // The turn that rebasing took off T, in whole turns left out, so that the heading goes
        // on smoothly across a rebase. Before the first rebase nothing is added.
        turned = turned + std::fmod(context.clockShift * turnRate, kTwoPi);
    }
    double sum = static_cast<double>(sinf(arg1)) + turned;
    float dir = static_cast<float>(sum + static_cast<double>(sinf(arg2)));

    f.x = f.x + (pushX + cosf(dir) * kDriftSpeed) * dt;
    f.y = f.y + (pushY + sinf(dir) * kDriftSpeed) * dt;
}
