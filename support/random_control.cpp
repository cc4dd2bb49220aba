/*
 * Moves the lrand48 state in and out through seed48 and computes everything else without calling
 * lrand48. The draw functions pack the three words into one 64-bit integer and run the recurrence
 * on it, forwards to predict or count draws and backwards to choose one. Counting replays from an
 * earlier state until it meets the live one, so it leaves the sequence where it was.
 */
#include "support/random_control.h"

#include <cstdlib>
#include <cstring>

#include <cstdint>

namespace vtest {

namespace {

// lrand48's generator: X' = (a X + c) mod 2^48, and each call returns the top 31 bits of X'.
constexpr uint64_t kLcgA = 0x5DEECE66Dull;
constexpr uint64_t kLcgC = 0xBull;
constexpr uint64_t kLcgMask = (1ull << 48) - 1;

// Low word first: kSeed packs to 0x1234ABCD330E.
uint64_t packState(RandomState s) {
    return static_cast<uint64_t>(s.words[0]) | static_cast<uint64_t>(s.words[1]) << 16 |
           static_cast<uint64_t>(s.words[2]) << 32;
}

RandomState unpackState(uint64_t x) {
    return {{static_cast<unsigned short>(x), static_cast<unsigned short>(x >> 16),
             static_cast<unsigned short>(x >> 32)}};
}

}  // namespace

RandomState currentRandomState() {
    unsigned short probe[3] = {0, 0, 0};
    RandomState s;
    // seed48 hands back the old state in a static buffer that the next call overwrites, so it is
    // copied before being put back.
    std::memcpy(s.words, seed48(probe), sizeof s.words);
    seed48(s.words);
    return s;
}

void setRandomState(RandomState s) {
    seed48(s.words);
}

std::vector<long> drawsFrom(RandomState s, int n) {
    std::vector<long> out;
    uint64_t x = packState(s);
    for (int i = 0; i < n; ++i) {
        // Wrapping at 2^64 does no harm, since the mask keeps only the low 48 bits.
        x = (kLcgA * x + kLcgC) & kLcgMask;
        out.push_back(static_cast<long>(x >> 17));
    }
    return out;
}

long drawsSince(RandomState from, long limit) {
    uint64_t x = packState(from);
    uint64_t now = packState(currentRandomState());
    for (long n = 0; n <= limit; ++n) {
        // Compared before advancing, so an unchanged state gives 0 and limit itself is still
        // reached.
        if (x == now) {
            return n;
        }
        x = (kLcgA * x + kLcgC) & kLcgMask;
    }
    return -1;
}

RandomState stateBeforeDraw(long v) {
    // a is odd, so it has an inverse modulo 2^64, and hence modulo 2^48 (Newton's iteration).
    uint64_t inv = kLcgA;
    // An odd a is its own inverse modulo 8, and each round doubles the correct bits: 3, 6, 12, 24,
    // 48, 96.
    for (int i = 0; i < 6; ++i) {
        inv *= 2 - kLcgA * inv;
    }
    // The 17 bits a draw discards are set to zero, which picks one of the 2^17 states that return
    // v.
    uint64_t next = static_cast<uint64_t>(v) << 17;
    return unpackState((inv * (next - kLcgC)) & kLcgMask);
}

}  // namespace vtest
