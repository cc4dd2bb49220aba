// Arguments from the host are taken as they come. Whatever they are, the library must not crash,
// hang, or touch memory outside the scene; the sanitizer build turns any such fault into a
// failure here.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "simulation/clock.h"
#include "tests/bridge/bridge_support.h"

namespace {

const float kDts[] = {1.0f / 60.0f, 0.0f,     -1.0f,     1e6f, -1e30f,
                      FLT_MAX,      INFINITY, -INFINITY, NAN,  1e-45f};

struct Point {
    float x, y;
};
const Point kPoints[] = {
    {NAN, NAN},         {INFINITY, -INFINITY}, {1e38f, -1e38f},  {-1e30f, 0.0f},
    {FLT_MAX, FLT_MAX}, {0.0f, 0.0f},          {-9000.0f, 0.0f}, {NAN, 100.0f},
};

using BadInput = BridgeTest;

TEST_F(BadInput, AnyScrollInfoDtAndPointerPositionIsSurvived) {
    for (const ScrollInfo& g : vtest::kBadScrollInfos) {
        for (float dt : kDts) {
            host::setScrollInfo(g.worldWidth, g.worldHeight, g.viewWidth, g.viewHeight,
                                g.viewOffsetX);
            host::initScene();
            ASSERT_NE(scene, nullptr);
            for (const Point& p : kPoints) {
                host::touch(p.x, p.y);
                host::motion(p.x, p.y);
                float before = t;
                host::step(dt);
                host::render();
                if (!std::isfinite(dt)) {
                    EXPECT_EQ(vtest::bits(t), vtest::bits(before)) << "the frame is dropped";
                } else if (std::isfinite(before) && std::isfinite(before + dt) &&
                           !(std::fabs(before + dt) > kClockBound)) {
                    EXPECT_EQ(t, before + dt);
                }
                EXPECT_TRUE(std::isfinite(t)) << "a finite clock stays finite";
            }
            std::unique_ptr<Scene> own(factory());
            EXPECT_NE(own, nullptr);
        }
    }
}

// Live records never outnumber their slots.
void expectWithinCapacity(const Scene& s) {
    const vtest::LiveCounts live = vtest::countLive(s, worldBounds.bottom, t);
    EXPECT_LE(live.microbes, kMaxMicrobes);
    EXPECT_LE(live.food, kMaxFood);
    EXPECT_LE(live.deadMicrobes, kMaxDeadMicrobes);
    EXPECT_LE(live.touchPoints, kMaxTouchPoints);
}

// The most crowded pond through every step length. The clock stays finite, a dropped frame
// changes nothing, and while the pond is all finite, an ordinary step (at most a second either
// way) or a touch keeps it so; a huge step may overflow what it moves, as the rules make it.
TEST_F(BadInput, CrowdedPondWithExtremeSteps) {
    host::setScrollInfo(1080, 1920, 1080, 1920, 0);
    host::initScene();
    vtest::crowdScene();
    ASSERT_TRUE(vtest::allFinite(*scene));
    int ordinary = 0;
    for (float dt : kDts) {
        SCOPED_TRACE(dt);
        const auto before = std::make_unique<Scene>(*scene);
        const bool finite = vtest::allFinite(*scene);
        host::step(dt);
        EXPECT_TRUE(std::isfinite(t));
        if (!std::isfinite(dt)) {
            EXPECT_TRUE(vtest::sameBytes(*scene, *before));
        } else if (finite && std::fabs(dt) <= 1.0f) {
            EXPECT_TRUE(vtest::allFinite(*scene));
            ++ordinary;
        }
        expectWithinCapacity(*scene);
        const bool finiteBeforeTouch = vtest::allFinite(*scene);
        host::touch(50.0f, 1880.0f);
        EXPECT_TRUE(!finiteBeforeTouch || vtest::allFinite(*scene));
        expectWithinCapacity(*scene);
    }
    EXPECT_GE(ordinary, 3);
}

// A frame whose dt is not finite is dropped: the clock, the scene, the globals a step derives
// and the random sequence stay as they were, and the pond lives on.
TEST_F(BadInput, NonFiniteDtDropsTheFrame) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(bad);
        host::setScrollInfo(1000, 800, 512, 800, 0);
        host::initScene();
        for (int frame = 0; frame < 30; ++frame) {
            host::step(1.0f / 60.0f);
        }
        host::touch(300.0f, 300.0f);
        host::setScrollInfo(2000, 900, 640, 900, 10);  // a step would derive new bounds
        const float clock = t;
        const auto before = std::make_unique<Scene>(*scene);
        const WorldBounds bounds = worldBounds;
        const ViewTransform view = viewTransform;
        const vtest::RandomState random = vtest::currentRandomState();
        host::step(bad);
        EXPECT_EQ(vtest::bits(t), vtest::bits(clock));
        EXPECT_TRUE(vtest::sameBytes(*scene, *before));
        EXPECT_EQ(std::memcmp(&worldBounds, &bounds, sizeof bounds), 0);
        EXPECT_EQ(std::memcmp(&viewTransform, &view, sizeof view), 0);
        EXPECT_EQ(vtest::drawsSince(random), 0);

        for (int frame = 0; frame < 30; ++frame) {
            host::step(1.0f / 60.0f);
        }
        EXPECT_NEAR(t, clock + 0.5f, 1e-4f);
        EXPECT_EQ(vtest::countLive(*scene, worldBounds.bottom, t).microbes, kInitialMicrobes);
    }
    host::clearScene();
    t = 5.0f;
    host::step(NAN);
    EXPECT_EQ(t, 5.0f) << "without a scene too";
}

TEST_F(BadInput, NaNTouchLeavesItsParticlesVacant) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    host::touch(NAN, 100.0f);
    // A NaN particle is not live, so the whole burst lands in the first vacant slot.
    EXPECT_TRUE(std::isnan(scene->food[50].x));
    for (int k = 51; k < 55; ++k) {
        EXPECT_EQ(scene->food[k].x, kVacant) << k;
    }
    host::touch(100.0f, 100.0f);
    for (int k = 50; k < 55; ++k) {
        EXPECT_TRUE(isLive(scene->food[k])) << k;
    }
}

}  // namespace
