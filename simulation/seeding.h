// Seeding a new scene: which slots start live, every start value, and the order of the draws.
#pragma once

#include "simulation/scene.h"

// Species colors (red, green, blue). Species 3's green is not 153/256 but the float with bits
// 0x3F18FFC1, and stays so: colors are compared exactly.
extern const float kSpeciesColors[4][3];

// Draws the slot's traits (phase, energy, scale, pulse period, in that order) and vacates it.
void resetMicrobe(Microbe& m);
// Gives the microbe one of the four species colors at random.
void assignSpecies(Microbe& m);
// Puts the particle at a random point of the world; its phase is kept.
void placeFood(Food& f);
// Scatters a decoration: the farther it is, the larger the rectangle from the origin it lies in.
void placeDecoration(Decoration& d);
// Fills a newly allocated scene: 30 live microbes, 50 food particles, 60 decorations.
void seedScene(Scene& scene);
