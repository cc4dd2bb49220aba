#include "simulation/motion.h"

#include <cmath>

#include "simulation/world.h"

namespace {

// Width of the band inside each wall in which steering and drift push inward.
constexpr float kWallMargin = 90.0f;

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

WallDepth wallDepthX(float x) {
    return wallDepth(x, worldBounds.left, worldBounds.right);
}
WallDepth wallDepthY(float y) {
    return wallDepth(y, worldBounds.bottom, worldBounds.top);
}

}  // namespace

void steerMicrobe(Microbe& m) {
    m.vx = 0.0f;
    m.vy = 0.0f;
    WallDepth wx = wallDepthX(m.x);
    WallDepth wy = wallDepthY(m.y);
    m.vx = (wx.low + wx.high) * 0.1f;
    m.vy = (wy.low + wy.high) * 0.1f;

    // Two slow oscillations, shifted per slot by phase, swing the heading by at most 0.04 rad.
    float a = cosf(t + m.phase * 30.0f);
    float b = cosf(m.phase * 30.0f + t * 0.3f);
    float h = static_cast<float>(static_cast<double>(m.angle) +
                                 (static_cast<double>(b) * 0.01 + static_cast<double>(a) * 0.03));
    m.vx = m.vx + cosf(h) * 20.0f;
    m.vy = m.vy + sinf(h) * 20.0f;
}

void separateMicrobe(Microbe& self, const Microbe& other) {
    float dx = other.x - self.x;
    float dy = other.y - self.y;
    float d = hypotf(dx, dy);
    // Coincident cells have no direction to push along; a division by 0 would make the cell
    // NaN, which reads as a vacant slot.
    if (d == 0.0f) {
        return;
    }
    float s = (30.0f - d) * 0.2f;
    self.vx = self.vx - (dx / d) * s;
    self.vy = self.vy - (dy / d) * s;
}

void avoidTouchPoint(Microbe& m, const TouchPoint& p) {
    float dx = m.x - p.x;
    float dy = m.y - p.y;
    float d = hypotf(dx, dy);
    // A cell exactly on the point has no direction to flee in.
    if (d == 0.0f) {
        return;
    }
    float k = d < 20.0f ? 100.0f : d < 40.0f ? 40.0f : 20.0f;
    m.vx = m.vx + dx * (k / d);
    m.vy = m.vy + dy * (k / d);
}

void integrateMicrobe(Microbe& m, float dt) {
    float speed = hypotf(m.vx, m.vy);
    if (speed > 80.0f) {
        float f = 80.0f / speed;
        m.vx = m.vx * f;
        m.vy = m.vy * f;
    }
    m.x = m.x + dt * m.vx;
    m.y = m.y + dt * m.vy;
    m.angle = atan2f(m.vy, m.vx);
    m.energy = m.energy + dt * -0.0125f;
    if (m.energy > 0.75f) {
        // Well fed: energy turns into growth.
        m.energy =
            static_cast<float>(static_cast<double>(m.energy) + static_cast<double>(dt) * -0.025);
        m.scale = static_cast<float>(static_cast<double>(m.scale) + static_cast<double>(dt) * 0.02);
    }
    if (t - m.pulseStart > m.pulsePeriod) {
        m.pulseStart = t;
    }
}

void driftFood(Food& f, float dt) {
    float T = t + f.phase * 1000.0f;
    WallDepth wx = wallDepthX(f.x);
    WallDepth wy = wallDepthY(f.y);
    // Only the high-wall term is damped: food leaves the left and bottom walls ten times
    // faster than the right and top ones.
    float pushX = wx.low + wx.high * 0.1f;
    float pushY = wy.low + wy.high * 0.1f;

    double Td = static_cast<double>(T);
    float arg1 = static_cast<float>(Td * 0.1);
    float arg2 = static_cast<float>(static_cast<double>(f.phase) + Td * 0.01);
    double sum = static_cast<double>(sinf(arg1)) + Td * (static_cast<double>(f.phase) - 0.5);
    float dir = static_cast<float>(sum + static_cast<double>(sinf(arg2)));

    f.x = f.x + (pushX + cosf(dir) * 3.0f) * dt;
    f.y = f.y + (pushY + sinf(dir) * 3.0f) * dt;
}
