#include "simulation/seeding.h"

#include "simulation/random.h"
#include "simulation/world.h"

const float kSpeciesColors[4][3] = {
    {51.0f / 256, 105.0f / 256, 232.0f / 256},
    {213.0f / 256, 50.0f / 256, 37.0f / 256},
    {238.0f / 256, 178.0f / 256, 17.0f / 256},
    {13.0f / 256, 0x1.31ff82p-1f, 57.0f / 256},
};

WorldSize worldSizeOf(const ScrollInfo& info) {
    return {static_cast<float>(info.worldWidth), static_cast<float>(info.worldHeight)};
}

// y, angle, color, velocity and pulseStart keep their old values.
void resetMicrobe(Microbe& m) {
    m.phase = randomUnit();
    m.energy = randomRange(0.5f, 0.8f);
    m.scale = randomRange(0.9f, 1.1f);
    m.pulsePeriod = randomRange(4.0f, 5.0f);
    m.x = kVacant;
}

void assignSpecies(Microbe& m) {
    int k = static_cast<int>(randomRange(0.0f, 4.0f));
    // 4 (a draw of exactly 1.0) falls to species 3 as well.
    const float* color = kSpeciesColors[k < 3 ? k : 3];
    m.red = color[0];
    m.green = color[1];
    m.blue = color[2];
}

void placeFood(Food& f, WorldSize world) {
    f.x = randomRange(0.0f, world.width);
    f.y = randomRange(0.0f, world.height);
}

void placeDecoration(Decoration& d, WorldSize world) {
    d.depth = randomUnit();
    // s falls from 1 at depth 0 to 0.2 at depth 1, and x spans 0 to 2 * s * width. In a world 1000
    // wide, depth 0.5 gives s = 0.6 and an x from 0 to 1200.
    float s = 1.0f + d.depth * -0.8f;
    float u = randomRange(-1.0f, 1.0f);
    d.x = s * world.width + (u * s) * world.width;
    float v = randomRange(-1.0f, 1.0f);
    d.y = s * world.height + (v * s) * world.height;
}

void seedScene(Scene& scene) {
    seedScene(scene, worldSizeOf(scrollInfo));
}

void seedScene(Scene& scene, WorldSize world) {
    for (Microbe& m : scene.microbes) {
        resetMicrobe(m);
    }
    for (Food& f : scene.food) {
        f.x = kVacant;
        f.phase = randomUnit();
    }
    for (DeadMicrobe& d : scene.deadMicrobes) {
        d.x = 0.0f;
        d.y = kVacant;
    }
    for (Decoration& d : scene.decorations) {
        placeDecoration(d, world);
    }
    for (TouchPoint& p : scene.touchPoints) {
        p.expiresAt = 0.0f;
    }
    for (Microbe& m : scene.microbes) {
        assignSpecies(m);
    }
    for (int i = 0; i < kInitialMicrobes; ++i) {
        scene.microbes[i].x = randomRange(0.0f, world.width);
        scene.microbes[i].y = randomRange(0.0f, world.height);
    }
    for (int i = 0; i < kInitialFood; ++i) {
        placeFood(scene.food[i], world);
    }
    scene.nextFoodTime = 0.0f;
}
