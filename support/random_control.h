// Control over the lrand48 sequence, the library's only source of random numbers: read and set
// its 48-bit state, tell how many draws were made, and find a state whose next draw is chosen.
#pragma once

#include <vector>

namespace vtest {

// The 48-bit state behind lrand48, as seed48 takes it (low word first).
struct RandomState {
    unsigned short words[3];
};

RandomState currentRandomState();
void setRandomState(RandomState s);

// The next n values that lrand48 returns from state s, worked out with lrand48's generator
// written out (random_control.cpp), so that expected draws do not come from the code under test.
std::vector<long> drawsFrom(RandomState s, int n);

// How many lrand48 calls lead from `from` to the current state; -1 if more than limit.
long drawsSince(RandomState from, long limit = 100000);

// A state whose next lrand48 call returns v (0 <= v < 2^31).
RandomState stateBeforeDraw(long v);

// The unit number and the range number that one lrand48 value v gives, as the random source
// defines them: the nearest float of v times 2^-31, then lo + r * (hi - lo). Restated here
// independently of the random source on purpose, like the generator in drawsFrom.
inline float unitOf(long v) {
    return static_cast<float>(v) * 0x1p-31f;
}
inline float rangeOf(long v, float lo, float hi) {
    return lo + unitOf(v) * (hi - lo);
}

constexpr RandomState kSeed = {{0x330E, 0xABCD, 0x1234}};

}  // namespace vtest
