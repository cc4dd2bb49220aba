// One simulation step: a fixed sequence of passes over the scene's arrays. Each stage is its
// own function, in the order stepScene runs them.
#pragma once

#include "simulation/scene.h"

// Advances the scene by dt seconds. The clock t has already been advanced by dt.
void stepScene(Scene& scene, float dt);

// The stages of stepScene, in its order, with `interact` as the interaction pass: stepScene
// passes interactMicrobes, the tests also the literal scan it is held to.
void stepSceneWith(Scene& scene, float dt, void (*interact)(Scene&));

// The stages of stepScene.
void updateBoundsAndView();
void steerMicrobes(Scene& scene);
// Every live microbe meets its neighbours: separation, food, touch points (neighbours.cpp).
void interactMicrobes(Scene& scene);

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
void integrateMicrobes(Scene& scene, float dt);
void driftAllFood(Scene& scene, float dt);
void sinkDeadMicrobes(Scene& scene, float dt);
void spawnFood(Scene& scene);
void divideAndDie(Scene& scene);
void recolorOffscreenMicrobe(Scene& scene);
