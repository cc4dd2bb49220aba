// The interaction pass of a step: every live microbe meets its neighbours (separation, food,
// touch points), found through uniform grids or by scanning, whichever the step before found
// quicker (interaction.cpp).
#pragma once

#include "simulation/scene.h"
#include "simulation/world.h"

// Every live microbe meets its neighbours: separation, food, touch points. Reads the clock of
// the context (which touch points are active, when a meal starts a pulse); the grids cover the
// microbes wherever they are, in the world or beyond it.
void interactMicrobes(Scene& scene, const StepContext& context);

// How the last interaction pass found the partners: through grids, or by scanning every slot in
// slot order. Each pass chooses from the costs of the passes before it; the partners, and so
// every result, are the same either way.
enum class PartnerSearch { kGrids, kScan };
PartnerSearch lastPartnerSearch();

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
