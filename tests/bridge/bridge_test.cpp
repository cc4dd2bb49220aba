// The host interface: guards against missing prerequisites, the lifetimes of the scene and the
// clock, factory(), the input conversion, and coincident microbes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "simulation/clock.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "tests/bridge/bridge_support.h"

namespace {

using vtest::bits;
using vtest::drawsSince;
using vtest::kSeed;
using vtest::sameBytes;

// What seeding a zero-filled block yields from the current lrand48 state and scrollInfo.
std::unique_ptr<Scene> seededHere() {
    // The zero fill matters because seeding leaves some fields unwritten, and callers compare the
    // result byte for byte with a scene the library made.
    auto s = std::make_unique<Scene>();
    seedScene(*s);
    return s;
}

bool sameBounds(const WorldBounds& a, const WorldBounds& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameView(const ViewTransform& a, const ViewTransform& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using Guards = BridgeTest;

// Both sums are exact in binary, 0.25 and then 0.25 - 1 = -0.75, so the clock can be compared for
// equality. The bounds and the view must still hold their load values, because deriving them
// belongs to a step that has a scene.
TEST_F(Guards, StepWithoutSceneOnlyAdvancesTheClock) {
    host::step(0.25f);
    EXPECT_EQ(t, 0.25f);
    host::step(-1.0f);
    EXPECT_EQ(t, -0.75f);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(drawsSince(kSeed), 0);
    EXPECT_TRUE(sameBounds(worldBounds, {0.0f, 800.0f, 1440.0f, 0.0f}));
    EXPECT_TRUE(sameView(viewTransform, {0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(Guards, InputAndRenderWithoutSceneLeaveNoTrace) {
    // With sound scroll info in place, the null scene is what has to stop touch and motion.
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::touch(100.0f, 100.0f);
    host::motion(100.0f, 100.0f);
    host::render();
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(drawsSince(kSeed), 0);
}

// The fixture guarantees a null renderer, so only the scene is set up here. The copy and the
// recorded random state would reveal a render that wrote to the pond or drew a number.
TEST_F(Guards, RenderWithoutRendererLeavesTheSceneAlone) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    auto before = std::make_unique<Scene>(*scene);
    vtest::RandomState start = vtest::currentRandomState();
    host::render();
    EXPECT_TRUE(sameBytes(*scene, *before));
    EXPECT_EQ(drawsSince(start), 0);
}

TEST_F(Guards, ClearSceneTwiceIsHarmlessAndKeepsTheClock) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    host::step(3.5f);
    host::clearScene();
    EXPECT_EQ(scene, nullptr);
    host::clearScene();
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(t, 3.5f);
    // The clock runs on without a scene until the next initScene.
    host::step(0.5f);
    EXPECT_EQ(t, 4.0f);
}

using Lifetimes = BridgeTest;

TEST_F(Lifetimes, InitSceneResetsClockAndSeedsFromCurrentScrollInfo) {
    host::setScrollInfo(1080, 1920, 1080, 1920, 0);
    // A nonzero clock makes the reset visible.
    t = 42.0f;
    host::initScene();
    EXPECT_EQ(t, 0.0f);
    ASSERT_NE(scene, nullptr);
    // The draws must be counted before the state is rewound, since drawsSince measures up to the
    // live state. Rewinding then lets seededHere repeat the same 2440 draws.
    EXPECT_EQ(drawsSince(kSeed), 2440);
    vtest::setRandomState(kSeed);
    EXPECT_TRUE(sameBytes(*scene, *seededHere()));
    // Nothing derived is computed until the next step.
    EXPECT_TRUE(sameBounds(worldBounds, {0.0f, 800.0f, 1440.0f, 0.0f}));
}

// initScene starts the clock afresh, rebases forgotten: the pond it makes steps as a fresh
// process's pond would.
TEST_F(Lifetimes, InitSceneForgetsEarlierRebases) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    // Each run starts from the same seed and takes 120 equal steps, so only state left over from
    // before initScene could make two runs differ. It returns a copy because the next initScene
    // replaces the scene.
    auto run = [] {
        vtest::setRandomState(kSeed);
        host::initScene();
        for (int frame = 0; frame < 120; ++frame) {
            host::step(1.0f / 60.0f);
        }
        return std::make_unique<Scene>(*scene);
    };
    auto fresh = run();
    // The clock is placed 0.01 below the bound, and a step of 0.02 carries it across. The
    // assertion then proves that a rebase happened; without one, the second run would have nothing
    // to forget.
    t = kClockBound - 0.01f;
    host::step(0.02f);
    ASSERT_LT(t, kClockBound - 1.0f) << "rebased";
    auto again = run();
    EXPECT_TRUE(sameBytes(*again, *fresh));
}

TEST_F(Lifetimes, SecondInitSceneReplacesTheSceneAndSparesAFactoryBlock) {
    host::setScrollInfo(1080, 1920, 1080, 1920, 0);
    host::initScene();
    // The caller owns the block factory returns, so it is released here and not by clearScene.
    std::unique_ptr<Scene> own(factory());
    ASSERT_NE(own, nullptr);
    auto ownBefore = std::make_unique<Scene>(*own);
    // Steps and a touch make the old scene and clock differ from freshly seeded ones before they
    // are replaced.
    host::step(1.0f / 60.0f);
    host::touch(500.0f, 500.0f);
    host::step(1.0f / 60.0f);
    ASSERT_GT(t, 0.0f);
    // The second seeding begins from this state, not from kSeed, so the expected scene has to be
    // rebuilt from here.
    vtest::RandomState start = vtest::currentRandomState();
    host::initScene();
    EXPECT_EQ(t, 0.0f);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(sameBytes(*own, *ownBefore));
    // The factory block was seeded from an earlier stretch of the random sequence, so equal bytes
    // would mean the new scene did not get draws of its own.
    EXPECT_FALSE(sameBytes(*scene, *own));
    vtest::setRandomState(start);
    EXPECT_TRUE(sameBytes(*scene, *seededHere()));
}

TEST_F(Lifetimes, FactorySeedsABlockOfItsOwnAndChangesNoGlobal) {
    host::setScrollInfo(2160, 1920, 1080, 1920, -1080);
    host::initScene();
    // The step gives the clock, bounds and view values derived from this scroll info, so resetting
    // them to their load values would be noticed.
    host::step(0.5f);
    Scene* current = scene;
    auto sceneBefore = std::make_unique<Scene>(*scene);
    const float tBefore = t;
    const ScrollInfo infoBefore = scrollInfo;
    const WorldBounds boundsBefore = worldBounds;
    const ViewTransform viewBefore = viewTransform;
    vtest::RandomState start = vtest::currentRandomState();

    std::unique_ptr<Scene> own(factory());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), scene);
    // The pointer check catches a replaced scene, and the byte comparison below catches one that
    // was written in place.
    EXPECT_EQ(scene, current);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_EQ(bits(t), bits(tBefore));
    EXPECT_EQ(std::memcmp(&scrollInfo, &infoBefore, sizeof infoBefore), 0);
    EXPECT_TRUE(sameBounds(worldBounds, boundsBefore));
    EXPECT_TRUE(sameView(viewTransform, viewBefore));
    EXPECT_TRUE(sameBytes(*scene, *sceneBefore));
    // It does consume the random numbers of a seeding.
    EXPECT_EQ(drawsSince(start), 2440);
    // Going back to the state before factory makes seededHere use the same draws.
    vtest::setRandomState(start);
    EXPECT_TRUE(sameBytes(*own, *seededHere()));
}

// Seeding spreads its records over the extents in scrollInfo, which are unset here. It does not
// fall back on the load values of worldBounds, 1440 by 800, which would scatter the positions.
TEST_F(Lifetimes, InitSceneBeforeSetScrollInfoPutsEverythingAtTheOrigin) {
    host::initScene();
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < kInitialMicrobes; ++i) {
        EXPECT_EQ(scene->microbes[i].x, 0.0f);
        EXPECT_EQ(scene->microbes[i].y, 0.0f);
    }
    for (int i = 0; i < kInitialFood; ++i) {
        EXPECT_EQ(scene->food[i].x, 0.0f);
        EXPECT_EQ(scene->food[i].y, 0.0f);
    }
    for (const Decoration& d : scene->decorations) {
        EXPECT_EQ(d.x, 0.0f);
        EXPECT_EQ(d.y, 0.0f);
    }
}

TEST_F(Lifetimes, FieldsSeedingDoesNotWriteStartAtZero) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    std::unique_ptr<Scene> own(factory());
    // The global scene and a factory block are allocated by separate calls, so each is checked for
    // zeroed memory.
    for (const Scene* s :
         {static_cast<const Scene*>(scene), static_cast<const Scene*>(own.get())}) {
        for (const Microbe& m : s->microbes) {
            // Comparing bits also rejects -0.0, which would pass as equal to 0.0f.
            EXPECT_EQ(bits(m.angle), 0u);
            EXPECT_EQ(bits(m.pulseStart), 0u);
            EXPECT_EQ(bits(m.vx), 0u);
            EXPECT_EQ(bits(m.vy), 0u);
        }
        for (const TouchPoint& p : s->touchPoints) {
            EXPECT_EQ(bits(p.x), 0u);
            EXPECT_EQ(bits(p.y), 0u);
        }
    }
}

TEST_F(Lifetimes, StepAddsDtThenStepsWithTheNewClock) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    host::step(0.3f);
    EXPECT_EQ(t, 0.3f);
    // The spawn saw the advanced clock, and the step derived bounds and view.
    EXPECT_EQ(scene->nextFoodTime, 0.3f + 0.2f);
    EXPECT_TRUE(sameBounds(worldBounds, {0.0f, 800.0f, 1000.0f, 0.0f}));
    // The 512 units of view width map onto a clip space 2 wide.
    EXPECT_EQ(viewTransform.scaleX, 2.0f / 512.0f);
    host::step(0.3f);
    EXPECT_EQ(t, 0.3f + 0.3f);
}

TEST_F(Lifetimes, SetScrollInfoStoresTheFiveValuesInOrder) {
    // Five distinct values of mixed sign expose swapped arguments or a lost sign. The last is the
    // largest 32-bit int, which a detour through float would change.
    host::setScrollInfo(1, -2, 3, -4, 2147483647);
    EXPECT_EQ(scrollInfo.worldWidth, 1);
    EXPECT_EQ(scrollInfo.worldHeight, -2);
    EXPECT_EQ(scrollInfo.viewWidth, 3);
    EXPECT_EQ(scrollInfo.viewHeight, -4);
    EXPECT_EQ(scrollInfo.viewOffsetX, 2147483647);
    EXPECT_TRUE(sameBounds(worldBounds, {0.0f, 800.0f, 1440.0f, 0.0f}));
}

using Input = BridgeTest;

// The scene's y is the view height minus the host's y: 800 - 100 = 700. A point beyond the view is
// kept, not clamped, so 900 gives -100. The offsets -1080 and 540 must leave x as passed.
TEST_F(Input, MotionFlipsYAndKeepsXWhateverTheOffset) {
    struct Case {
        int viewOffsetX;
        float x, y, sceneY;
    };
    const Case cases[] = {
        {0, 200.0f, 100.0f, 700.0f}, {0, 10.0f, 0.0f, 800.0f},      {0, 10.0f, 800.0f, 0.0f},
        {-1080, 5.0f, 1.0f, 799.0f}, {540, -3.0f, 900.0f, -100.0f},
    };
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    for (const Case& c : cases) {
        host::setScrollInfo(1000, 800, 512, 800, c.viewOffsetX);
        // Expiring every touch point frees slot 0 for the next motion, so each case can expect its
        // result there.
        for (TouchPoint& p : scene->touchPoints) {
            p.expiresAt = 0.0f;
        }
        auto before = std::make_unique<Scene>(*scene);
        vtest::RandomState start = vtest::currentRandomState();
        host::motion(c.x, c.y);
        EXPECT_EQ(drawsSince(start), 0);
        // The expected record is written into the copy and the whole scene compared, so a change
        // anywhere else fails too. The clock is still 0, which makes the expiry 0.5.
        before->touchPoints[0] = {c.x, c.sceneY, t + 0.5f};
        EXPECT_TRUE(sameBytes(*scene, *before)) << c.x << " " << c.y;
    }
}

TEST_F(Input, TouchLandsAtViewHeightMinusY) {
    // The offset of 300 must not shift x, which stays 200.
    host::setScrollInfo(1000, 800, 512, 800, 300);
    host::initScene();
    host::touch(200.0f, 100.0f);
    EXPECT_EQ(scene->touchPoints[0].x, 200.0f);
    EXPECT_EQ(scene->touchPoints[0].y, 700.0f);
    EXPECT_EQ(scene->touchPoints[0].expiresAt, 0.5f);  // before the first step
    // The initial food occupies the slots below 50, so the burst of five takes 50 to 54. Each
    // particle lands within 35 of the touch's y, 700, and slot 55 staying vacant shows the burst
    // ends there.
    for (int k = 50; k < 55; ++k) {
        EXPECT_TRUE(isLive(scene->food[k]));
        EXPECT_GE(scene->food[k].y, 665.0f);
        EXPECT_LE(scene->food[k].y, 735.0f);
    }
    EXPECT_FALSE(isLive(scene->food[55]));
}

using CoincidentMicrobes = BridgeTest;

// Without scroll info all the microbes start at the origin, so every pair is at distance zero. A
// direction computed from that would be 0/0, a NaN, and a microbe with a NaN position no longer
// counts as live.
TEST_F(CoincidentMicrobes, NewSceneWithoutScrollInfoKeepsAllThirtyMicrobes) {
    host::initScene();
    for (int frame = 0; frame < 120; ++frame) {
        host::step(1.0f / 60.0f);
        // The first frame meets the exact overlap; the last shows that two seconds of stepping
        // lost none of them.
        if (frame == 0 || frame == 119) {
            for (int i = 0; i < kInitialMicrobes; ++i) {
                const Microbe& m = scene->microbes[i];
                EXPECT_TRUE(isLive(m)) << "slot " << i << " frame " << frame;
                EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.y)) << "slot " << i;
            }
        }
    }
    // Then the host's scroll info arrives and the pond carries on.
    host::setScrollInfo(1080, 1920, 1080, 1920, 0);
    // One more second under real bounds, starting from positions that were made without any.
    for (int frame = 0; frame < 60; ++frame) {
        host::step(1.0f / 60.0f);
    }
    for (int i = 0; i < kInitialMicrobes; ++i) {
        EXPECT_TRUE(isLive(scene->microbes[i])) << "slot " << i;
    }
}

// Puts both kinds of zero distance into one step: between microbes, and between a microbe and an
// active touch point. Scroll info is sound here, so the overlap is the only unusual input.
TEST_F(CoincidentMicrobes, MicrobesOnEachOtherAndOnATouchPointSurviveAStep) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    for (int i = 0; i < kInitialMicrobes; ++i) {
        scene->microbes[i].x = 400.0f;
        scene->microbes[i].y = 300.0f;
    }
    // The host's y of 500 becomes 800 - 500 = 300, exactly where the microbes are.
    host::motion(400.0f, 500.0f);  // scene point (400, 300)
    host::step(1.0f / 60.0f);
    for (int i = 0; i < kInitialMicrobes; ++i) {
        const Microbe& m = scene->microbes[i];
        EXPECT_TRUE(isLive(m)) << "slot " << i;
        // Velocity is checked as well as liveness, since a NaN there would spoil the position once
        // it is applied.
        EXPECT_TRUE(std::isfinite(m.vx) && std::isfinite(m.vy)) << "slot " << i;
    }
}

}  // namespace
