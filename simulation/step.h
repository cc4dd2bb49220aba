// One simulation step: a fixed sequence of passes over the scene's arrays. Each stage is its
// own function, in the order stepScene runs them, and takes what it reads: the scene, the
// step's dt and the StepContext that the step makes once, at its start.
#pragma once

#include "simulation/interaction.h"
#include "simulation/scene.h"
#include "simulation/world.h"

// The interaction pass of a step: interactMicrobes, or in the tests and benchmarks the literal
// scan it is held to.
using InteractionPass = void (*)(Scene& scene, const StepContext& context);

// The host's step: advances the clock t by dt (rebasing it, and the clock times of scene, when
// due; simulation/clock.h), then steps scene if it is not null. A dt that is not finite would
// make the clock non-finite for good and every position NaN, which reads as a vacant slot: such
// a step is dropped and nothing changes.
void stepWorld(Scene* scene, float dt);
// stepWorld with `interact` as the interaction pass.
void stepWorldWith(Scene* scene, float dt, InteractionPass interact);

// Advances the scene by dt seconds. The clock t has already been advanced by dt.
void stepScene(Scene& scene, float dt);
// stepScene with `interact` as the interaction pass.
void stepSceneWith(Scene& scene, float dt, InteractionPass interact);

// The stages of stepScene. The step first makes its context of scrollInfo and the clock
// (stepContextOf), publishes its bounds and view as worldBounds and viewTransform, and
// runStages hands it to the others, in order, with `interact` as the interaction pass.
void runStages(Scene& scene, float dt, const StepContext& context, InteractionPass interact);
void steerMicrobes(Scene& scene, const StepContext& context);
void integrateMicrobes(Scene& scene, float dt, const StepContext& context);
void driftAllFood(Scene& scene, float dt, const StepContext& context);
void sinkDeadMicrobes(Scene& scene, float dt, const StepContext& context);
void spawnFood(Scene& scene, const StepContext& context);
void divideAndDie(Scene& scene, const StepContext& context);
void recolorOffscreenMicrobe(Scene& scene, const StepContext& context);
