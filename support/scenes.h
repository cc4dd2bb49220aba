// Hand-made scenes, byte-exact comparisons of them, and what a test counts in a scene.
#pragma once

#include <cstdint>
#include <memory>

#include "simulation/scene.h"

namespace vtest {

uint32_t bits(float f);
bool sameBytes(const Scene& a, const Scene& b);

// Every microbe, food and dead microbe slot vacant. The decorations stay.
void vacateEverything(Scene& s);
// Every decoration moved far outside any view: with vacateEverything, a frame of the scene is
// black.
void hideDecorations(Scene& s);

// How many slots of each array are in use: live microbes and food particles, dead microbes
// sinking above bottom (that of worldBounds), touch points active at now (the clock t).
struct LiveCounts {
    int microbes = 0;
    int food = 0;
    int deadMicrobes = 0;
    int touchPoints = 0;
};
LiveCounts countLive(const Scene& s, float bottom, float now);

// The index of the first 32-bit word of the scene that is not a finite float; -1 when every
// one is.
int firstNonFinite(const Scene& s);

// A zero-filled scene, vacated: no live record and no active touch point.
std::unique_ptr<Scene> emptyScene();

// Makes slot i a live microbe at (x, y), heading 0, scale 1, energy 0.5.
Microbe& putMicrobe(Scene& s, int i, float x, float y);
// Makes slot i a live food particle at (x, y).
Food& putFood(Scene& s, int i, float x, float y);

}  // namespace vtest
