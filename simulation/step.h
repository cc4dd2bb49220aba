// One simulation step: a fixed sequence of passes over the scene's arrays. Each stage is its
// own function, in the order stepScene runs them.
#pragma once

#include "simulation/interaction.h"
#include "simulation/scene.h"

// Advances the scene by dt seconds. The clock t has already been advanced by dt.
void stepScene(Scene& scene, float dt);

// The stages of stepScene, in its order, with `interact` as the interaction pass: stepScene
// passes interactMicrobes, the tests also the literal scan it is held to.
void stepSceneWith(Scene& scene, float dt, void (*interact)(Scene&, const StepContext&));

// The stages of stepScene.
void updateBoundsAndView();
void steerMicrobes(Scene& scene);
void integrateMicrobes(Scene& scene, float dt);
void driftAllFood(Scene& scene, float dt);
void sinkDeadMicrobes(Scene& scene, float dt);
void spawnFood(Scene& scene);
void divideAndDie(Scene& scene);
void recolorOffscreenMicrobe(Scene& scene);
