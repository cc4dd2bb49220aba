// The stages of one simulation step: scans with their radii and caps, dead microbes, food spawning,
// division and death, recoloring, and the order in which a whole step runs them.
#include "simulation/step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "simulation/input.h"
#include "simulation/motion.h"
#include "simulation/seeding.h"
#include "tests/simulation/test_support.h"

namespace {

using vtest::bits;
using vtest::drawsFrom;
using vtest::drawsSince;
using vtest::kSeed;
using vtest::putFood;
using vtest::putMicrobe;
using vtest::rangeOf;
using vtest::SceneTest;
using vtest::setRandomState;
using vtest::stateBeforeDraw;

// The velocity formulas of the pair rules, restated here independently on purpose: the library's
// own functions are the code under test, so the expected velocities do not come from them.
struct Velocity {
    float vx, vy;
};

// Adds the separation push that other gives self.
void addSeparation(Velocity& v, const Microbe& self, const Microbe& other) {
    float dx = other.x - self.x;
    float dy = other.y - self.y;
    float d = hypotf(dx, dy);
    float s = (30.0f - d) * 0.2f;
    v.vx = v.vx - (dx / d) * s;
    v.vy = v.vy - (dy / d) * s;
}

// Adds the pull of a food particle that is not eaten.
void addPull(Velocity& v, const Microbe& m, const Food& f, float strength) {
    float dx = f.x - m.x;
    float dy = f.y - m.y;
    float d = hypotf(dx, dy);
    v.vx = v.vx + (dx / d) * strength;
    v.vy = v.vy + (dy / d) * strength;
}

// Adds the push of strength k away from a touch point.
void addAvoidance(Velocity& v, const Microbe& m, const TouchPoint& p, float k) {
    float dx = m.x - p.x;
    float dy = m.y - p.y;
    float d = hypotf(dx, dy);
    v.vx = v.vx + dx * (k / d);
    v.vy = v.vy + dy * (k / d);
}

void expectVelocity(const Microbe& m, Velocity v, int slot) {
    EXPECT_EQ(m.vx, v.vx) << "slot " << slot;
    EXPECT_EQ(m.vy, v.vy) << "slot " << slot;
}

TEST(StepContextOf, BoundsAndViewFromTheScrollInfoClockAndShiftAsGiven) {
    const ScrollInfo infos[] = {
        {1080, 1920, 1080, 1920, 0},
        {2160, 1920, 1080, 1920, -1080},
        {512, 800, 512, 1024, 256},
        {-10, -20, 640, 480, 33},
        {0, 0, 0, 0, 0},
        {100, 100, 0, 100, 7},
        {2147483647, 1, -3, 1, 2147483647},
    };
    for (const ScrollInfo& info : infos) {
        const StepContext context = stepContextOf(info, 12.5f, 3.0);
        EXPECT_EQ(context.now, 12.5f);
        EXPECT_EQ(context.clockShift, 3.0);
        float vw = static_cast<float>(info.viewWidth);
        float q = static_cast<float>(info.viewOffsetX) / vw;
        EXPECT_EQ(bits(context.bounds.left), 0u);
        EXPECT_EQ(context.bounds.top, static_cast<float>(info.worldHeight));
        EXPECT_EQ(context.bounds.right, static_cast<float>(info.worldWidth));
        EXPECT_EQ(bits(context.bounds.bottom), 0u);
        // Bits, so that the infinities and NaNs of a zero-sized view compare too.
        EXPECT_EQ(bits(context.view.scaleX), bits(2.0f / vw));
        EXPECT_EQ(bits(context.view.scaleY), bits(2.0f / static_cast<float>(info.viewHeight)));
        EXPECT_EQ(bits(context.view.offsetX), bits(q + q - 1.0f));
        EXPECT_EQ(context.view.offsetY, -1.0f);
    }
    // Worked out by hand: the second of two 1080-pixel pages shows scene x 1080 to 2160.
    const ViewTransform view = stepContextOf({2160, 1920, 1080, 1920, -1080}, 0.0f, 0.0).view;
    EXPECT_FLOAT_EQ(view.scaleX, 0.0018518519f);
    EXPECT_FLOAT_EQ(view.scaleY, 0.0010416667f);
    EXPECT_EQ(view.offsetX, -3.0f);
    EXPECT_EQ(view.offsetX + 1080.0f * view.scaleX, -1.0f);
    EXPECT_FLOAT_EQ(view.offsetX + 2160.0f * view.scaleX, 1.0f);
}

using Step = SceneTest;

// The renderer and the library's state between steps see the bounds and view of the last step's
// context: the scroll info and the clock of that step.
TEST_F(Step, PublishesTheBoundsAndViewOfItsContext) {
    scrollInfo = {2160, 1920, 1080, 1920, -1080};
    worldBounds = {1.0f, 2.0f, 3.0f, 4.0f};
    viewTransform = {1.0f, 2.0f, 3.0f, 4.0f};
    stepScene(s, 0.0f);
    const StepContext made = stepContextOf(scrollInfo, t, clockShift);
    EXPECT_EQ(std::memcmp(&worldBounds, &made.bounds, sizeof worldBounds), 0);
    EXPECT_EQ(std::memcmp(&viewTransform, &made.view, sizeof viewTransform), 0);
}

TEST_F(Step, SeparationOnlyBelowThirtyAndBothArePushedOnce) {
    putMicrobe(s, 0, 100.0f, 100.0f);
    putMicrobe(s, 1, 130.0f, 100.0f);  // exactly 30 apart
    putMicrobe(s, 2, 300.0f, 300.0f);
    putMicrobe(s, 3, 329.9f, 300.0f);
    putMicrobe(s, 4, 600.0f, 600.0f);
    putMicrobe(s, 5, 618.0f, 624.0f);  // 30 apart, squared 900
    interactMicrobes(s, context);
    for (int i : {0, 1, 4, 5}) {
        expectVelocity(s.microbes[i], {0.0f, 0.0f}, i);
    }
    Velocity v2 = {0.0f, 0.0f};
    Velocity v3 = {0.0f, 0.0f};
    addSeparation(v2, s.microbes[2], s.microbes[3]);
    addSeparation(v3, s.microbes[3], s.microbes[2]);
    expectVelocity(s.microbes[2], v2, 2);
    expectVelocity(s.microbes[3], v3, 3);
    // Worked out by hand: 0.1 inside the reach, pushed apart at 0.1 * 0.2 along x.
    EXPECT_NEAR(s.microbes[2].vx, -0.02f, 1e-5f);
    EXPECT_NEAR(s.microbes[3].vx, 0.02f, 1e-5f);
    EXPECT_EQ(s.microbes[2].vy, 0.0f);
}

TEST_F(Step, SeparationStartsAtMostFourPairsPerMicrobe) {
    // M in slot 1 with five neighbours 29 units away in slots 2-6, each at least 30 from the
    // others; slot 0 lies 54 from M but 25 from the fifth neighbour.
    const float cx = 500.0f, cy = 400.0f;
    putMicrobe(s, 1, cx, cy);
    for (int k = 0; k < 5; ++k) {
        float a = static_cast<float>(k) * 1.2566371f;
        putMicrobe(s, 2 + k, cx + 29.0f * cosf(a), cy + 29.0f * sinf(a));
    }
    float a5 = 4.0f * 1.2566371f;
    putMicrobe(s, 0, cx + 54.0f * cosf(a5), cy + 54.0f * sinf(a5));
    interactMicrobes(s, context);

    const Microbe* m = s.microbes;
    Velocity v0 = {0.0f, 0.0f};
    addSeparation(v0, m[0], m[6]);
    expectVelocity(m[0], v0, 0);
    Velocity v1 = {0.0f, 0.0f};
    for (int j = 2; j <= 5; ++j) {
        addSeparation(v1, m[1], m[j]);
        Velocity vj = {0.0f, 0.0f};
        addSeparation(vj, m[j], m[1]);
        expectVelocity(m[j], vj, j);
    }
    expectVelocity(m[1], v1, 1);
    // The fifth neighbour is pushed only by slot 0, which found it from below.
    Velocity v6 = {0.0f, 0.0f};
    addSeparation(v6, m[6], m[0]);
    expectVelocity(m[6], v6, 6);
}

TEST_F(Step, FoodScanStopsAfterFourParticlesInReach) {
    Microbe& m = putMicrobe(s, 0, 500.0f, 400.0f);
    putFood(s, 0, 550.0f, 400.0f);
    putFood(s, 1, 500.0f, 340.0f);
    putFood(s, 2, 440.0f, 430.0f);
    putFood(s, 3, 530.0f, 460.0f);
    putFood(s, 4, 560.0f, 430.0f);  // in reach, but fifth
    putFood(s, 5, 580.0f, 400.0f);  // exactly 80: out of reach
    interactMicrobes(s, context);
    Velocity v = {0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        addPull(v, s.microbes[0], s.food[k], 3.0f);
    }
    expectVelocity(m, v, 0);
    // Worked out by hand: 3 along each of (50, 0), (0, -60), (-60, 30) and (30, 60).
    EXPECT_NEAR(m.vx, 1.65836f, 1e-5f);
    EXPECT_NEAR(m.vy, 1.02492f, 1e-5f);
}

TEST_F(Step, FoodScanCountsVacantSlotsInReach) {
    // A live microbe close to the vacant marker line: four vacant slots in reach use up the
    // scan, and the live particle after them is not looked at.
    Microbe& m = putMicrobe(s, 0, -8990.0f, 400.0f);
    for (int k = 0; k < 4; ++k) {
        putFood(s, k, -9010.0f, 400.0f + static_cast<float>(k));
    }
    Food& live = putFood(s, 4, -8980.0f, 400.0f);
    interactMicrobes(s, context);
    expectVelocity(m, {0.0f, 0.0f}, 0);
    EXPECT_EQ(live.x, -8980.0f);
}

TEST_F(Step, ParticleEatenEarlierInTheStepIsOutOfReachForLaterMicrobes) {
    Microbe& m0 = putMicrobe(s, 0, 500.0f, 400.0f);
    Microbe& m1 = putMicrobe(s, 1, 545.0f, 400.0f);
    putFood(s, 0, 505.0f, 400.0f);  // eaten by slot 0, would pull slot 1
    putFood(s, 1, 620.0f, 400.0f);
    putFood(s, 2, 545.0f, 470.0f);
    putFood(s, 3, 545.0f, 330.0f);
    putFood(s, 4, 600.0f, 450.0f);
    interactMicrobes(s, context);
    EXPECT_EQ(s.food[0].x, kVacant);
    EXPECT_EQ(m0.energy, 0.5f + 0.125f);
    EXPECT_EQ(m0.pulseStart, context.now);
    Velocity v1 = {0.0f, 0.0f};
    for (int k = 1; k <= 4; ++k) {
        addPull(v1, m1, s.food[k], 3.0f);
    }
    expectVelocity(m1, v1, 1);
}

TEST_F(Step, MicrobeEatsSeveralUntilSated) {
    Microbe& m = putMicrobe(s, 0, 500.0f, 400.0f);
    m.energy = 0.75f;
    putFood(s, 0, 503.0f, 400.0f);
    putFood(s, 1, 500.0f, 405.0f);  // 0.875: eats again, to exactly 1
    putFood(s, 2, 497.0f, 400.0f);  // 1 still feeds, to 1.125
    putFood(s, 3, 500.0f, 396.0f);  // sated: ignored
    interactMicrobes(s, context);
    EXPECT_EQ(s.food[0].x, kVacant);
    EXPECT_EQ(s.food[1].x, kVacant);
    EXPECT_EQ(s.food[2].x, kVacant);
    EXPECT_EQ(s.food[3].x, 500.0f);
    EXPECT_EQ(m.energy, 1.125f);
    expectVelocity(m, {0.0f, 0.0f}, 0);
}

TEST_F(Step, EveryActiveTouchPointInReachActs) {
    Microbe& m = putMicrobe(s, 0, 500.0f, 400.0f);
    const float now = context.now;
    s.touchPoints[0] = {510.0f, 400.0f, now};  // expires now: ignored
    s.touchPoints[1] = {520.0f, 400.0f, now + 0.5f};
    s.touchPoints[2] = {500.0f, 460.0f, now + 0.01f};
    s.touchPoints[3] = {580.0f, 400.0f, now + 0.5f};  // exactly 80 away
    s.touchPoints[4] = {440.0f, 390.0f, std::nextafter(now, 100.0f)};
    s.touchPoints[5] = {505.0f, 405.0f, now - 1.0f};
    for (int k = 6; k < kMaxTouchPoints; ++k) {
        s.touchPoints[k] = {490.0f + static_cast<float>(k), 410.0f, now + 0.25f};
    }
    interactMicrobes(s, context);
    Velocity v = {0.0f, 0.0f};
    addAvoidance(v, m, s.touchPoints[1], 40.0f);
    addAvoidance(v, m, s.touchPoints[2], 20.0f);
    addAvoidance(v, m, s.touchPoints[4], 20.0f);
    for (int k = 6; k < kMaxTouchPoints; ++k) {
        addAvoidance(v, m, s.touchPoints[k], 100.0f);
    }
    expectVelocity(m, v, 0);
}

TEST_F(Step, PassesSkipFreeSlots) {
    s.microbes[3].vx = 7.0f;
    s.microbes[4].x = NAN;
    s.microbes[4].vx = 8.0f;
    s.food[2].y = 33.0f;
    auto before = std::make_unique<Scene>(s);
    steerMicrobes(s, context);
    interactMicrobes(s, context);
    integrateMicrobes(s, 0.5f, context);
    driftAllFood(s, 0.5f, context);
    EXPECT_TRUE(vtest::sameBytes(s, *before));
}

TEST_F(Step, DeadMicrobesSinkAtTenPerSecondUntilMinusTen) {
    struct Case {
        float y, expected;
    };
    const float nan = NAN;
    const Case cases[] = {
        {0.0f, -5.0f},    {1000.0f, 995.0f},  {-9.99f, -9.99f + 0.5f * -10.0f},
        {-10.0f, -10.0f},  // vacant: does not sink
        {-10.5f, -10.5f}, {kVacant, kVacant}, {nan, nan},
    };
    int n = 0;
    for (const Case& c : cases) {
        s.deadMicrobes[n] = {10.0f * static_cast<float>(n), c.y, 0.5f, 1.1f};
        ++n;
    }
    sinkDeadMicrobes(s, 0.5f, context);
    for (int k = 0; k < n; ++k) {
        const DeadMicrobe& d = s.deadMicrobes[k];
        EXPECT_EQ(bits(d.y), bits(cases[k].expected)) << cases[k].y;
        EXPECT_EQ(d.x, 10.0f * static_cast<float>(k));
        EXPECT_EQ(d.angle, 0.5f);
        EXPECT_EQ(d.scale, 1.1f);
    }
    sinkDeadMicrobes(s, 0.0f, context);
    EXPECT_EQ(s.deadMicrobes[0].y, -5.0f);
}

TEST_F(Step, FoodSpawnsOnlyWhenClockPassesNextFoodTime) {
    putFood(s, 0, 1.0f, 2.0f);
    s.food[1].phase = 0.75f;
    // now == nextFoodTime: nothing, no draw.
    spawnFood(s, context);
    EXPECT_EQ(drawsSince(kSeed), 0);
    EXPECT_EQ(s.nextFoodTime, context.now);
    EXPECT_FALSE(isLive(s.food[1]));

    context.now = std::nextafter(context.now, 100.0f);
    spawnFood(s, context);
    std::vector<long> d = drawsFrom(kSeed, 2);
    EXPECT_EQ(drawsSince(kSeed), 2);
    EXPECT_EQ(s.nextFoodTime, context.now + 0.2f);
    EXPECT_EQ(s.food[1].x, rangeOf(d[0], 0.0f, 1000.0f));
    EXPECT_EQ(s.food[1].y, rangeOf(d[1], 0.0f, 800.0f));
    EXPECT_EQ(s.food[1].phase, 0.75f);
    EXPECT_FALSE(isLive(s.food[2]));
}

TEST_F(Step, FullFoodArrayStillMovesNextFoodTime) {
    for (int k = 0; k < kMaxFood; ++k) {
        putFood(s, k, static_cast<float>(k), 5.0f);
    }
    context.now = 11.0f;
    auto before = std::make_unique<Scene>(s);
    spawnFood(s, context);
    EXPECT_EQ(s.nextFoodTime, 11.0f + 0.2f);
    s.nextFoodTime = before->nextFoodTime;
    EXPECT_TRUE(vtest::sameBytes(s, *before));
    EXPECT_EQ(drawsSince(kSeed), 0);
}

TEST_F(Step, DivisionFromOnePointTwoIntoTheLowestFreeSlot) {
    for (int k = 0; k < 8; ++k) {
        putMicrobe(s, k, 100.0f + 50.0f * static_cast<float>(k), 100.0f);
    }
    s.microbes[2].x = kVacant;
    s.microbes[5].x = kVacant;
    s.microbes[3].scale = std::nextafter(1.2f, 0.0f);  // not yet
    s.microbes[4].scale = 1.2f;
    s.microbes[6].scale = 1.3f;
    s.microbes[6].angle = 3.1415927f;
    divideAndDie(s, context);
    std::vector<long> d = drawsFrom(kSeed, 2);
    EXPECT_EQ(drawsSince(kSeed), 2);
    EXPECT_EQ(s.microbes[3].scale, std::nextafter(1.2f, 0.0f));
    // Slot 4 fills slot 2, then slot 6 the next vacant one, 5.
    EXPECT_EQ(s.microbes[2].x, 300.0f - 2.0f);
    EXPECT_EQ(s.microbes[2].energy, rangeOf(d[0], 0.5f, 0.8f));
    EXPECT_EQ(s.microbes[4].x, 300.0f + 2.0f);
    EXPECT_EQ(s.microbes[5].x, 400.0f - 2.0f * cosf(3.1415927f));
    EXPECT_EQ(s.microbes[5].energy, rangeOf(d[1], 0.5f, 0.8f));
    EXPECT_EQ(s.microbes[6].scale, 0.7f);
    EXPECT_FALSE(isLive(s.microbes[8]));
}

TEST_F(Step, FullMicrobeArrayHoldsAtOnePointTwo) {
    for (int k = 0; k < kMaxMicrobes; ++k) {
        putMicrobe(s, k, static_cast<float>(k), 100.0f);
    }
    s.microbes[299].scale = 2.0f;
    s.microbes[0].scale = 1.2f;
    auto before = std::make_unique<Scene>(s);
    divideAndDie(s, context);
    EXPECT_EQ(s.microbes[0].scale, 1.2f);
    EXPECT_EQ(s.microbes[299].scale, 1.2f);
    s.microbes[299].scale = 2.0f;
    EXPECT_TRUE(vtest::sameBytes(s, *before));
    EXPECT_EQ(drawsSince(kSeed), 0);
    // Held at 1.2, it is offered a slot again at every step until one is vacant.
    divideAndDie(s, context);
    EXPECT_EQ(s.microbes[0].scale, 1.2f);
    s.microbes[150].x = kVacant;
    divideAndDie(s, context);
    EXPECT_EQ(s.microbes[0].scale, 0.7f);
    EXPECT_TRUE(isLive(s.microbes[150]));
    EXPECT_EQ(s.microbes[299].scale, 1.2f);  // the one vacant slot went to slot 0
    EXPECT_EQ(drawsSince(kSeed), 1);
}

TEST_F(Step, DeathBelowZeroLeavesADeadMicrobeInTheFirstVacantSlot) {
    Microbe& dying = putMicrobe(s, 0, 100.0f, 200.0f);
    dying.energy = -1e-30f;
    dying.angle = 0.25f;
    dying.scale = 0.8f;
    putMicrobe(s, 1, 300.0f, 200.0f).energy = 0.0f;   // exactly 0 lives
    putMicrobe(s, 2, 500.0f, 200.0f).energy = -0.0f;  // so does -0
    s.deadMicrobes[0] = {1.0f, 50.0f, 0.0f, 1.0f};    // sinking
    s.deadMicrobes[1] = {2.0f, -10.0f, 0.0f, 1.0f};   // exactly -10: vacant
    Microbe expected = dying;
    expected.x = kVacant;
    divideAndDie(s, context);
    EXPECT_EQ(std::memcmp(&s.microbes[0], &expected, sizeof expected), 0);
    EXPECT_TRUE(isLive(s.microbes[1]));
    EXPECT_TRUE(isLive(s.microbes[2]));
    EXPECT_EQ(s.deadMicrobes[0].y, 50.0f);
    const DeadMicrobe& c = s.deadMicrobes[1];
    EXPECT_EQ(c.x, 100.0f);
    EXPECT_EQ(c.y, 200.0f);
    EXPECT_EQ(c.angle, 0.25f);
    EXPECT_EQ(c.scale, 0.8f);
}

TEST_F(Step, AllDeadMicrobeSlotsSinkingOverwritesSlotZero) {
    for (int k = 0; k < kMaxDeadMicrobes; ++k) {
        s.deadMicrobes[k] = {static_cast<float>(k), 10.0f + static_cast<float>(k), 0.0f, 1.0f};
    }
    putMicrobe(s, 7, 123.0f, 456.0f).energy = -0.5f;
    divideAndDie(s, context);
    EXPECT_EQ(s.deadMicrobes[0].x, 123.0f);
    EXPECT_EQ(s.deadMicrobes[0].y, 456.0f);
    EXPECT_EQ(s.deadMicrobes[1].x, 1.0f);
}

TEST_F(Step, DeathBelowTheBottomLeavesADeadMicrobeThatIsVacantAtOnce) {
    putMicrobe(s, 0, 10.0f, -20.0f).energy = -0.5f;
    putMicrobe(s, 1, 30.0f, -15.0f).energy = -0.5f;
    divideAndDie(s, context);
    EXPECT_EQ(s.deadMicrobes[0].x, 30.0f);  // the second death took the same slot
    EXPECT_EQ(s.deadMicrobes[0].y, -15.0f);
    EXPECT_EQ(s.deadMicrobes[1].y, kVacant);
    sinkDeadMicrobes(s, 1.0f, context);
    EXPECT_EQ(s.deadMicrobes[0].y, -15.0f);
}

TEST_F(Step, DivideThenDieInOneVisit) {
    Microbe& m = putMicrobe(s, 0, 100.0f, 100.0f);
    m.scale = 1.3f;
    m.energy = -0.1f;
    divideAndDie(s, context);
    EXPECT_FALSE(isLive(m));
    EXPECT_TRUE(isLive(s.microbes[1]));
    EXPECT_EQ(s.microbes[1].x, 98.0f);
    const DeadMicrobe& c = s.deadMicrobes[0];
    EXPECT_EQ(c.x, 102.0f);
    EXPECT_EQ(c.y, 100.0f);
    EXPECT_EQ(c.angle, 0.0f);
    EXPECT_EQ(c.scale, 0.7f);
}

// An lrand48 value whose range number from 0 to 3000 has integer part i.
long drawForSlot(int i) {
    long v = static_cast<long>((static_cast<double>(i) + 0.5) / 3000.0 * 2147483648.0);
    EXPECT_EQ(static_cast<int>(std::floor(rangeOf(v, 0.0f, 3000.0f))), i);
    return v;
}

// The smallest lrand48 value whose range number from 0 to 3000 is at least 300.
long firstDrawPast299() {
    long lo = 0, hi = 0x7FFFFFFF;
    while (lo < hi) {
        long mid = lo + (hi - lo) / 2;
        if (rangeOf(mid, 0.0f, 3000.0f) >= 300.0f) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

TEST_F(Step, RecolorOnlyWhenCentreLeavesTheClosedSquare) {
    struct Case {
        int viewOffsetX;
        float x, y;
        bool recolors;
    };
    const Case cases[] = {
        {0, 256.0f, 512.0f, false},    {0, 0.0f, 512.0f, false},     {0, 512.0f, 512.0f, false},
        {0, 256.0f, 0.0f, false},      {0, 256.0f, 1024.0f, false},  {0, 0.0f, 0.0f, false},
        {0, -0.001f, 512.0f, true},    {0, 512.0001f, 512.0f, true}, {0, 256.0f, -0.001f, true},
        {0, 256.0f, 1024.001f, true},  {0, kVacant, 0.0f, true},     {0, NAN, 500.0f, false},
        {256, -256.0f, 512.0f, false}, {256, 256.0f, 512.0f, false}, {256, 0.0f, 512.0f, false},
        {256, 300.0f, 512.0f, true},   {-512, 512.0f, 0.0f, false},  {-512, 1024.0f, 0.0f, false},
        {-512, 511.9f, 0.0f, true},
    };
    ScrollInfo info = {1000, 800, 512, 1024, 0};
    for (int slot : {0, 17, 299}) {
        for (const Case& c : cases) {
            info.viewOffsetX = c.viewOffsetX;
            context.view = stepContextOf(info, context.now, context.clockShift).view;
            Microbe& m = s.microbes[slot];
            m.x = c.x;
            m.y = c.y;
            m.red = m.green = m.blue = 0.5f;
            vtest::RandomState start = stateBeforeDraw(drawForSlot(slot));
            setRandomState(start);
            recolorOffscreenMicrobe(s, context);
            SCOPED_TRACE(testing::Message() << "slot " << slot << " at " << c.x << ", " << c.y
                                            << " offset " << c.viewOffsetX);
            EXPECT_EQ(drawsSince(start), c.recolors ? 2 : 1);
            EXPECT_EQ(m.red != 0.5f, c.recolors);
        }
    }
}

TEST_F(Step, RecolorDrawOfThreeHundredOrMoreDoesNothing) {
    long past = firstDrawPast299();
    ASSERT_LT(rangeOf(past - 1, 0.0f, 3000.0f), 300.0f);
    s.microbes[299].red = 0.5f;  // vacant: off-screen
    for (long v : {past, past + 1, 0x7FFFFFFFL}) {
        setRandomState(stateBeforeDraw(v));
        auto before = std::make_unique<Scene>(s);
        recolorOffscreenMicrobe(s, context);
        EXPECT_EQ(drawsSince(stateBeforeDraw(v)), 1) << v;
        EXPECT_TRUE(vtest::sameBytes(s, *before)) << v;
    }
    vtest::RandomState start = stateBeforeDraw(past - 1);
    setRandomState(start);
    recolorOffscreenMicrobe(s, context);
    EXPECT_EQ(drawsSince(start), 2);
    EXPECT_NE(s.microbes[299].red, 0.5f);
}

TEST_F(Step, WholeStepRunsTheStagesInOrder) {
    // One microbe that grows past 1.2 while integrating and then divides; one dead microbe; food
    // due.
    scrollInfo = {1000, 800, 512, 800, 0};
    Microbe& m = putMicrobe(s, 0, 500.0f, 400.0f);
    m.energy = 0.9f;
    m.scale = std::nextafter(1.2f, 0.0f);
    m.pulseStart = t;
    s.deadMicrobes[3] = {40.0f, 30.0f, 1.0f, 1.0f};
    putFood(s, 0, 900.0f, 700.0f).phase = 0.3f;
    s.nextFoodTime = 9.0f;
    const float dt = 0.5f;
    // Draws in order: food spawn x and y, the child's energy, the recoloring slot.
    std::vector<long> d = drawsFrom(kSeed, 5);
    stepScene(s, dt);

    EXPECT_EQ(s.deadMicrobes[3].y, 30.0f + dt * -10.0f);
    EXPECT_EQ(s.nextFoodTime, t + 0.2f);
    EXPECT_EQ(s.food[1].x, rangeOf(d[0], 0.0f, 1000.0f));
    EXPECT_EQ(s.food[1].y, rangeOf(d[1], 0.0f, 800.0f));
    EXPECT_NE(s.food[0].x, 900.0f);  // drifted
    EXPECT_EQ(m.scale, 0.7f);
    EXPECT_EQ(s.microbes[1].energy, rangeOf(d[2], 0.5f, 0.8f));
    int slot = static_cast<int>(std::floor(static_cast<double>(rangeOf(d[3], 0.0f, 3000.0f))));
    // The recoloring draw names a slot beyond the array, an on-screen microbe, or a vacant slot,
    // which is off-screen and recolored with one more draw.
    bool recolors = slot < kMaxMicrobes && !isLive(s.microbes[slot]);
    EXPECT_EQ(drawsSince(kSeed), recolors ? 5 : 4);
    EXPECT_EQ(worldBounds.right, 1000.0f);
}

// Steering builds each velocity afresh, the interactions add to it, and only then does a
// microbe move: a pull of 3 towards a particle 50 units ahead shows in both the velocity and
// the move.
TEST_F(Step, WholeStepInteractsAfterSteeringAndMovesAfterInteracting) {
    Microbe& m = putMicrobe(s, 0, 500.0f, 400.0f);
    putFood(s, 0, 550.0f, 400.0f);
    m.vx = 50.0f;  // left from an earlier step: steering overwrites it
    Microbe steered = m;
    steerMicrobe(steered, context);
    const float dt = 0.25f;
    stepScene(s, dt);
    EXPECT_EQ(m.vx, steered.vx + 3.0f);
    EXPECT_EQ(m.vy, steered.vy);
    EXPECT_EQ(m.x, 500.0f + dt * (steered.vx + 3.0f));
    EXPECT_EQ(m.y, 400.0f + dt * steered.vy);
    // The wander offset at t = 10 for phase 0, worked out by hand: heading
    // 0.01 cos(3) + 0.03 cos(10) = -0.0350721 rad, so 20 units per second along it.
    EXPECT_NEAR(m.vx, 19.98770f + 3.0f, 1e-4f);
    EXPECT_NEAR(m.vy, -0.70130f, 1e-4f);
}

TEST_F(Step, ZeroDtStillScansSpawnsDividesAndDies) {
    Microbe& a = putMicrobe(s, 0, 500.0f, 400.0f);
    a.scale = 1.2f;
    Microbe& b = putMicrobe(s, 2, 600.0f, 400.0f);
    b.energy = -0.5f;
    putFood(s, 5, 503.0f, 400.0f);
    t = 10.5f;
    std::vector<long> d = drawsFrom(kSeed, 1);
    stepScene(s, 0.0f);
    EXPECT_EQ(s.food[5].x, kVacant);  // eaten in the scan
    EXPECT_EQ(a.energy, 0.5f + 0.125f);
    EXPECT_EQ(s.food[0].x, rangeOf(d[0], 0.0f, 1000.0f));  // spawned
    EXPECT_EQ(a.scale, 0.7f);
    EXPECT_TRUE(isLive(s.microbes[1]));
    EXPECT_EQ(a.x, 500.0f + 2.0f * cosf(a.angle));  // moved by division alone
    EXPECT_FALSE(isLive(b));
    EXPECT_EQ(s.deadMicrobes[0].x, 600.0f);
}

// The stages read the context they are given, never the globals: run with the globals made
// useless, they leave the scene as a whole step leaves it when the globals hold the context's
// values. The pond eats, divides, dies, sinks, spawns, flees a touch point and drifts after a
// rebase (clock shift not 0).
TEST_F(Step, StagesReadTheContextNotTheGlobals) {
    seedScene(s);
    touchScene(s, 300.0f, 400.0f);
    putFood(s, 60, s.microbes[2].x + 5.0f, s.microbes[2].y);
    s.microbes[0].scale = 1.3f;
    s.microbes[1].energy = -0.5f;
    s.deadMicrobes[4] = {40.0f, 30.0f, 1.0f, 1.0f};
    s.nextFoodTime = 9.0f;
    context.clockShift = kClockPeriod;
    auto whole = std::make_unique<Scene>(s);
    const vtest::RandomState start = vtest::currentRandomState();
    const float dt = 0.25f;

    clockShift = context.clockShift;
    stepScene(*whole, dt);
    ASSERT_EQ(worldBounds.right, context.bounds.right) << "the globals held the context's values";
    ASSERT_EQ(viewTransform.scaleX, context.view.scaleX);
    EXPECT_EQ(whole->food[60].x, kVacant);
    EXPECT_EQ(whole->microbes[0].scale, 0.7f);
    EXPECT_FALSE(isLive(whole->microbes[1]));
    EXPECT_EQ(whole->nextFoodTime, context.now + 0.2f);

    setRandomState(start);
    scrollInfo = {0, 0, 0, 0, 0};
    t = NAN;
    clockShift = std::numeric_limits<double>::quiet_NaN();
    worldBounds = {NAN, NAN, NAN, NAN};
    viewTransform = {NAN, NAN, NAN, NAN};
    runStages(s, dt, context, interactMicrobes);
    clockShift = 0.0;
    EXPECT_TRUE(vtest::sameBytes(s, *whole));
}

TEST_F(Step, PondWithoutMicrobesStillDriftsSinksAndSpawns) {
    putFood(s, 3, 500.0f, 400.0f);
    s.deadMicrobes[0] = {1.0f, 5.0f, 0.0f, 1.0f};
    t = 10.25f;
    stepScene(s, 0.25f);
    EXPECT_NE(s.food[3].x, 500.0f);
    EXPECT_EQ(s.deadMicrobes[0].y, 5.0f + 0.25f * -10.0f);
    EXPECT_TRUE(isLive(s.food[0]));
}

}  // namespace
