// Helpers shared by the simulation and bridge tests: control over the lrand48 sequence, and
// small hand-made scenes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "simulation/scene.h"
#include "simulation/world.h"

namespace vtest {

// The 48-bit state behind lrand48, as seed48 takes it (low word first).
struct RandomState {
    unsigned short words[3];
};

// lrand48's generator, written out here so that expected draws do not come from the code under
// test: X' = (a X + c) mod 2^48, and each call returns the top 31 bits of X'.
constexpr uint64_t kLcgA = 0x5DEECE66Dull;
constexpr uint64_t kLcgC = 0xBull;
constexpr uint64_t kLcgMask = (1ull << 48) - 1;

inline uint64_t packState(RandomState s) {
    return static_cast<uint64_t>(s.words[0]) | static_cast<uint64_t>(s.words[1]) << 16 |
           static_cast<uint64_t>(s.words[2]) << 32;
}

inline RandomState unpackState(uint64_t x) {
    return {{static_cast<unsigned short>(x), static_cast<unsigned short>(x >> 16),
             static_cast<unsigned short>(x >> 32)}};
}

inline RandomState currentRandomState() {
    unsigned short probe[3] = {0, 0, 0};
    RandomState s;
    std::memcpy(s.words, seed48(probe), sizeof s.words);
    seed48(s.words);
    return s;
}

inline void setRandomState(RandomState s) {
    seed48(s.words);
}

// The next n values that lrand48 returns from state s.
inline std::vector<long> drawsFrom(RandomState s, int n) {
    std::vector<long> out;
    uint64_t x = packState(s);
    for (int i = 0; i < n; ++i) {
        x = (kLcgA * x + kLcgC) & kLcgMask;
        out.push_back(static_cast<long>(x >> 17));
    }
    return out;
}

// How many lrand48 calls lead from `from` to the current state; -1 if more than limit.
inline long drawsSince(RandomState from, long limit = 100000) {
    uint64_t x = packState(from);
    uint64_t now = packState(currentRandomState());
    for (long n = 0; n <= limit; ++n) {
        if (x == now) {
            return n;
        }
        x = (kLcgA * x + kLcgC) & kLcgMask;
    }
    return -1;
}

// A state whose next lrand48 call returns v (0 <= v < 2^31).
inline RandomState stateBeforeDraw(long v) {
    // a is odd, so it has an inverse modulo 2^64, and hence modulo 2^48 (Newton's iteration).
    uint64_t inv = kLcgA;
    for (int i = 0; i < 6; ++i) {
        inv *= 2 - kLcgA * inv;
    }
    uint64_t next = static_cast<uint64_t>(v) << 17;
    return unpackState((inv * (next - kLcgC)) & kLcgMask);
}

// The unit number and the range number that one lrand48 value v gives, as the random source
// defines them: the nearest float of v times 2^-31, then lo + r * (hi - lo).
inline float unitOf(long v) {
    return static_cast<float>(v) * 0x1p-31f;
}
inline float rangeOf(long v, float lo, float hi) {
    return lo + unitOf(v) * (hi - lo);
}

constexpr RandomState kSeed = {{0x330E, 0xABCD, 0x1234}};

inline uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

inline bool sameBytes(const Scene& a, const Scene& b) {
    return std::memcmp(&a, &b, sizeof(Scene)) == 0;
}

// A zero-filled scene with every microbe and food slot vacant, every corpse slot parked and no
// active touch point.
inline std::unique_ptr<Scene> emptyScene() {
    auto s = std::make_unique<Scene>();
    for (Microbe& m : s->microbes) {
        m.x = kVacant;
    }
    for (Food& f : s->food) {
        f.x = kVacant;
    }
    for (DeadMicrobe& d : s->deadMicrobes) {
        d.y = kVacant;
    }
    return s;
}

// Makes slot i a live microbe at (x, y), heading 0, scale 1, energy 0.5.
inline Microbe& putMicrobe(Scene& s, int i, float x, float y) {
    Microbe& m = s.microbes[i];
    m.x = x;
    m.y = y;
    m.angle = 0.0f;
    m.scale = 1.0f;
    m.energy = 0.5f;
    m.pulseStart = 0.0f;
    m.pulsePeriod = 4.5f;
    return m;
}

inline Food& putFood(Scene& s, int i, float x, float y) {
    Food& f = s.food[i];
    f.x = x;
    f.y = y;
    return f;
}

// A hand-made scene in a world of 1000 by 800 shown on a 512 by 800 surface, at t = 10, with
// lrand48 at kSeed. The globals are set as a step would leave them.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scrollInfo = {1000, 800, 512, 800, 0};
        worldBounds = {0.0f, 800.0f, 1000.0f, 0.0f};
        viewTransform = {2.0f / 512.0f, 2.0f / 800.0f, -1.0f, -1.0f};
        t = 10.0f;
        setRandomState(kSeed);
        s.nextFoodTime = t;
    }

    std::unique_ptr<Scene> owned = emptyScene();
    Scene& s = *owned;
};

}  // namespace vtest
