#include "simulation/step.h"

#include <cmath>

#include "simulation/feeding.h"
#include "simulation/motion.h"
#include "simulation/random.h"
#include "simulation/seeding.h"
#include "simulation/world.h"

WorldBounds worldBounds = {0.0f, 800.0f, 1440.0f, 0.0f};
ViewTransform viewTransform = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {

bool corpseSinking(const DeadMicrobe& d) {
    return isSinking(d, worldBounds.bottom);
}

void die(Scene& scene, Microbe& m) {
    DeadMicrobe* corpse = firstFreeSlot(scene.deadMicrobes, corpseSinking);
    if (corpse == nullptr) {
        corpse = &scene.deadMicrobes[0];
    }
    *corpse = {m.x, m.y, m.angle, m.scale};
    m.x = kVacant;
}

}  // namespace

void updateBoundsAndView() {
    worldBounds.right = static_cast<float>(scrollInfo.worldWidth);
    worldBounds.top = static_cast<float>(scrollInfo.worldHeight);
    float viewWidth = static_cast<float>(scrollInfo.viewWidth);
    float q = static_cast<float>(scrollInfo.viewOffsetX) / viewWidth;
    viewTransform.scaleX = 2.0f / viewWidth;
    viewTransform.scaleY = 2.0f / static_cast<float>(scrollInfo.viewHeight);
    viewTransform.offsetX = q + q - 1.0f;
    viewTransform.offsetY = -1.0f;
}

void steerMicrobes(Scene& scene) {
    for (Microbe& m : scene.microbes) {
        if (isLive(m)) {
            steerMicrobe(m);
        }
    }
}

void integrateMicrobes(Scene& scene, float dt) {
    for (Microbe& m : scene.microbes) {
        if (isLive(m)) {
            integrateMicrobe(m, dt);
        }
    }
}

void driftAllFood(Scene& scene, float dt) {
    for (Food& f : scene.food) {
        if (isLive(f)) {
            driftFood(f, dt);
        }
    }
}

void sinkCorpses(Scene& scene, float dt) {
    for (DeadMicrobe& d : scene.deadMicrobes) {
        if (corpseSinking(d)) {
            d.y = d.y + dt * -10.0f;
        }
    }
}

void spawnFood(Scene& scene) {
    if (!(t > scene.nextFoodTime)) {
        return;
    }
    scene.nextFoodTime = t + 0.2f;
    Food* slot = firstVacantSlot(scene.food);
    if (slot != nullptr) {
        placeFood(*slot);
    }
}

void divideAndDie(Scene& scene) {
    for (Microbe& m : scene.microbes) {
        if (!isLive(m)) {
            continue;
        }
        if (m.scale >= 1.2f) {
            divideMicrobe(m, firstVacantSlot(scene.microbes));
        }
        if (m.energy < 0.0f) {
            die(scene, m);
        }
    }
}

// Now and then a microbe that cannot be seen changes species: one draw in every step, one
// step in ten names a slot.
void recolorOffscreenMicrobe(Scene& scene) {
    float r = randomRange(0.0f, 3000.0f);
    int i = static_cast<int>(std::floor(static_cast<double>(r)));
    if (i >= kMaxMicrobes) {
        return;
    }
    Microbe& m = scene.microbes[i];
    float cx = viewTransform.offsetX + m.x * viewTransform.scaleX;
    float cy = viewTransform.offsetY + m.y * viewTransform.scaleY;
    if (cx < -1.0f || cx > 1.0f || cy < -1.0f || cy > 1.0f) {
        assignSpecies(m);
    }
}

void stepScene(Scene& scene, float dt) {
    updateBoundsAndView();
    steerMicrobes(scene);
    interactMicrobes(scene);
    integrateMicrobes(scene, dt);
    driftAllFood(scene, dt);
    sinkCorpses(scene, dt);
    spawnFood(scene);
    divideAndDie(scene);
    recolorOffscreenMicrobe(scene);
}
