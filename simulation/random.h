// The library's only source of random numbers: one lrand48 call per number. The library never
// seeds the generator, so the order of the draws decides what a generator state produces.
#pragma once

// A float in [0, 1]; exactly 1 when lrand48 returns 2^31 - 64 or more.
float randomUnit();
// lo + r * (hi - lo) for one randomUnit r: between lo and hi, either way round.
float randomRange(float lo, float hi);
