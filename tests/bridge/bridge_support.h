// A fixture that puts every global back to its state at load, for tests that make the host's
// calls.
#pragma once

#include <gtest/gtest.h>

#include <climits>

#include "bridge/bridge.h"
#include "hosts/core/host_calls.h"
#include "simulation/clock.h"
#include "simulation/world.h"
#include "support/load_state.h"
#include "support/random_control.h"
#include "support/scenes.h"

// Every global as the library leaves it at load, lrand48 at vtest::kSeed; the scene is
// released after each test.
class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::clearScene();
        ASSERT_EQ(renderer, nullptr);
        vtest::restoreGlobalsAtLoad();
        vtest::setRandomState(vtest::kSeed);
    }
    void TearDown() override { host::clearScene(); }
};

namespace vtest {

// Scroll info that no host should pass: zero, negative and extreme sizes and offsets.
inline const ScrollInfo kBadScrollInfos[] = {
    {0, 0, 0, 0, 0},
    {-100, -200, -300, -400, -500},
    {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    {1, 1, 1, 1, 0},
    {1080, 1920, 0, 0, 5},
    {1080, 1920, 1080, 1920, INT_MIN},
};

// The current scene at its most crowded: every microbe and food slot live, many of them within
// each other's reach, some microbes due to divide or die, and every touch point active.
inline void crowdScene() {
    for (int i = 0; i < kMaxMicrobes; ++i) {
        Microbe& m = scene->microbes[i];
        m.x = static_cast<float>(i % 20) * 7.0f;
        m.y = static_cast<float>(i / 20) * 7.0f;
        m.scale = i % 3 == 0 ? 1.3f : 1.0f;
        m.energy = i % 7 == 0 ? -1.0f : 0.5f;
    }
    for (int k = 0; k < kMaxFood; ++k) {
        scene->food[k].x = static_cast<float>(k % 30) * 5.0f;
        scene->food[k].y = static_cast<float>(k / 30) * 5.0f;
    }
    for (int k = 0; k < 20; ++k) {
        host::motion(static_cast<float>(k), 1900.0f);
        host::touch(static_cast<float>(k), 1900.0f);
    }
}

// Whether every float of the scene is finite.
inline bool allFinite(const Scene& s) {
    return firstNonFinite(s) < 0;
}

}  // namespace vtest
