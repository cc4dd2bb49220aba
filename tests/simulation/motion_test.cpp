// Motion rules of single records: steering, separation, touch avoidance, integration, drift.
#include "simulation/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/simulation/test_support.h"

namespace {

using vtest::SceneTest;

// The wandering heading of a microbe at clock now: the offset is formed in double precision.
// Like driftDirection below, an independent restatement of the rule on purpose, so that the
// expected values do not come from the code under test.
float wanderHeading(const Microbe& m, float now) {
    float a = cosf(now + m.phase * 30.0f);
    float b = cosf(m.phase * 30.0f + now * 0.3f);
    return static_cast<float>(static_cast<double>(m.angle) +
                              (static_cast<double>(b) * 0.01 + static_cast<double>(a) * 0.03));
}

using Steer = SceneTest;

TEST_F(Steer, WallPushPlusTwentyAlongWanderingHeading) {
    // depthX and depthY are (low + high) of the 90-unit wall bands of the 1000 by 800 world.
    struct Case {
        float x, y, angle, phase, depthX, depthY;
    };
    const Case cases[] = {
        {500.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f},          // inner rectangle: no push
        {500.0f, 400.0f, 2.5f, 0.37f, 0.0f, 0.0f},         //
        {0.0f, 400.0f, 1.0f, 0.5f, 90.0f, 0.0f},           // on the left edge: +9
        {-10.0f, 400.0f, 1.0f, 0.5f, 100.0f, 0.0f},        // 10 beyond it: +10
        {90.0f, 400.0f, 1.0f, 0.5f, 0.0f, 0.0f},           // band edge: low is exactly 0
        {45.0f, 400.0f, 1.0f, 0.5f, 45.0f, 0.0f},          //
        {1000.0f, 400.0f, 1.0f, 0.5f, -90.0f, 0.0f},       // right edge: -9
        {910.0f, 400.0f, 1.0f, 0.5f, 0.0f, 0.0f},          // high is exactly 0
        {1010.0f, 0.0f, -2.0f, 0.9f, -100.0f, 90.0f},      // bottom-right corner, outside
        {500.0f, 800.0f, 3.0f, 0.1f, 0.0f, -90.0f},        // top edge
        {500.0f, -1.0e6f, 0.0f, 0.25f, 0.0f, 1000090.0f},  // far below
    };
    for (const Case& c : cases) {
        Microbe m = {};
        m.x = c.x;
        m.y = c.y;
        m.angle = c.angle;
        m.phase = c.phase;
        m.vx = 123.0f;  // rebuilt from zero
        m.vy = -55.0f;
        Microbe before = m;
        steerMicrobe(m, context);
        float h = wanderHeading(m, context.now);
        EXPECT_EQ(m.vx, c.depthX * 0.1f + cosf(h) * 20.0f) << c.x << " " << c.y;
        EXPECT_EQ(m.vy, c.depthY * 0.1f + sinf(h) * 20.0f) << c.x << " " << c.y;
        m.vx = before.vx;
        m.vy = before.vy;
        EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0) << "only the velocity is written";
    }
}

TEST_F(Steer, NarrowWorldAddsBothBands) {
    context.bounds.right = 100.0f;
    Microbe m = {};
    m.x = 20.0f;  // low = 70, high = 10 - 20 = -10
    m.y = 400.0f;
    steerMicrobe(m, context);
    EXPECT_EQ(m.vx, 60.0f * 0.1f + cosf(wanderHeading(m, context.now)) * 20.0f);
}

TEST_F(Steer, HeadingSwingsWithTheClock) {
    Microbe m = {};
    m.x = 500.0f;
    m.y = 400.0f;
    for (float now : {0.0f, 1.0f, 17.25f, 1000.5f}) {
        context.now = now;
        steerMicrobe(m, context);
        float h = wanderHeading(m, context.now);
        EXPECT_EQ(m.vx, cosf(h) * 20.0f) << now;
        EXPECT_EQ(m.vy, sinf(h) * 20.0f) << now;
        EXPECT_LE(std::fabs(h), 0.04f);
    }
}

// Wander velocities worked out apart from the code, for a microbe heading 0 in the inner
// rectangle: h = 0.01 cos(30 phase + 0.3 t) + 0.03 cos(t + 30 phase), then 20 along h.
TEST_F(Steer, HandWorkedWanderVelocities) {
    struct Case {
        float now, phase, vx, vy;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 19.98400f, 0.79979f},    // h = 0.04, the largest swing
        {10.0f, 0.0f, 19.98770f, -0.70130f},  // h = -0.0350721
        {0.0f, 0.5f, 19.99077f, -0.60766f},   // h = -0.0303875
    };
    for (const Case& c : cases) {
        context.now = c.now;
        Microbe m = {};
        m.x = 500.0f;
        m.y = 400.0f;
        m.phase = c.phase;
        steerMicrobe(m, context);
        EXPECT_NEAR(m.vx, c.vx, 1e-4f) << c.now << " " << c.phase;
        EXPECT_NEAR(m.vy, c.vy, 1e-4f) << c.now << " " << c.phase;
    }
}

TEST(Separate, PushesSelfAwayByThirtyMinusDistanceTimesPointTwo) {
    struct Case {
        float dx, dy;  // other - self
    };
    const Case cases[] = {{10.0f, 0.0f},  {0.0f, -20.0f}, {3.0f, 4.0f},
                          {-21.0f, 7.5f}, {29.9f, 0.0f},  {0.0f, 0.001f}};
    for (const Case& c : cases) {
        Microbe self = {};
        self.x = 100.0f;
        self.y = 200.0f;
        self.vx = 1.5f;
        self.vy = -2.5f;
        Microbe other = self;
        other.x = self.x + c.dx;
        other.y = self.y + c.dy;
        Microbe otherBefore = other;
        separateMicrobe(self, other);
        float dx = other.x - self.x;
        float dy = other.y - self.y;
        float d = hypotf(dx, dy);
        float s = (30.0f - d) * 0.2f;
        EXPECT_EQ(self.vx, 1.5f - (dx / d) * s) << c.dx << " " << c.dy;
        EXPECT_EQ(self.vy, -2.5f - (dy / d) * s) << c.dx << " " << c.dy;
        EXPECT_EQ(std::memcmp(&other, &otherBefore, sizeof other), 0);
    }
    Microbe self = {};
    self.x = 100.0f;
    Microbe other = self;
    other.x = 110.0f;
    separateMicrobe(self, other);
    EXPECT_EQ(self.vx, -4.0f);  // 20 * 0.2 units per second, straight away
    EXPECT_EQ(self.vy, 0.0f);
}

TEST(Separate, TinyDistancesStillPushAtFullStrength) {
    for (float gap : {1e-20f, 1e-45f, -1e-38f}) {
        Microbe self = {};
        Microbe other = {};
        other.y = gap;
        separateMicrobe(self, other);
        EXPECT_EQ(self.vx, 0.0f);
        EXPECT_EQ(self.vy, gap > 0.0f ? -6.0f : 6.0f) << gap;
    }
}

TEST(Separate, CoincidentMicrobesKeepTheirVelocity) {
    Microbe self = {};
    self.x = 0.0f;
    self.y = 0.0f;
    self.vx = 3.0f;
    self.vy = -7.0f;
    Microbe other = self;
    separateMicrobe(self, other);
    EXPECT_EQ(self.vx, 3.0f);
    EXPECT_EQ(self.vy, -7.0f);
}

TEST(AvoidTouchPoint, StrengthBandsAtTwentyAndForty) {
    struct Case {
        float dx, dy;  // microbe - point
        float k;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 100.0f},  {19.99f, 0.0f, 100.0f}, {20.0f, 0.0f, 40.0f},
        {0.0f, -30.0f, 40.0f},  {39.99f, 0.0f, 40.0f},  {40.0f, 0.0f, 20.0f},
        {-48.0f, 64.0f, 20.0f}, {79.9f, 0.0f, 20.0f},   {12.0f, 16.0f, 40.0f},
    };
    for (const Case& c : cases) {
        Microbe m = {};
        m.x = 300.0f + c.dx;
        m.y = 500.0f + c.dy;
        m.vx = 2.0f;
        m.vy = 1.0f;
        TouchPoint p = {300.0f, 500.0f, 99.0f};
        avoidTouchPoint(m, p);
        float dx = m.x - p.x;
        float dy = m.y - p.y;
        float d = hypotf(dx, dy);
        EXPECT_EQ(m.vx, 2.0f + dx * (c.k / d)) << c.dx << " " << c.dy;
        EXPECT_EQ(m.vy, 1.0f + dy * (c.k / d)) << c.dx << " " << c.dy;
    }
    Microbe m = {};
    m.x = 20.0f;
    TouchPoint p = {0.0f, 0.0f, 1.0f};
    avoidTouchPoint(m, p);
    EXPECT_EQ(m.vx, 40.0f);  // exactly 20 away: strength 40
}

TEST(AvoidTouchPoint, TinyDistancesStillPush) {
    for (float gap : {1e-30f, -1e-36f}) {
        Microbe m = {};
        m.x = gap;
        avoidTouchPoint(m, TouchPoint{0.0f, 0.0f, 1.0f});
        EXPECT_EQ(m.vx, gap * (100.0f / std::fabs(gap))) << gap;
        EXPECT_EQ(m.vy, 0.0f);
    }
    // So close that 100 / d overflows (a subnormal gap among them): the full push along the
    // direction, where 0 * infinity would have made the velocity NaN.
    for (float gap : {1e-38f, -2e-37f, 1.4e-45f}) {
        Microbe m = {};
        m.x = gap;
        avoidTouchPoint(m, TouchPoint{0.0f, 0.0f, 1.0f});
        EXPECT_EQ(m.vx, gap > 0.0f ? 100.0f : -100.0f) << gap;
        EXPECT_EQ(m.vy, 0.0f) << gap;
    }
}

TEST(AvoidTouchPoint, MicrobeOnThePointKeepsItsVelocity) {
    Microbe m = {};
    m.x = 5.0f;
    m.y = 6.0f;
    m.vx = -1.0f;
    m.vy = 4.0f;
    avoidTouchPoint(m, TouchPoint{5.0f, 6.0f, 1.0f});
    EXPECT_EQ(m.vx, -1.0f);
    EXPECT_EQ(m.vy, 4.0f);
}

using Integrate = SceneTest;

// A microbe at rest in the middle of the world whose pulse began at clock now: a step shorter
// than its 4.5-second period leaves the pulse alone.
Microbe midPondMicrobe(float energy, float scale, float now) {
    Microbe m = {};
    m.x = 500.0f;
    m.y = 400.0f;
    m.scale = scale;
    m.energy = energy;
    m.pulsePeriod = 4.5f;
    m.pulseStart = now;
    return m;
}

TEST_F(Integrate, SpeedCapAtExactlyEighty) {
    struct Case {
        float vx, vy;
        bool capped;
    };
    const Case cases[] = {
        {48.0f, 64.0f, false},   {80.0f, 0.0f, false}, {0.0f, -80.0f, false}, {80.1f, 0.0f, true},
        {-300.0f, 400.0f, true}, {1e30f, 1e30f, true}, {20.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        Microbe m = midPondMicrobe(0.5f, 0.0f, context.now);
        m.vx = c.vx;
        m.vy = c.vy;
        const float dt = 0.25f;
        integrateMicrobe(m, dt, context.now);
        float vx = c.vx;
        float vy = c.vy;
        if (c.capped) {
            float f = 80.0f / hypotf(c.vx, c.vy);
            vx = c.vx * f;
            vy = c.vy * f;
        }
        EXPECT_EQ(m.vx, vx) << c.vx << " " << c.vy;
        EXPECT_EQ(m.vy, vy) << c.vx << " " << c.vy;
        EXPECT_EQ(m.x, 500.0f + dt * vx);
        EXPECT_EQ(m.y, 400.0f + dt * vy);
        EXPECT_EQ(m.angle, atan2f(vy, vx));
        EXPECT_LE(hypotf(m.vx, m.vy), 80.00001f);
    }
}

TEST_F(Integrate, EnergyLossAndGrowthAboveThreeQuarters) {
    // Energy 0.7625 loses 0.0125 in one second and lands on 0.75 exactly: no growth.
    ASSERT_EQ(0.7625f + 1.0f * -0.0125f, 0.75f);
    struct Case {
        float energy, dt;
        bool grows;
    };
    const Case cases[] = {
        {0.7625f, 1.0f, false},
        {std::nextafter(0.7625f, 1.0f), 1.0f, true},
        {0.9f, 0.5f, true},
        {0.5f, 1.0f / 60.0f, false},
        {1.3f, 1.0f / 120.0f, true},
        {0.01f, 2.0f, false},  // falls below 0 here; the step decides about death
    };
    for (const Case& c : cases) {
        Microbe m = midPondMicrobe(c.energy, 1.0f, context.now);
        integrateMicrobe(m, c.dt, context.now);
        float energy = c.energy + c.dt * -0.0125f;
        float scale = 1.0f;
        if (c.grows) {
            energy = static_cast<float>(static_cast<double>(energy) +
                                        static_cast<double>(c.dt) * -0.025);
            scale = static_cast<float>(1.0 + static_cast<double>(c.dt) * 0.02);
        }
        EXPECT_EQ(m.energy, energy) << c.energy;
        EXPECT_EQ(m.scale, scale) << c.energy;
    }
}

TEST_F(Integrate, HandWorkedGrowth) {
    // Energy 0.9 for half a second: 0.00625 spent, then 0.0125 more on growing 0.01.
    Microbe m = midPondMicrobe(0.9f, 1.0f, context.now);
    integrateMicrobe(m, 0.5f, context.now);
    EXPECT_FLOAT_EQ(m.energy, 0.88125f);
    EXPECT_FLOAT_EQ(m.scale, 1.01f);
}

TEST_F(Integrate, PulseRestartsOnlyWhenPeriodIsExceeded) {
    struct Case {
        float pulseStart, period;
        bool restarts;
    };
    const Case cases[] = {
        {5.5f, 4.5f, false},  // t - pulseStart == period exactly
        {5.4f, 4.5f, true},  {10.0f, 4.0f, false},
        {-1e9f, 5.0f, true}, {20.0f, 4.0f, false},  // a pulse that starts in the future
    };
    for (const Case& c : cases) {
        Microbe m = {};
        m.x = 500.0f;
        m.y = 400.0f;
        m.pulseStart = c.pulseStart;
        m.pulsePeriod = c.period;
        integrateMicrobe(m, 0.1f, context.now);
        EXPECT_EQ(m.pulseStart, c.restarts ? t : c.pulseStart) << c.pulseStart;
    }
}

TEST_F(Integrate, ZeroDtStillCapsAndTurns) {
    Microbe m = midPondMicrobe(0.9f, 1.1f, context.now);
    m.angle = 2.0f;
    m.vx = 0.0f;
    m.vy = -200.0f;
    integrateMicrobe(m, 0.0f, context.now);
    EXPECT_EQ(m.x, 500.0f);
    EXPECT_EQ(m.y, 400.0f);
    EXPECT_EQ(m.energy, 0.9f);
    EXPECT_EQ(m.scale, 1.1f);
    EXPECT_EQ(m.vy, -80.0f);
    EXPECT_EQ(m.angle, atan2f(-80.0f, 0.0f));
}

using Drift = SceneTest;

// The drift direction of a particle at clock now, formed in double precision.
float driftDirection(const Food& f, float now) {
    float T = now + f.phase * 1000.0f;
    double td = static_cast<double>(T);
    float s1 = sinf(static_cast<float>(td * 0.1));
    float s2 = sinf(static_cast<float>(static_cast<double>(f.phase) + td * 0.01));
    return static_cast<float>(static_cast<double>(s1) + td * (static_cast<double>(f.phase) - 0.5) +
                              static_cast<double>(s2));
}

TEST_F(Drift, WallPushIsUndampedOnlyAtTheLowWalls) {
    struct Case {
        float x, y, phase, pushX, pushY;
    };
    const Case cases[] = {
        {500.0f, 400.0f, 0.0f, 0.0f, 0.0f},
        {500.0f, 400.0f, 0.731f, 0.0f, 0.0f},
        {0.0f, 400.0f, 0.2f, 90.0f, 0.0f},             // left edge: 90 per second
        {-10.0f, 400.0f, 0.2f, 100.0f, 0.0f},          //
        {1000.0f, 400.0f, 0.2f, -90.0f * 0.1f, 0.0f},  // right edge: 9
        {500.0f, 0.0f, 0.99f, 0.0f, 90.0f},            // bottom edge
        {500.0f, 800.0f, 1.0f, 0.0f, -90.0f * 0.1f},   // top edge
        {1050.0f, -5.0f, 0.5f, -140.0f * 0.1f, 95.0f},
    };
    const float dt = 1.0f / 60.0f;
    for (float now : {10.0f, 0.0f, 12345.678f}) {
        context.now = now;
        for (const Case& c : cases) {
            Food f = {c.x, c.y, c.phase};
            driftFood(f, dt, context);
            float dir = driftDirection(Food{c.x, c.y, c.phase}, context.now);
            EXPECT_EQ(f.x, c.x + (c.pushX + cosf(dir) * 3.0f) * dt) << c.x << " at t " << now;
            EXPECT_EQ(f.y, c.y + (c.pushY + sinf(dir) * 3.0f) * dt) << c.y << " at t " << now;
            EXPECT_EQ(f.phase, c.phase);
        }
    }
}

// One second of drift in the inner rectangle, worked out apart from the code: the direction is
// sin(T/10) + T (phase - 1/2) + sin(phase + T/100) with T = t + 1000 phase.
TEST_F(Drift, HandWorkedMoves) {
    struct Case {
        float now, phase, x, y;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 503.0f, 400.0f},            // direction 0
        {0.0f, 0.75f, 502.68718f, 398.66618f},   // direction 188.034823
        {10.0f, 0.25f, 501.31215f, 397.30217f},  // direction -63.949964
    };
    for (const Case& c : cases) {
        context.now = c.now;
        Food f = {500.0f, 400.0f, c.phase};
        driftFood(f, 1.0f, context);
        EXPECT_NEAR(f.x, c.x, 1e-3f) << c.now << " " << c.phase;
        EXPECT_NEAR(f.y, c.y, 1e-3f) << c.now << " " << c.phase;
    }
}

}  // namespace
