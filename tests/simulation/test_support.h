// The simulation tests' fixture: a hand-made scene with the globals set as a step leaves them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "simulation/clock.h"
#include "simulation/scene.h"
#include "simulation/world.h"
#include "support/random_control.h"
#include "support/scenes.h"

namespace vtest {

// A hand-made scene in a world of 1000 by 800 shown on a 512 by 800 surface, at t = 10, with
// lrand48 at kSeed. The globals are set as a step would leave them.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scrollInfo = {1000, 800, 512, 800, 0};
        worldBounds = context.bounds;
        viewTransform = context.view;
        resetClock();
        t = context.now;
        setRandomState(kSeed);
        s.nextFoodTime = t;
    }

    std::unique_ptr<Scene> owned = emptyScene();
    Scene& s = *owned;
    // What a step of that scene hands its stages; a test of one stage changes what it means.
    StepContext context = {
        10.0f, 0.0, {0.0f, 800.0f, 1000.0f, 0.0f}, {2.0f / 512.0f, 2.0f / 800.0f, -1.0f, -1.0f}};
};

}  // namespace vtest
