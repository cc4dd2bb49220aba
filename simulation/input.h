// Pointer input: a touch scatters food and leaves a touch point, a motion leaves a touch point.
#pragma once

#include "simulation/scene.h"

// Surface y (pixels, down from the top edge of a surface viewHeight pixels high) to scene y
// (up from the bottom). The one place where a pointer's y is converted.
float sceneYFromSurface(float y, int viewHeight);
// Scatters five food particles in a 70 by 70 square around the touch, then places a touch
// point there at clock now. x is the scene x, taken unchanged (the host subtracts viewOffsetX
// from the surface x); y is surface pixels down from the top edge of a surface viewHeight
// pixels high.
void touchScene(Scene& scene, float x, float y, int viewHeight, float now);
// Places a touch point at x and the scene y of surface y, as touchScene does, without food.
void motionScene(Scene& scene, float x, float y, int viewHeight, float now);
// Activates a touch point at the scene point (x, sceneY) for half a second of clock from now.
void placeTouchPoint(Scene& scene, float x, float sceneY, float now);

// The bridge's touch and motion, with the host's arguments alone: each reads the surface's
// height from scrollInfo and the clock t, and calls its form above.
void touchScene(Scene& scene, float x, float y);
void motionScene(Scene& scene, float x, float y);
