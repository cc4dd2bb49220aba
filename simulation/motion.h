// Motion rules of single records. A microbe's velocity is rebuilt in every step: steerMicrobe
// overwrites it, separateMicrobe, seekFood and avoidTouchPoint add to it, integrateMicrobe
// caps it and moves the microbe. Velocities are units per second and are not scaled by dt;
// only integration is.
#pragma once

#include "simulation/scene.h"
#include "simulation/world.h"

// Base velocity: a push away from the walls plus 20 units per second along the heading,
// turned by a small wander offset. Reads the context's clock and bounds.
void steerMicrobe(Microbe& m, const StepContext& context);
// Pushes self directly away from other, 6 units per second in the limit of contact and nothing
// at distance 30. other is not written; the step makes the mirror call.
void separateMicrobe(Microbe& self, const Microbe& other);
// Pushes the microbe directly away from the touch point, harder the closer it is.
void avoidTouchPoint(Microbe& m, const TouchPoint& p);
// Caps the speed at 80, moves, turns the heading to the velocity, spends energy, grows when
// well fed and restarts the glow pulse at now when its period is over.
void integrateMicrobe(Microbe& m, float dt, float now);
// Creeps the particle at 3 units per second along a slowly turning direction, pushed off the
// walls. Reads the context's clock, clock shift and bounds.
void driftFood(Food& f, float dt, const StepContext& context);
