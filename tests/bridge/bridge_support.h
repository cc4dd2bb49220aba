// A fixture that puts every global back to its state at load, for tests that make the host's
// calls.
#pragma once

#include <gtest/gtest.h>

#include "bridge/bridge.h"
#include "simulation/clock.h"
#include "simulation/world.h"
#include "support/host_calls.h"
#include "support/random_control.h"
#include "support/scenes.h"

// Every global as the library leaves it at load, lrand48 at vtest::kSeed; the scene is
// released after each test.
class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::clearScene();
        ASSERT_EQ(renderer, nullptr);
        resetClock();
        scrollInfo = {0, 0, 0, 0, 0};
        worldBounds = {0.0f, 800.0f, 1440.0f, 0.0f};
        viewTransform = {0.0f, 0.0f, 0.0f, 0.0f};
        vtest::setRandomState(vtest::kSeed);
    }
    void TearDown() override { host::clearScene(); }
};
