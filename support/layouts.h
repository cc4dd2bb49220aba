// Named ponds for stepping the interaction pass against the literal scan: the everyday ponds
// (typical, crowded, a touch burst) and the layouts that strain a grid (piles, records beyond
// the world, worlds tiny and huge, coordinates no grid can bin). The benchmark times them; the
// interaction test steps each of them with both passes.
#pragma once

#include "simulation/scene.h"
#include "simulation/world.h"
#include "support/random_control.h"

namespace vtest {

// Everything a step depends on: the scene, the clock, the host's scroll info and the lrand48
// state.
struct Pond {
    Scene scene;
    float clock;
    double clockShift;
    ScrollInfo scrollInfo;
    RandomState random;
    long feeds;  // touches of the warm-up feeding so far
};

// A named pond, and the host's calls before each frame of a replay from it.
struct Layout {
    const char* name;
    void (*make)(Pond& pond);
    // Before frame `frame` (from 0) of a replay from `pond`.
    void (*input)(Scene& scene, const Pond& pond, int frame);
};

extern const Layout kLayouts[];
extern const int kLayoutCount;

// The pond of a layout, made on first use and kept.
const Pond& pondOf(const Layout& layout);

// Puts the pond's scene into `scene`, and its clock, scroll info and lrand48 state into the
// process.
void restore(const Pond& pond, Scene& scene);

}  // namespace vtest
