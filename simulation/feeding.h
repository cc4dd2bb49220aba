// Feeding and division: how the population sustains itself.
#pragma once

#include "simulation/scene.h"

// A microbe divides once its scale has grown to this.
constexpr float kDivisionScale = 1.2f;

// A microbe with more energy than this ignores food.
constexpr float kSatiety = 1.0f;
inline bool isSated(const Microbe& m) {
    return m.energy > kSatiety;
}

// One microbe meets one food particle within reach. A microbe with energy at most 1 eats a
// live particle closer than 10 units (gaining energy and starting its pulse) or is pulled
// towards one further away; a sated microbe ignores food.
// now is the clock, at which a meal starts the pulse.
void seekFood(Microbe& m, Food& f, float now);
// Splits a microbe grown to kDivisionScale into two microbes of scale 0.7, back to back along
// its heading, the child facing the other way. With no vacant slot (null) the parent is held at
// kDivisionScale.
void divideMicrobe(Microbe& parent, Microbe* vacantSlot);
