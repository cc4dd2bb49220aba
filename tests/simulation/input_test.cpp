// Pointer input: the food burst of a touch, touch points, and the surface-to-scene y flip.
#include "simulation/input.h"

#include <gtest/gtest.h>

#include "tests/simulation/test_support.h"

namespace {

using vtest::drawsFrom;
using vtest::drawsSince;
using vtest::kSeed;
using vtest::putFood;
using vtest::rangeOf;
using vtest::SceneTest;

using Input = SceneTest;

TEST_F(Input, SceneYIsViewHeightMinusY) {
    struct Case {
        int viewHeight;
        float y, sceneY;
    };
    // Nothing is clamped: a y above the surface or below it, or a view height of 0, gives a scene
    // y outside the view, such as 1920 - 2000 = -80.
    const Case cases[] = {
        {800, 100.0f, 700.0f}, {800, 0.0f, 800.0f},     {800, 800.0f, 0.0f},
        {800, -5.5f, 805.5f},  {1920, 2000.0f, -80.0f}, {0, 12.0f, -12.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sceneYFromSurface(c.y, c.viewHeight), c.sceneY) << c.viewHeight << " " << c.y;
    }
}

TEST_F(Input, TouchScattersFiveParticlesAndLeavesAPoint) {
    for (int offset : {0, 300, -1080}) {
        auto fresh = vtest::emptyScene();
        Scene& sc = *fresh;
        for (int k = 0; k < kMaxFood; ++k) {
            sc.food[k].phase = 0.001f * static_cast<float>(k);
        }
        scrollInfo = {1000, 800, 512, 800, offset};
        vtest::setRandomState(kSeed);
        touchScene(sc, 200.0f, 100.0f, scrollInfo.viewHeight, t);
        std::vector<long> d = drawsFrom(kSeed, 10);
        EXPECT_EQ(drawsSince(kSeed), 10);
        for (int k = 0; k < 5; ++k) {
            const Food& f = sc.food[k];
            EXPECT_EQ(f.x, 200.0f + 35.0f * rangeOf(d[2 * k], -1.0f, 1.0f)) << k;
            EXPECT_EQ(f.y, 700.0f + 35.0f * rangeOf(d[2 * k + 1], -1.0f, 1.0f)) << k;
            EXPECT_EQ(f.phase, 0.001f * static_cast<float>(k));
            EXPECT_GE(f.x, 165.0f);
            EXPECT_LE(f.x, 235.0f);
            EXPECT_GE(f.y, 665.0f);
            EXPECT_LE(f.y, 735.0f);
        }
        EXPECT_FALSE(isLive(sc.food[5]));
        const TouchPoint& p = sc.touchPoints[0];
        EXPECT_EQ(p.x, 200.0f);
        EXPECT_EQ(p.y, 700.0f);
        EXPECT_EQ(p.expiresAt, t + 0.5f);
        EXPECT_FALSE(isActive(sc.touchPoints[1], t));
    }
}

TEST_F(Input, BurstFillsVacantSlotsInOrderThenOverwritesSlotZero) {
    // Which slots are vacant (every other one is live) and where the five particles go.
    struct Case {
        int vacant[3];
        int count;
        int slots[5];  // where the five particles go, in order
    };
    const Case cases[] = {
        {{}, 0, {0, 0, 0, 0, 0}},
        {{300}, 1, {300, 0, 0, 0, 0}},
        {{7, 599}, 2, {7, 599, 0, 0, 0}},
        {{0, 1, 2}, 3, {0, 1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < kMaxFood; ++k) {
            putFood(s, k, static_cast<float>(k), -static_cast<float>(k));
        }
        for (int i = 0; i < c.count; ++i) {
            s.food[c.vacant[i]].x = kVacant;
        }
        s.touchPoints[0].expiresAt = 0.0f;
        auto before = std::make_unique<Scene>(s);
        vtest::setRandomState(kSeed);
        touchScene(s, 400.0f, 300.0f, scrollInfo.viewHeight, t);
        std::vector<long> d = drawsFrom(kSeed, 10);
        EXPECT_EQ(drawsSince(kSeed), 10);
        // Replay the burst on the copy to find what each slot ends at.
        for (int k = 0; k < 5; ++k) {
            Food& f = before->food[c.slots[k]];
            f.x = 400.0f + 35.0f * rangeOf(d[2 * k], -1.0f, 1.0f);
            f.y = 500.0f + 35.0f * rangeOf(d[2 * k + 1], -1.0f, 1.0f);
        }
        before->touchPoints[0] = {400.0f, 500.0f, t + 0.5f};
        EXPECT_TRUE(vtest::sameBytes(s, *before)) << "vacant " << c.count;
    }
}

TEST_F(Input, TouchPointTakesFirstInactiveSlotElseSlotZero) {
    struct Case {
        float expires[3];  // of slots 0-2, relative to t; the rest are active unless noted
        bool restInactive;
        int slot;
    };
    const Case cases[] = {
        {{0.3f, 0.0f, -1.0f}, false, 1},  // expiresAt == t counts as inactive
        {{0.3f, 0.1f, -1.0f}, false, 2},
        {{-0.5f, 0.1f, 0.2f}, false, 0},
        {{0.3f, 0.1f, 0.2f}, true, 3},
        {{0.5f, 0.1f, 0.2f}, false, 0},  // all fifteen active: slot 0, though the newest
    };
    for (const Case& c : cases) {
        for (int k = 0; k < kMaxTouchPoints; ++k) {
            float rel = k < 3 ? c.expires[k] : (c.restInactive ? -2.0f : 0.05f);
            s.touchPoints[k] = {1.0f, 2.0f, t + rel};
        }
        auto before = std::make_unique<Scene>(s);
        placeTouchPoint(s, 42.0f, -7.0f, t);
        before->touchPoints[c.slot] = {42.0f, -7.0f, t + 0.5f};
        EXPECT_TRUE(vtest::sameBytes(s, *before)) << "slot " << c.slot;
        EXPECT_EQ(drawsSince(kSeed), 0);
    }
}

TEST_F(Input, FirstTouchAfterANewSceneExpiresAtHalfASecond) {
    placeTouchPoint(s, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(s.touchPoints[0].expiresAt, 0.5f);
}

}  // namespace
