// One simulation step: a fixed sequence of passes over the scene's arrays. Each stage is its
// own function, in the order stepScene runs them.
#pragma once

#include "simulation/scene.h"

// Advances the scene by dt seconds. The clock t has already been advanced by dt.
void stepScene(Scene& scene, float dt);

// The stages of stepScene.
void updateBoundsAndView();
void steerMicrobes(Scene& scene);
// Every live microbe meets its neighbours: separation, food, touch points (neighbours.cpp).
void interactMicrobes(Scene& scene);
void integrateMicrobes(Scene& scene, float dt);
void driftAllFood(Scene& scene, float dt);
void sinkDeadMicrobes(Scene& scene, float dt);
void spawnFood(Scene& scene);
void divideAndDie(Scene& scene);
void recolorOffscreenMicrobe(Scene& scene);
