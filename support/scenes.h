// Hand-made scenes and byte-exact comparisons of them.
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

// A zero-filled scene, vacated: no live record and no active touch point.
std::unique_ptr<Scene> emptyScene();

// Makes slot i a live microbe at (x, y), heading 0, scale 1, energy 0.5.
Microbe& putMicrobe(Scene& s, int i, float x, float y);
// Makes slot i a live food particle at (x, y).
Food& putFood(Scene& s, int i, float x, float y);

}  // namespace vtest
