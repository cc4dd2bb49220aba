// The interaction pass of a step: every live microbe meets its neighbours (separation, food,
// touch points), found through uniform grids (interaction.cpp).
#pragma once

#include "simulation/scene.h"
#include "simulation/world.h"

// Every live microbe meets its neighbours: separation, food, touch points. Reads the clock
// (which touch points are active, when a meal starts a pulse) and the bounds (the grids' extent)
// of the context.
void interactMicrobes(Scene& scene, const StepContext& context);

// The interaction pass's reach, in scene units: separation below 30 units, food and touch
// points below 80, compared squared (exact in float); and at most this many separation pairs
// started, and food particles met, per microbe and step.
constexpr float kSeparationReach = 30.0f;
constexpr float kFoodReach = 80.0f;
constexpr float kTouchReach = 80.0f;
constexpr float kSeparationReach2 = kSeparationReach * kSeparationReach;
constexpr float kFoodReach2 = kFoodReach * kFoodReach;
constexpr float kTouchReach2 = kTouchReach * kTouchReach;
constexpr int kMaxPairs = 4;
constexpr int kMaxFoodMet = 4;
