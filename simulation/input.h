// Pointer input: a touch scatters food and leaves a touch point, a motion leaves a touch point.
#pragma once

#include "simulation/scene.h"

// Surface y (pixels, down from the top edge) to scene y (up from the bottom).
float sceneYFromSurface(float y);
// Scatters five food particles in a 70 by 70 square around the touch, then places a touch
// point there. x and y are surface pixels as the host passes them.
void touchScene(Scene& scene, float x, float y);
// Activates a touch point at the scene point (x, sceneY) for half a second.
void placeTouchPoint(Scene& scene, float x, float sceneY);
