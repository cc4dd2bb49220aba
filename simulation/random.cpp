/*
 * Scales the 31-bit integers of lrand48 by 2^-31 into floats.
 */
#include "simulation/random.h"

#include <cstdlib>

float randomUnit() {
    return static_cast<float>(lrand48()) * 0x1p-31f;
}

float randomRange(float lo, float hi) {
    return lo + randomUnit() * (hi - lo);
}
