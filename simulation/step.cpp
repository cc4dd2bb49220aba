#include "simulation/step.h"

#include <cmath>

#include "simulation/clock.h"
#include "simulation/feeding.h"
#include "simulation/motion.h"
#include "simulation/random.h"
#include "simulation/seeding.h"
#include "simulation/world.h"

namespace {

// Dead microbes sink at this many units per second.
constexpr float kSinkSpeed = 10.0f;
// Seconds of clock from one food spawn to the earliest next one.
constexpr float kFoodSpawnInterval = 0.2f;
// The recoloring draw names a microbe slot in kMaxMicrobes of this many cases: one step in ten.
constexpr float kRecolorDrawRange = 3000.0f;

// bottom is the world's lowest y, below which a dead microbe slot is vacant.
void die(Scene& scene, Microbe& m, float bottom) {
    DeadMicrobe* slot = firstVacantSlot(
        scene.deadMicrobes, [bottom](const DeadMicrobe& d) { return isSinking(d, bottom); });
    // With all 80 slots still sinking, slot 0 is overwritten: the body it held disappears at once.
    if (slot == nullptr) {
        slot = &scene.deadMicrobes[0];
    }
    *slot = {m.x, m.y, m.angle, m.scale};
    // Vacating overwrites x, so it must follow the copy.
    m.x = kVacant;
}

}  // namespace

void steerMicrobes(Scene& scene, const StepContext& context) {
    for (Microbe& m : scene.microbes) {
        if (isLive(m)) {
            steerMicrobe(m, context);
        }
    }
}

void integrateMicrobes(Scene& scene, float dt, const StepContext& context) {
    for (Microbe& m : scene.microbes) {
        if (isLive(m)) {
            integrateMicrobe(m, dt, context.now);
        }
    }
}

void driftAllFood(Scene& scene, float dt, const StepContext& context) {
    for (Food& f : scene.food) {
        if (isLive(f)) {
            driftFood(f, dt, context);
        }
    }
}

void sinkDeadMicrobes(Scene& scene, float dt, const StepContext& context) {
    const float bottom = context.bounds.bottom;
    for (DeadMicrobe& d : scene.deadMicrobes) {
        // Nothing frees the slot explicitly: sinking far enough makes this test fail. With bottom
        // at 0, a body at y = 100 takes about 11 seconds to reach -10.
        if (isSinking(d, bottom)) {
            d.y = d.y + dt * -kSinkSpeed;
        }
    }
}

void spawnFood(Scene& scene, const StepContext& context) {
    const float now = context.now;
    if (!(now > scene.nextFoodTime)) {
        return;
    }
    // Set before the search for a slot, so a full array also waits out the interval. The time
    // counts from now, not from the last due time: a step of one second spawns one particle, not
    // five.
    scene.nextFoodTime = now + kFoodSpawnInterval;
    Food* slot = firstVacantSlot(scene.food);
    if (slot != nullptr) {
        // The world's size, as the bounds hold it.
        placeFood(*slot, {context.bounds.right, context.bounds.top});
    }
}

void divideAndDie(Scene& scene, const StepContext& context) {
    const float bottom = context.bounds.bottom;
    // Slots change during the pass. One freed by a death can be handed to a later division, and a
    // slot filled further up the array is visited in this same pass.
    for (Microbe& m : scene.microbes) {
        if (!isLive(m)) {
            continue;
        }
        if (m.scale >= kDivisionScale) {
            divideMicrobe(m, firstVacantSlot(scene.microbes));
        }
        // Tested after the division, so it reads the energy that the division left.
        if (m.energy < 0.0f) {
            die(scene, m, bottom);
        }
    }
}

// Now and then a microbe that cannot be seen changes species: one draw in every step, one
// step in ten names a slot.
void recolorOffscreenMicrobe(Scene& scene, const StepContext& context) {
    const ViewTransform view = context.view;
    float r = randomRange(0.0f, kRecolorDrawRange);
    // A draw of 42.7 names slot 42; one of 300 or more names none.
    int i = static_cast<int>(std::floor(static_cast<double>(r)));
    if (i >= kMaxMicrobes) {
        return;
    }
    Microbe& m = scene.microbes[i];
    // Liveness is not tested: a vacant slot is recolored too when its x maps outside the view.
    float cx = view.offsetX + m.x * view.scaleX;
    float cy = view.offsetY + m.y * view.scaleY;
    if (cx < -1.0f || cx > 1.0f || cy < -1.0f || cy > 1.0f) {
        assignSpecies(m);
    }
}

void stepWorld(Scene* scene, float dt) {
    stepWorldWith(scene, dt, interactMicrobes);
}

void stepWorldWith(Scene* scene, float dt, InteractionPass interact) {
    if (!std::isfinite(dt)) {
        return;
    }
    advanceClock(scene, dt);
    if (scene != nullptr) {
        stepSceneWith(*scene, dt, interact);
    }
}

void stepScene(Scene& scene, float dt) {
    stepSceneWith(scene, dt, interactMicrobes);
}

void stepSceneWith(Scene& scene, float dt, InteractionPass interact) {
    const StepContext context = stepContextOf(scrollInfo, t, clockShift);
    worldBounds = context.bounds;
    viewTransform = context.view;
    runStages(scene, dt, context, interact);
}

void runStages(Scene& scene, float dt, const StepContext& context, InteractionPass interact) {
    steerMicrobes(scene, context);
    interact(scene, context);
    integrateMicrobes(scene, dt, context);
    driftAllFood(scene, dt, context);
    sinkDeadMicrobes(scene, dt, context);
    spawnFood(scene, context);
    divideAndDie(scene, context);
    recolorOffscreenMicrobe(scene, context);
}
