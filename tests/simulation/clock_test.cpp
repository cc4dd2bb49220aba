// The clock keeps its pace for weeks of frames: however far t has run (or been written ahead),
// food spawns every 0.2 s of real frames and a touch point acts for 0.5 s. Below the rebase
// bound a step is exactly what it would be without rebasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "simulation/clock.h"
#include "simulation/input.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "simulation/world.h"
#include "support/random_control.h"
#include "support/scenes.h"

namespace {

using vtest::bits;
using vtest::sameBytes;

// The clock driven frame by frame as the host's step drives it, over a pond of the test's own:
// a world of 1000 by 800 on a 512 by 800 surface, lrand48 at kSeed.
class Clock : public ::testing::Test {
  protected:
    void SetUp() override {
        resetClock();
        scrollInfo = {1000, 800, 512, 800, 0};
        vtest::setRandomState(vtest::kSeed);
    }

    // A new scene, as the host's initScene makes one: the clock reset, the pond seeded.
    void newPond() {
        resetClock();
        pond = std::make_unique<Scene>();
        seedScene(*pond);
    }
    // A seeded pond without microbes, so that nothing eats the food that spawns.
    void emptyPond() {
        newPond();
        for (Microbe& m : pond->microbes) {
            m.x = kVacant;
        }
    }
    // One step of dt, the host's: the clock advances (and rebases), then the pond, if any,
    // steps.
    void step(float dt) { stepWorld(pond.get(), dt); }
    // A pointer moving at surface (x, y), y counted down from the top.
    void motion(float x, float y) { motionScene(*pond, x, y); }

    std::unique_ptr<Scene> pond;
};

int liveFood(const Scene& s) {
    return vtest::countLive(s, worldBounds.bottom, t).food;
}

struct Pace {
    const char* name;
    float start;  // the clock as the host left it
    int hz;
};

class ClockPace : public Clock, public ::testing::WithParamInterface<Pace> {};

// The frames between two events 'seconds' of clock apart, at a clock that keeps within 10 % of
// real time.
void expectFrames(int frames, double seconds, int hz, const char* what) {
    double ideal = seconds * hz;
    EXPECT_GE(frames, static_cast<int>(std::floor(ideal / 1.1))) << what;
    EXPECT_LE(frames, static_cast<int>(std::ceil(ideal / 0.9))) << what;
}

TEST_P(ClockPace, FoodSpawnsEveryFifthOfASecond) {
    const Pace p = GetParam();
    emptyPond();
    t = p.start;
    const float dt = 1.0f / static_cast<float>(p.hz);
    int last = -1;
    int spawns = 0;
    int food = liveFood(*pond);
    for (int frame = 0; frame < 4 * p.hz; ++frame) {
        step(dt);
        int now = liveFood(*pond);
        if (now > food) {
            if (last >= 0) {
                expectFrames(frame - last, 0.2, p.hz, "between spawns");
            }
            last = frame;
            ++spawns;
        }
        food = now;
    }
    EXPECT_GE(spawns, 18);
    EXPECT_LE(spawns, 23);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_LE(t, kClockBound);
}

TEST_P(ClockPace, TouchPointActsForHalfASecond) {
    const Pace p = GetParam();
    emptyPond();
    t = p.start;
    const float dt = 1.0f / static_cast<float>(p.hz);
    for (int round = 0; round < 3; ++round) {
        step(dt);
        motion(300.0f, 300.0f);
        int slot = -1;
        for (int k = 0; k < kMaxTouchPoints; ++k) {
            if (isActive(pond->touchPoints[k], t)) {
                slot = k;
            }
        }
        ASSERT_GE(slot, 0) << "the new point is active";
        int frames = 0;
        while (isActive(pond->touchPoints[slot], t) && frames < 10 * p.hz) {
            step(dt);
            ++frames;
        }
        expectFrames(frames, 0.5, p.hz, "touch point lifetime");
    }
}

// The clock far beyond where 1/60 s still changes a float, and just below the rebase bound so
// that the rebase happens while the food timer and a touch point are running.
INSTANTIATE_TEST_SUITE_P(
    Starts, ClockPace,
    ::testing::Values(Pace{"t3e5At60Hz", 3e5f, 60}, Pace{"t3e5At120Hz", 3e5f, 120},
                      Pace{"t6e5At60Hz", 6e5f, 60}, Pace{"t6e5At120Hz", 6e5f, 120},
                      Pace{"t1e7At60Hz", 1e7f, 60}, Pace{"t1e7At120Hz", 1e7f, 120},
                      Pace{"belowBoundAt60Hz", kClockBound - 0.1f, 60},
                      Pace{"belowBoundAt144Hz", kClockBound - 0.1f, 144},
                      Pace{"t1e30At60Hz", 1e30f, 60}, Pace{"floatMaxAt120Hz", FLT_MAX, 120}),
    [](const ::testing::TestParamInfo<Pace>& p) { return std::string(p.param.name); });

TEST_F(Clock, BelowTheBoundAStepIsExactlyAStepWithoutRebasing) {
    newPond();
    const float start = kClockBound - 6.0f;
    t = start;
    auto plain = std::make_unique<Scene>(*pond);
    vtest::RandomState seed = vtest::currentRandomState();
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 50 == 10) {
            touchScene(*pond, 400.0f, 400.0f);
        }
        step(dt);
    }
    const float tRebasing = t;
    auto rebasing = std::make_unique<Scene>(*pond);

    vtest::setRandomState(seed);
    t = start;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 50 == 10) {
            touchScene(*plain, 400.0f, 400.0f);
        }
        t = t + dt;
        stepScene(*plain, dt);
    }
    EXPECT_EQ(bits(tRebasing), bits(t));
    EXPECT_TRUE(sameBytes(*rebasing, *plain));
}

TEST_F(Clock, AtTheBoundItselfNothingMoves) {
    t = kClockBound - 0.5f;
    step(0.5f);
    EXPECT_EQ(t, kClockBound);
    step(0.5f);
    EXPECT_LT(t, kClockBound);
}

TEST_F(Clock, RebaseShiftsByWholeWanderPeriods) {
    // Wander, drift wobble, food flicker and decoration drift all repeat every 200 pi seconds.
    for (float start : {kClockBound + 1.0f, 3e5f, 1e7f}) {
        t = start;
        step(0.25f);
        double shift = static_cast<double>(start + 0.25f) - static_cast<double>(t);
        double periods = shift / (200.0 * 3.14159265358979323846);
        EXPECT_GT(shift, 0.0);
        EXPECT_NEAR(periods, std::round(periods), 1e-3) << start;
    }
}

TEST_F(Clock, ClockWrittenFarAheadOrBehindComesBackInOneStep) {
    for (float start : {kClockBound * 2.0f, 1e10f, 3.4e38f, FLT_MAX, -kClockBound * 2.0f, -1e9f,
                        -3.4e38f, -FLT_MAX}) {
        for (bool withScene : {false, true}) {
            if (withScene) {
                emptyPond();
            } else {
                pond.reset();
            }
            t = start;
            step(1.0f / 60.0f);
            EXPECT_TRUE(std::isfinite(t)) << start;
            EXPECT_GE(t, 0.0f) << start;
            EXPECT_LE(t, kClockBound) << start;
            const float before = t;
            step(0.25f);
            EXPECT_EQ(t, before + 0.25f);
        }
    }
}

TEST_F(Clock, StoredTimesMoveWithTheClock) {
    emptyPond();
    t = kClockBound - 0.05f;
    step(0.02f);  // spawns: the next spawn is due after the bound
    motion(300.0f, 300.0f);
    pond->microbes[0].pulseStart = t - 1.0f;
    const int food = liveFood(*pond);
    step(0.04f);
    ASSERT_LT(t, kClockBound - 1.0f) << "rebased";
    EXPECT_EQ(liveFood(*pond), food);
    EXPECT_NEAR(static_cast<double>(pond->nextFoodTime - t), 0.16, 0.01);
    EXPECT_NEAR(static_cast<double>(pond->touchPoints[0].expiresAt - t), 0.46, 0.01);
    EXPECT_NEAR(static_cast<double>(t - pond->microbes[0].pulseStart), 1.04, 0.01);
}

TEST_F(Clock, TimesStoredAfterTheClockWasWrittenFarAwayKeepTheirDistanceToIt) {
    // The host writes t, then a motion event stores a touch point before the next step.
    emptyPond();
    const float dt = 1.0f / 60.0f;
    int checked = 0;
    for (float sign : {1.0f, -1.0f}) {
        for (float start = sign * 2.0f * kClockBound; std::isfinite(start); start *= 1.0625f) {
            t = start;
            // Inactive at any clock, so that the motion takes slot 0.
            pond->touchPoints[0].expiresAt = -INFINITY;
            motion(300.0f, 300.0f);
            pond->microbes[0].pulseStart = t - 2.0f;
            const double clock = static_cast<double>(t + dt);
            const double expiresIn = static_cast<double>(pond->touchPoints[0].expiresAt) - clock;
            const double pulseAge = clock - static_cast<double>(pond->microbes[0].pulseStart);
            step(dt);
            ASSERT_NEAR(static_cast<double>(pond->touchPoints[0].expiresAt - t), expiresIn, 0.01)
                << "t written as " << start;
            ASSERT_NEAR(static_cast<double>(t - pond->microbes[0].pulseStart), pulseAge, 0.01)
                << "t written as " << start;
            ++checked;
        }
    }
    EXPECT_GT(checked, 2000);
}

// A host whose clock jumps back a long way: the step is what the rules make of it (the host
// clamps dt), but the clock comes back into range and keeps its pace, and the stored times keep
// their distance to it.
TEST_F(Clock, HugeNegativeStepBringsTheClockBack) {
    emptyPond();
    step(0.5f);
    motion(300.0f, 300.0f);
    const double due = static_cast<double>(pond->nextFoodTime) - static_cast<double>(t);
    step(-1e9f);
    EXPECT_GE(t, 0.0f);
    EXPECT_LT(static_cast<double>(t), kClockPeriod);
    EXPECT_NEAR(static_cast<double>(pond->nextFoodTime) - static_cast<double>(t), due + 1e9, 64.0);
    for (int frame = 0; frame < 3; ++frame) {
        const float before = t;
        step(1.0f / 60.0f);
        EXPECT_EQ(t, before + 1.0f / 60.0f);
    }
}

TEST_F(Clock, StepThatOverflowsTheClockComesBack) {
    for (float start : {FLT_MAX, -FLT_MAX}) {
        emptyPond();
        t = start;
        step(std::copysign(FLT_MAX, start));
        EXPECT_GE(t, 0.0f) << start;
        EXPECT_LE(t, kClockBound) << start;
    }
}

// A clock written far one way and stored times far the other: a distance no float can hold
// stops at the largest float, and a time that is not finite stays so.
TEST_F(Clock, StoredTimesTooFarFromTheClockStopAtTheLargestFloat) {
    emptyPond();
    t = -1e38f;
    pond->microbes[0].pulseStart = FLT_MAX;
    pond->touchPoints[0].expiresAt = INFINITY;
    pond->touchPoints[1].expiresAt = NAN;
    pond->nextFoodTime = FLT_MAX;
    step(1.0f / 60.0f);
    EXPECT_LT(t, kClockBound);
    EXPECT_EQ(pond->microbes[0].pulseStart, FLT_MAX);
    EXPECT_EQ(pond->nextFoodTime, FLT_MAX);
    EXPECT_EQ(pond->touchPoints[0].expiresAt, INFINITY);
    EXPECT_TRUE(std::isnan(pond->touchPoints[1].expiresAt));
    EXPECT_TRUE(std::isfinite(pond->microbes[1].pulseStart));
}

// Each clock rate of the simulation turns a whole number of times in a rebase period, so a
// rebase leaves steering and drift as they were. A float rate is the decimal one rounded, which
// moves its phase by less than 10^-4 of a turn per rebase.
TEST(ClockRates, EachDividesTheRebasePeriod) {
    struct Rate {
        const char* name;
        double rate;
        double turns;  // in one period, worked out by hand: 1200 pi * rate / 2 pi
    };
    const Rate rates[] = {
        {"kWanderRate", static_cast<double>(kWanderRate), 600.0},
        {"kSlowWanderRate", static_cast<double>(kSlowWanderRate), 180.0},
        {"kDriftWobbleRate", kDriftWobbleRate, 60.0},
        {"kSlowDriftWobbleRate", kSlowDriftWobbleRate, 6.0},
    };
    for (const Rate& r : rates) {
        EXPECT_NEAR(kClockPeriod * r.rate / (2.0 * 3.14159265358979323846), r.turns, 1e-4)
            << r.name;
    }
    EXPECT_NEAR(kClockPeriod, 3769.911184, 1e-6);
    EXPECT_LT(kClockPeriod, static_cast<double>(kClockBound)) << "one rebase lands below the bound";
}

// A particle's heading turns steadily (phase - 0.5 rad/s) and wobbles: across a rebase it goes
// on as smoothly as between any two frames, whatever the phase.
TEST_F(Clock, FoodHeadingGoesOnSmoothlyAcrossARebase) {
    emptyPond();
    constexpr int kParticles = 50;
    for (int k = 0; k < kParticles; ++k) {
        // Inside the walls' bands, so that the heading alone moves them.
        pond->food[k] = {300.0f + 8.0f * static_cast<float>(k), 400.0f,
                         static_cast<float>(k) / (kParticles - 1)};
    }
    const float dt = 1.0f / 60.0f;
    t = kClockBound - 0.1f;
    float heading[kParticles];
    bool rebased = false;
    for (int frame = 0; frame < 12; ++frame) {
        Food before[kParticles];
        std::copy(pond->food, pond->food + kParticles, before);
        const float clock = t;
        step(dt);
        rebased = rebased || t < clock;
        for (int k = 0; k < kParticles; ++k) {
            const float now =
                std::atan2(pond->food[k].y - before[k].y, pond->food[k].x - before[k].x);
            if (frame > 0) {
                const float turn = std::remainder(now - heading[k], 2.0f * 3.1415927f);
                EXPECT_LT(std::fabs(turn), 0.02f)
                    << "phase " << pond->food[k].phase << " frame " << frame;
            }
            heading[k] = now;
        }
    }
    EXPECT_TRUE(rebased);
}

// A new scene forgets earlier rebases: its pond is the one a fresh process would make.
TEST_F(Clock, ANewSceneForgetsEarlierRebases) {
    const vtest::RandomState seed = vtest::currentRandomState();
    auto run = [this] {
        newPond();
        for (int k = 0; k < 120; ++k) {
            step(1.0f / 60.0f);
        }
        return std::make_unique<Scene>(*pond);
    };
    auto fresh = run();
    t = kClockBound - 0.01f;
    step(0.02f);
    ASSERT_LT(t, kClockBound - 1.0f) << "rebased";
    vtest::setRandomState(seed);
    auto again = run();
    EXPECT_TRUE(sameBytes(*again, *fresh));
}

TEST_F(Clock, InfiniteOrNaNClockTerminates) {
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        for (bool withScene : {false, true}) {
            if (withScene) {
                newPond();
            } else {
                pond.reset();
            }
            t = bad;
            for (int k = 0; k < 3; ++k) {
                step(1.0f / 60.0f);
            }
            EXPECT_FALSE(std::isfinite(t));
            // A new scene brings the clock back.
            newPond();
            EXPECT_EQ(t, 0.0f);
        }
    }
}

}  // namespace
