// Feeding and division of single microbes.
#include "simulation/feeding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/simulation/test_support.h"

namespace {

using vtest::drawsFrom;
using vtest::drawsSince;
using vtest::kSeed;
using vtest::rangeOf;
using vtest::SceneTest;

using SeekFood = SceneTest;

// The outcomes exclude each other. Each branch of the switch below checks what its outcome changes
// and also that the fields belonging to the other outcomes stayed as they were.
enum class Outcome { eats, pulled, nothing };

TEST_F(SeekFood, EatsPullsOrIgnoresByEnergyAndDistance) {
    const float aboveOne = std::nextafter(1.0f, 2.0f);
    const float belowHunger = std::nextafter(0.8f, 0.0f);
    struct Case {
        float energy, dx, dy;  // food - microbe
        Outcome outcome;
        float gainOrPull;
    };
    const Case cases[] = {
        {1.0f, 5.0f, 0.0f, Outcome::eats, 0.125f},  // satiety limit still feeds
        {aboveOne, 5.0f, 0.0f, Outcome::nothing, 0.0f},
        {aboveOne, 50.0f, 0.0f, Outcome::nothing, 0.0f},
        {0.25f, 3.0f, 4.0f, Outcome::eats, 0.375f},  // low-energy mark: big gain
        {0.3f, 0.0f, -9.99f, Outcome::eats, 0.125f},
        {-0.2f, 0.0f, 0.0f, Outcome::eats, 0.375f},
        {0.5f, 10.0f, 0.0f, Outcome::pulled, 40.0f},  // exactly 10: not eaten
        {0.9f, 10.0f, 0.0f, Outcome::pulled, 10.0f},
        {0.5f, 19.99f, 0.0f, Outcome::pulled, 40.0f},
        {0.5f, 0.0f, 20.0f, Outcome::pulled, 10.0f},  // exactly 20
        {0.8f, 15.0f, 0.0f, Outcome::pulled, 10.0f},  // hunger mark needs energy below 0.8
        {belowHunger, 15.0f, 0.0f, Outcome::pulled, 40.0f},
        {0.5f, 39.99f, 0.0f, Outcome::pulled, 10.0f},
        {0.5f, -40.0f, 0.0f, Outcome::pulled, 3.0f},  // exactly 40
        {0.5f, 30.0f, 40.0f, Outcome::pulled, 3.0f},
        {1.0f, -60.0f, -70.0f, Outcome::pulled, 3.0f},
        {-3.0f, 11.0f, -12.0f, Outcome::pulled, 40.0f},
    };
    for (const Case& c : cases) {
        Microbe m = {};
        m.x = 100.0f;
        m.y = 100.0f;
        m.energy = c.energy;
        m.vx = 1.0f;
        m.vy = 2.0f;
        m.pulseStart = 3.0f;
        Food f = {100.0f + c.dx, 100.0f + c.dy, 0.625f};
        const Food before = f;
        seekFood(m, f, t);
        SCOPED_TRACE(testing::Message() << "energy " << c.energy << " at " << c.dx << ", " << c.dy);
        switch (c.outcome) {
            case Outcome::eats:
                EXPECT_EQ(m.energy, c.energy + c.gainOrPull);
                EXPECT_EQ(m.pulseStart, t);
                EXPECT_EQ(f.x, -10000.0f);
                EXPECT_EQ(f.y, before.y);
                EXPECT_EQ(f.phase, before.phase);
                EXPECT_EQ(m.vx, 1.0f);
                EXPECT_EQ(m.vy, 2.0f);
                break;
            case Outcome::pulled: {
                float dx = before.x - 100.0f;
                float dy = before.y - 100.0f;
                float d = hypotf(dx, dy);
                EXPECT_EQ(m.vx, 1.0f + (dx / d) * c.gainOrPull);
                EXPECT_EQ(m.vy, 2.0f + (dy / d) * c.gainOrPull);
                EXPECT_EQ(m.energy, c.energy);
                EXPECT_EQ(m.pulseStart, 3.0f);
                EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0);
                break;
            }
            case Outcome::nothing:
                EXPECT_EQ(m.vx, 1.0f);
                EXPECT_EQ(m.vy, 2.0f);
                EXPECT_EQ(m.energy, c.energy);
                EXPECT_EQ(m.pulseStart, 3.0f);
                EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0);
                break;
        }
    }
}

TEST_F(SeekFood, VacantParticleIsIgnoredEvenWhenClose) {
    Microbe m = {};
    m.x = -8995.0f;
    m.energy = 0.5f;
    for (float x : {-9000.0f, -9001.0f, NAN}) {
        Food f = {x, 0.0f, 0.5f};
        seekFood(m, f, t);
        EXPECT_EQ(m.vx, 0.0f);
        EXPECT_EQ(m.energy, 0.5f);
    }
}

using Divide = SceneTest;

// A microbe slot with values left over from its last occupant.
Microbe usedSlot() {
    // Every value differs from what a division should write, so a field that is wrongly copied or
    // wrongly left alone shows up in the comparison.
    Microbe m = {};
    m.x = kVacant;
    m.y = 55.0f;
    m.angle = -1.0f;
    m.scale = 0.95f;
    m.energy = -0.01f;
    m.pulseStart = 7.25f;
    m.red = m.green = m.blue = 0.5f;
    m.vx = 3.0f;
    m.vy = 4.0f;
    m.phase = 0.125f;
    m.pulsePeriod = 4.75f;
    return m;
}

TEST_F(Divide, ChildBehindParentAheadAlongHeading) {
    // Includes a negative heading and one beyond a full turn, since the heading must be used as it
    // is and not wrapped.
    for (float angle : {0.0f, 1.5707964f, 3.0f, -2.5f, 10.0f}) {
        vtest::setRandomState(kSeed);
        Microbe parent = vtest::putMicrobe(s, 0, 100.0f, 100.0f);
        parent.angle = angle;
        parent.scale = 1.25f;
        parent.energy = 0.6f;
        parent.red = 0.1f;
        parent.green = 0.2f;
        parent.blue = 0.3f;
        // Unlike the slot's own vx of 3, so copying the parent's velocity to the child would be
        // noticed.
        parent.vx = -5.0f;
        Microbe child = usedSlot();
        const Microbe slotBefore = child;
        const Microbe parentBefore = parent;
        divideMicrobe(parent, &child);
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        // The single draw is the child's energy. Another draw here would shift every later random
        // number of the simulation.
        EXPECT_EQ(drawsSince(kSeed), 1);

        // Each of the two moves 2 pixels from the old centre in opposite directions, so they end 4
        // apart.
        float ox = 2.0f * cosf(angle);
        float oy = 2.0f * sinf(angle);
        EXPECT_EQ(child.x, 100.0f - ox);
        EXPECT_EQ(child.y, 100.0f - oy);
        EXPECT_EQ(child.scale, 0.7f);
        EXPECT_EQ(child.angle, angle + 3.1415927f);  // not wrapped
        EXPECT_EQ(child.energy, rangeOf(drawsFrom(kSeed, 1)[0], 0.5f, 0.8f));
        EXPECT_EQ(child.red, 0.1f);
        EXPECT_EQ(child.green, 0.2f);
        EXPECT_EQ(child.blue, 0.3f);
        // The slot's own leftovers stay.
        EXPECT_EQ(child.pulseStart, slotBefore.pulseStart);
        EXPECT_EQ(child.vx, slotBefore.vx);
        EXPECT_EQ(child.vy, slotBefore.vy);
        EXPECT_EQ(child.phase, slotBefore.phase);
        EXPECT_EQ(child.pulsePeriod, slotBefore.pulsePeriod);

        // Only position and scale change in the parent. It keeps its energy of 0.6, as the child's
        // is drawn and not taken from it.
        Microbe expectedParent = parentBefore;
        expectedParent.x = 100.0f + ox;
        expectedParent.y = 100.0f + oy;
        expectedParent.scale = 0.7f;
        EXPECT_EQ(std::memcmp(&parent, &expectedParent, sizeof parent), 0);
    }
}

// The expected positions are plain numbers here, so they do not lean on the cosf and sinf formula
// that the test above repeats.
TEST_F(Divide, PositionsAtHeadingZeroAndQuarterTurn) {
    Microbe parent = vtest::putMicrobe(s, 0, 100.0f, 100.0f);
    Microbe child = usedSlot();
    divideMicrobe(parent, &child);
    EXPECT_EQ(parent.x, 102.0f);
    EXPECT_EQ(parent.y, 100.0f);
    EXPECT_EQ(child.x, 98.0f);
    EXPECT_EQ(child.y, 100.0f);
    EXPECT_EQ(child.angle, 3.1415927f);

    // The parent is made anew, but the child slot still holds the first child: divideMicrobe
    // writes into the slot it is given, vacant or not.
    parent = vtest::putMicrobe(s, 0, 100.0f, 100.0f);
    parent.angle = 1.5707964f;
    divideMicrobe(parent, &child);
    EXPECT_EQ(parent.y, 102.0f);
    EXPECT_EQ(child.y, 98.0f);
    EXPECT_EQ(child.angle, 4.712389f);
}

// A null child means no slot is free: the parent's scale is set back to 1.2, even from 40, and all
// its other bytes stay.
TEST_F(Divide, NoFreeSlotHoldsAtOnePointTwoWithoutDrawing) {
    for (float scale : {1.2f, 1.5f, 40.0f}) {
        Microbe parent = vtest::putMicrobe(s, 0, 100.0f, 100.0f);
        parent.scale = scale;
        parent.angle = 0.3f;
        Microbe expected = parent;
        expected.scale = 1.2f;
        divideMicrobe(parent, nullptr);
        EXPECT_EQ(std::memcmp(&parent, &expected, sizeof parent), 0);
        // The generator is not reseeded in the loop, so a draw made for an earlier scale would be
        // counted here too.
        EXPECT_EQ(drawsSince(kSeed), 0);
    }
}

}  // namespace
