// The random source and the seeding of a new scene: every value, in the order of the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "simulation/random.h"
#include "simulation/seeding.h"
#include "tests/simulation/test_support.h"

namespace {

using vtest::bits;
using vtest::drawsFrom;
using vtest::drawsSince;
using vtest::kSeed;
using vtest::rangeOf;
using vtest::setRandomState;
using vtest::stateBeforeDraw;
using vtest::unitOf;

// Copies the bit pattern unchanged, so a table entry can be fixed to the last bit rather than
// through a rounded decimal; 0x3F18FFC1 comes out as about 0.5977.
float floatFromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// The four species colors, red, green, blue.
const float kColors[4][3] = {
    {0.19921875f, 0.41015625f, 0.90625f},
    {0.83203125f, 0.1953125f, 0.14453125f},
    {0.9296875f, 0.6953125f, 0.06640625f},
    {0.05078125f, floatFromBits(0x3F18FFC1), 0.22265625f},
};

TEST(RandomSource, ReplicaOfTheGeneratorMatchesLibc) {
    setRandomState(kSeed);
    // The replica runs after lrand48 has been given its state, so the loop below passes only if
    // drawsFrom leaves that state alone.
    std::vector<long> expected = drawsFrom(kSeed, 50);
    for (long v : expected) {
        EXPECT_EQ(lrand48(), v);
    }
    // stateBeforeDraw must give a state from which the next lrand48 returns v. The tests below
    // rely on this to feed one chosen draw to the code, including both ends of the 31-bit range.
    for (long v : {0L, 1L, 12345L, 0x7FFFFFC0L, 0x7FFFFFFFL}) {
        setRandomState(stateBeforeDraw(v));
        EXPECT_EQ(lrand48(), v);
    }
}

// Just below 2^31 floats lie 128 apart, so the 64 highest draws, from 0x7FFFFFC0 up, round to 2^31
// and give exactly 1.0. The unit range is therefore closed at the top, and callers that turn it
// into an index have to allow for that.
TEST(RandomSource, UnitIsNearestFloatTimesTwoToMinus31) {
    struct Case {
        long draw;
        float unit;
    };
    const Case cases[] = {
        {0, 0.0f},          {1, 0x1p-31f},
        {0x40000000, 0.5f}, {0x7FFFFFBF, 0x1.fffffep-1f},  // 2^31 - 65: nearest float is 2^31 - 128
        {0x7FFFFFC0, 1.0f},  // 2^31 - 64: halfway, rounds to the even 2^31
        {0x7FFFFFFF, 1.0f},
    };
    for (const Case& c : cases) {
        setRandomState(stateBeforeDraw(c.draw));
        EXPECT_EQ(randomUnit(), c.unit) << c.draw;
        EXPECT_EQ(drawsSince(stateBeforeDraw(c.draw)), 1);
    }
}

// The span may be negative: 5 + 0.5 * (1 - 5) = 3. Since the unit can be 1.0, hi itself can be
// returned.
TEST(RandomSource, RangeIsLoPlusUnitTimesSpan) {
    struct Case {
        long draw;
        float lo, hi, expected;
    };
    const Case cases[] = {
        {0x40000000, 0.0f, 4.0f, 2.0f},
        {0x40000000, 5.0f, 1.0f, 3.0f},  // lo > hi: between hi and lo
        {0, -1.0f, 1.0f, -1.0f},
        {0x7FFFFFFF, -1.0f, 1.0f, 1.0f},
        {0x7FFFFFFF, 0.0f, 3000.0f, 3000.0f},
    };
    for (const Case& c : cases) {
        setRandomState(stateBeforeDraw(c.draw));
        EXPECT_EQ(randomRange(c.lo, c.hi), c.expected) << c.draw;
    }
}

TEST(AssignSpecies, TruncatedDrawPicksSpeciesAndFourFallsToThree) {
    struct Case {
        long draw;
        int species;
    };
    // The draws sit on both sides of each species boundary. 0x1FFFFFE0 is 2^29 - 32, the largest
    // float below 2^29, so it survives the conversion without rounding up into species 1.
    const Case cases[] = {
        {0, 0},          {0x1FFFFFE0, 0},                   // 4 * unit = 1 - 2^-24
        {0x20000000, 1},                                    // exactly 1
        {0x3FFFFFC0, 1}, {0x40000000, 2}, {0x5FFFFF80, 2},  // 3 - 2^-22
        {0x60000000, 3}, {0x7FFFFFBF, 3},                   // 4 - 2^-22
        {0x7FFFFFC0, 3},                                    // unit exactly 1.0: k = 4
        {0x7FFFFFFF, 3},
    };
    for (const Case& c : cases) {
        Microbe m = {};
        // Nonzero values outside the color, so that a stray write to these fields shows in the
        // byte comparison.
        m.x = 7.0f;
        m.energy = 0.5f;
        Microbe before = m;
        setRandomState(stateBeforeDraw(c.draw));
        assignSpecies(m);
        EXPECT_EQ(drawsSince(stateBeforeDraw(c.draw)), 1);
        EXPECT_EQ(m.red, kColors[c.species][0]) << c.draw;
        EXPECT_EQ(m.green, kColors[c.species][1]) << c.draw;
        EXPECT_EQ(m.blue, kColors[c.species][2]) << c.draw;
        // Clears the three fields that were meant to change back to their value in before; after
        // that, all bytes must match.
        m.red = m.green = m.blue = 0.0f;
        EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0) << "only the color changes";
    }
}

TEST(AssignSpecies, ColorTableHoldsTheExactValues) {
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(bits(kSpeciesColors[i][c]), bits(kColors[i][c])) << i << " " << c;
        }
    }
    // Checked against the literal as well, so this entry does not depend on the test's own table.
    EXPECT_EQ(bits(kSpeciesColors[3][1]), 0x3F18FFC1u);
}

// The scene that seeding must produce from the draws d, for a world of W by H, built field by
// field in the order of the draws on a zero-filled block: an independent restatement of seeding
// on purpose, sharing none of its code, so that a fault in either shows as a difference.
std::unique_ptr<Scene> expectedSeededScene(const std::vector<long>& d, float W, float H) {
    auto s = std::make_unique<Scene>();
    // Index of the next unused draw. Each value read advances it, so the order of the statements
    // is the order of the draws; d must hold at least 2440 values.
    size_t k = 0;
    // All slots draw their four traits, including those that stay vacant. An x of -10000 marks a
    // slot vacant until the placement loop further down gives the first 30 a position.
    for (Microbe& m : s->microbes) {
        m.phase = unitOf(d[k++]);
        m.energy = rangeOf(d[k++], 0.5f, 0.8f);
        m.scale = rangeOf(d[k++], 0.9f, 1.1f);
        m.pulsePeriod = rangeOf(d[k++], 4.0f, 5.0f);
        m.x = -10000.0f;
    }
    for (Food& f : s->food) {
        f.x = -10000.0f;
        f.phase = unitOf(d[k++]);
    }
    // Dead microbes are marked vacant by y rather than x, and use no draws.
    for (DeadMicrobe& c : s->deadMicrobes) {
        c.y = -10000.0f;
    }
    for (Decoration& dec : s->decorations) {
        dec.depth = unitOf(d[k++]);
        // Shrinks from 1 at depth 0 to 0.2 at depth 1. With u from -1 to 1, x then spans 0 to 2 *
        // sc * W. The grouping of the products matters, because the result is compared bit for
        // bit.
        float sc = 1.0f + dec.depth * -0.8f;
        float u = rangeOf(d[k++], -1.0f, 1.0f);
        dec.x = sc * W + (u * sc) * W;
        float v = rangeOf(d[k++], -1.0f, 1.0f);
        dec.y = sc * H + (v * sc) * H;
    }
    // Colors come in a separate pass after the decorations; drawing them with the other traits
    // would shift every later value.
    for (Microbe& m : s->microbes) {
        int species = static_cast<int>(rangeOf(d[k++], 0.0f, 4.0f));
        if (species > 3) {
            species = 3;
        }
        m.red = kColors[species][0];
        m.green = kColors[species][1];
        m.blue = kColors[species][2];
    }
    for (int i = 0; i < 30; ++i) {
        s->microbes[i].x = rangeOf(d[k++], 0.0f, W);
        s->microbes[i].y = rangeOf(d[k++], 0.0f, H);
    }
    for (int i = 0; i < 50; ++i) {
        s->food[i].x = rangeOf(d[k++], 0.0f, W);
        s->food[i].y = rangeOf(d[k++], 0.0f, H);
    }
    // Catches a missed or extra draw in this restatement itself. The two placement loops account
    // for 160 of the total: 30 * 2 + 50 * 2.
    EXPECT_EQ(k, 2440u);
    return s;
}

// Names the first float at which two scenes differ.
std::string firstDifference(const Scene& a, const Scene& b) {
    // Compares 32-bit patterns instead of floats, so 0 and -0 count as different and identical
    // NaNs as equal. The byte offset in the message leads back to the field.
    const uint32_t* pa = reinterpret_cast<const uint32_t*>(&a);
    const uint32_t* pb = reinterpret_cast<const uint32_t*>(&b);
    for (size_t i = 0; i < sizeof(Scene) / 4; ++i) {
        if (pa[i] != pb[i]) {
            return "float " + std::to_string(i) + " (byte " + std::to_string(4 * i) + ")";
        }
    }
    return "none";
}

// The world's size in the scroll info that seeding reads.
struct WorldSize {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int width, height;
};

class SeedScene : public ::testing::TestWithParam<WorldSize> {};

TEST_P(SeedScene, Draws2440NumbersInOrderAndWritesExactlyTheirValues) {
    WorldSize w = GetParam();
    // Must be set before seeding. The expected scene uses only the first two numbers, so the
    // view's size and offset must not affect the result.
    scrollInfo = {w.width, w.height, 512, 800, 0};
    setRandomState(kSeed);
    auto s = std::make_unique<Scene>();
    seedScene(*s);
    EXPECT_EQ(drawsSince(kSeed), 2440);
    auto expected = expectedSeededScene(drawsFrom(kSeed, 2440), static_cast<float>(w.width),
                                        static_cast<float>(w.height));
    EXPECT_TRUE(vtest::sameBytes(*s, *expected)) << firstDifference(*s, *expected);
}

// Zero sizes put everything at the origin; negative ones make the ranges run up to 0.
INSTANTIATE_TEST_SUITE_P(
    WorldSizes, SeedScene,
    ::testing::Values(WorldSize{"OnePage1080x1920", 1080, 1920},
                      WorldSize{"TwoPages2160x1920", 2160, 1920}, WorldSize{"Zero", 0, 0},
                      WorldSize{"Negative", -300, -200},
                      WorldSize{"IntMaxByIntMin", 2147483647, -2147483647 - 1}),
    [](const ::testing::TestParamInfo<WorldSize>& p) { return std::string(p.param.name); });

// A few values of the seeding above worked out apart from it, from lrand48's first draws after
// kSeed, for a world of 1080 by 1920.
TEST(SeedSceneValues, FirstMicrobeAndDecorationFromTheSeed) {
    scrollInfo = {1080, 1920, 540, 960, 0};
    setRandomState(kSeed);
    auto s = std::make_unique<Scene>();
    seedScene(*s);
    const Microbe& m = s->microbes[0];
    // The first four draws give units of about 0.3965, 0.8405, 0.3533 and 0.4466: phase is the
    // unit itself, energy 0.5 + 0.3 * 0.8405, scale 0.9 + 0.2 * 0.3533, period 4 + 0.4466.
    EXPECT_FLOAT_EQ(m.phase, 0.39646477f);
    EXPECT_FLOAT_EQ(m.energy, 0.75214565f);
    EXPECT_FLOAT_EQ(m.scale, 0.97066724f);
    EXPECT_FLOAT_EQ(m.pulsePeriod, 4.4465833f);
    EXPECT_FLOAT_EQ(m.x, 502.41150f);
    EXPECT_FLOAT_EQ(m.y, 1291.4388f);
    EXPECT_EQ(m.red, kColors[3][0]);  // species 3
    EXPECT_FLOAT_EQ(s->food[0].phase, 0.56372327f);
    const Decoration& d = s->decorations[0];
    // This depth gives a factor of 1 - 0.8 * 0.25785 = 0.79372, so x is 857.22 * (1 + u) with u
    // about 0.302, and y is 1523.94 * (1 + v) with v about -0.933.
    EXPECT_FLOAT_EQ(d.depth, 0.25784984f);
    EXPECT_FLOAT_EQ(d.x, 1116.0807f);
    EXPECT_FLOAT_EQ(d.y, 101.68921f);
}

TEST(SeedSceneState, SlotsStartLiveOrVacantAsSeeded) {
    scrollInfo = {1000, 800, 512, 800, 0};
    setRandomState(kSeed);
    auto s = std::make_unique<Scene>();
    seedScene(*s);
    for (int i = 0; i < kMaxMicrobes; ++i) {
        EXPECT_EQ(isLive(s->microbes[i]), i < 30) << i;
    }
    for (int i = 0; i < kMaxFood; ++i) {
        EXPECT_EQ(isLive(s->food[i]), i < 50) << i;
    }
    for (const DeadMicrobe& d : s->deadMicrobes) {
        EXPECT_FALSE(isSinking(d, 0.0f));
    }
    // Touch points are left zero-filled, and an expiry equal to the clock already counts as past,
    // so none is active at 0.
    for (const TouchPoint& p : s->touchPoints) {
        EXPECT_FALSE(isActive(p, 0.0f));
    }
    // The farther a decoration, the larger the rectangle from the origin that it lies in.
    for (const Decoration& d : s->decorations) {
        // Bounds x by 2000 and y by 1600 at depth 0, but by 400 and 320 at depth 1.
        float sc = 1.0f - 0.8f * d.depth;
        EXPECT_GE(d.x, 0.0f);
        EXPECT_LE(d.x, 2.0f * sc * 1000.0f);
        EXPECT_GE(d.y, 0.0f);
        EXPECT_LE(d.y, 2.0f * sc * 800.0f);
    }
}

TEST(SeedSceneState, SameStateSameSceneAndSecondSeedingDiffers) {
    scrollInfo = {1000, 800, 512, 800, 0};
    setRandomState(kSeed);
    auto a = std::make_unique<Scene>();
    auto b = std::make_unique<Scene>();
    auto c = std::make_unique<Scene>();
    seedScene(*a);
    seedScene(*b);
    // Rewinds the generator, so c repeats the draws of a, while b was seeded from wherever a's
    // seeding left off.
    setRandomState(kSeed);
    seedScene(*c);
    EXPECT_TRUE(vtest::sameBytes(*a, *c));
    EXPECT_FALSE(vtest::sameBytes(*a, *b));
}

TEST(PlaceFood, DrawsXThenYAndKeepsPhase) {
    setRandomState(kSeed);
    std::vector<long> d = drawsFrom(kSeed, 2);
    Food f = {1.0f, 2.0f, 0.375f};
    placeFood(f, {1000.0f, 800.0f});
    EXPECT_EQ(f.x, rangeOf(d[0], 0.0f, 1000.0f));
    EXPECT_EQ(f.y, rangeOf(d[1], 0.0f, 800.0f));
    EXPECT_EQ(f.phase, 0.375f);
    placeFood(f, {10.0f, 800.0f});
    d = drawsFrom(kSeed, 3);
    EXPECT_EQ(f.x, rangeOf(d[2], 0.0f, 10.0f));
}

TEST(ResetMicrobe, DrawsTraitsInOrderAndVacatesOnly) {
    setRandomState(kSeed);
    std::vector<long> d = drawsFrom(kSeed, 4);
    // Fields that a reset must keep are given recognizable values; the color, y and pulse start
    // have to survive, while x becomes the vacant marker.
    Microbe m = {};
    m.x = 5.0f;
    m.y = 6.0f;
    m.red = 0.5f;
    m.pulseStart = 3.0f;
    resetMicrobe(m);
    Microbe expected = {};
    expected.x = -10000.0f;
    expected.y = 6.0f;
    expected.red = 0.5f;
    expected.pulseStart = 3.0f;
    expected.phase = unitOf(d[0]);
    expected.energy = rangeOf(d[1], 0.5f, 0.8f);
    expected.scale = rangeOf(d[2], 0.9f, 1.1f);
    expected.pulsePeriod = rangeOf(d[3], 4.0f, 5.0f);
    // A whole-object comparison, so fields not named above must still be zero.
    EXPECT_EQ(std::memcmp(&m, &expected, sizeof m), 0);
    EXPECT_EQ(drawsSince(kSeed), 4);
}

}  // namespace
