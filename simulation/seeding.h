// Seeding a new scene: which slots start live, every start value, and the order of the draws.
#pragma once

#include "simulation/scene.h"
#include "simulation/world.h"

// Species colors (red, green, blue). Species 3's green is not 153/256 but the float with bits
// 0x3F18FFC1, and stays so: colors are compared exactly.
extern const float kSpeciesColors[4][3];

// Draws the slot's traits (phase, energy, scale, pulse period, in that order) and vacates it.
void resetMicrobe(Microbe& m);
// Gives the microbe one of the four species colors at random.
void assignSpecies(Microbe& m);
// The world's size, as the floats that seeding scales by: the scroll info's world width and
// height, converted.
struct WorldSize {
    float width, height;
};
WorldSize worldSizeOf(const ScrollInfo& info);

// Puts the particle at a random point of a world of the given size; its phase is kept.
void placeFood(Food& f, WorldSize world);
// Scatters a decoration: the farther it is, the larger the rectangle from the origin it lies in.
void placeDecoration(Decoration& d, WorldSize world);
// Fills a newly allocated scene for a world of the given size: 30 live microbes, 50 food
// particles, 60 decorations.
void seedScene(Scene& scene, WorldSize world);

// The bridge's seeding, of a scene alone: seedScene for the world of scrollInfo.
void seedScene(Scene& scene);
