// Pixels that Mesa draws for small hand-made scenes, against the shader formulas worked out on
// the CPU (sprite_model.h), within 2 levels of 255 for rounding; and the properties that make
// each kind of record recognisable.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>

#include "render/renderer.h"
#include "simulation/clock.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "support/context_and_log_test.h"
#include "support/scenes.h"
#include "tests/render/sprite_model.h"

namespace {

using ::testing::IsEmpty;

constexpr int kTolerance = 2;
constexpr float kPi = 3.14159265f;

// Species 0's color.
constexpr float kBlueRed = 0.19921875f, kBlueGreen = 0.41015625f, kBlueBlue = 0.90625f;

class RendererPixelsTest : public ContextAndLogTest {
  protected:
    void SetUp() override {
        ContextAndLogTest::SetUp();
        scrollInfo = {kWidth, kHeight, kWidth, kHeight, 0};
        viewTransform = stepContextOf(scrollInfo, 0.0f, 0.0).view;
        t = 0.0f;
        vtest::vacateEverything(*scene);
        vtest::hideDecorations(*scene);
        renderer = std::make_unique<Renderer>();
    }

    Picture drawAndRead() {
        renderer->draw(*scene);
        Picture p;
        p.width = kWidth;
        p.height = kHeight;
        p.rgba.resize(4 * kWidth * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    }

    // The 32-bit ARM suite renders on softpipe (see the armhf toolchain file), whose frame
    // blends in floats.
    static Blending driverBlending() {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return name != nullptr && std::strstr(name, "softpipe") != nullptr ? Blending::Float
                                                                           : Blending::Unorm8;
    }

    Frame frame() const { return {viewTransform, t, kWidth, kHeight, driverBlending()}; }

    // Draws the scene on Mesa and expects the model's frame.
    Picture expectModel(DrawnLayers layers = {}) {
        Picture actual = drawAndRead();
        ModelRange expected = modelRange(*scene, frame(), layers);
        Difference d = compare(actual, expected);
        EXPECT_LE(d.largest, kTolerance) << d.describe(actual, expected);
        EXPECT_THAT(log.lines(), IsEmpty());
        return actual;
    }

    Microbe& addMicrobe(float x, float y) {
        Microbe& m = scene->microbes[0];
        m = Microbe{x,          y,         0.0f, 1.0f, 0.75f, -100.0f, kBlueRed,
                    kBlueGreen, kBlueBlue, 0.0f, 0.0f, 0.5f,  4.5f};
        return m;
    }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::unique_ptr<Renderer> renderer;
};

int round255(float v) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

// Expects the channel within the tolerance of 255 * v.
void expectLevel(int actual, float v, const char* what) {
    EXPECT_NEAR(actual, round255(v), kTolerance) << what;
}

// Every pixel of the frame is opaque black.
void expectOpaqueBlack(const Picture& p) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            ASSERT_EQ(p.brightness(x, y), 0) << x << ", " << y;
            ASSERT_EQ(p.at(x, y)[3], 255) << x << ", " << y;
        }
    }
}

TEST_F(RendererPixelsTest, VacantAndParkedSlotsDrawNothing) {
    // A seeded scene with its live records vacated: every slot keeps the traits seeding gave
    // it, only the markers hide them.
    srand48(7);
    seedScene(*scene);
    for (int i = 0; i < kInitialMicrobes; ++i) {
        scene->microbes[i].x = kVacant;
    }
    for (int i = 0; i < kInitialFood; ++i) {
        scene->food[i].x = kVacant;
    }
    vtest::hideDecorations(*scene);
    // A dead microbe that has just sunk out of use, heading down.
    scene->deadMicrobes[3] = {100.0f, -10.0f, -kPi / 2, 1.0f};
    expectOpaqueBlack(drawAndRead());
    EXPECT_THAT(log.lines(), IsEmpty());
}

struct MicrobeCase {
    const char* name;
    float scale, energy, angle;
    float pulseProgress;  // t - pulseStart
    float time;
};

// By its name: GoogleTest would otherwise print the case's bytes, padding included.
void PrintTo(const MicrobeCase& c, std::ostream* out) {
    *out << c.name;
}

class MicrobePixelsTest : public RendererPixelsTest,
                          public ::testing::WithParamInterface<MicrobeCase> {};

// The microbe: a sprite of 30 * scale pixels whose centre has alpha 0.5, so the centre pixel is
// its color * 1.1 (plus the pulse) * 0.5 over black, and whose membrane is brightest on the
// ellipse with semi-axes 0.2 * size along the heading and 0.2 * size / widthScale across it.
TEST_P(MicrobePixelsTest, MatchesTheFormulas) {
    const MicrobeCase& c = GetParam();
    t = c.time;
    Microbe& m = addMicrobe(160.0f, 120.0f);
    m.scale = c.scale;
    m.energy = c.energy;
    m.angle = c.angle;
    m.pulseStart = c.time - c.pulseProgress;
    Picture p = expectModel();

    const float pulse = pulseOf(t - m.pulseStart);
    const float size = 30.0f * c.scale;
    // A color above 1 is clamped when the fragment is written.
    expectLevel(p.at(160, 120)[0], std::fmin(kBlueRed * 1.1f + pulse, 1.0f) * 0.5f, "centre red");
    expectLevel(p.at(160, 120)[1], std::fmin(kBlueGreen * 1.1f + pulse, 1.0f) * 0.5f,
                "centre green");
    expectLevel(p.at(160, 120)[2], std::fmin(kBlueBlue * 1.1f + pulse, 1.0f) * 0.5f, "centre blue");

    // Along the heading and across it, the brightest pixel lies on the membrane.
    const float widthScale = 1.0f / (0.5f + 0.4f * c.energy);
    const struct {
        float dx, dy, radius;
    } axes[] = {{std::cos(c.angle), std::sin(c.angle), 0.2f * size},
                {-std::sin(c.angle), std::cos(c.angle), 0.2f * size / widthScale}};
    for (const auto& axis : axes) {
        float brightestAt = 0.0f;
        int brightest = -1;
        for (float r = 0.0f; r < size * 0.5f; r += 0.25f) {
            int x = static_cast<int>(std::floor(160.0f + axis.dx * r));
            int y = static_cast<int>(std::floor(120.0f + axis.dy * r));
            if (p.brightness(x, y) > brightest) {
                brightest = p.brightness(x, y);
                brightestAt = r;
            }
        }
        EXPECT_NEAR(brightestAt, axis.radius, 1.5f) << "axis " << axis.dx << ", " << axis.dy;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Microbes, MicrobePixelsTest,
    ::testing::Values(
        // pulses: none long before, none at its start, the peak, halfway down, over, ahead
        MicrobeCase{"LongAfterAPulse", 1.0f, 0.75f, 0.0f, 2.0f, 10.0f},
        MicrobeCase{"PulseStarting", 1.0f, 0.75f, 0.0f, 0.0f, 10.0f},
        MicrobeCase{"PulsePeak", 1.0f, 0.75f, 0.0f, 0.2f, 10.0f},
        MicrobeCase{"PulseFading", 1.0f, 0.75f, 0.0f, 0.6f, 10.0f},
        MicrobeCase{"PulseOver", 1.0f, 0.75f, 0.0f, 1.0f, 10.0f},
        MicrobeCase{"PulseAhead", 1.0f, 0.75f, 0.0f, -1.0f, 10.0f},
        // the pulse after 16 hours of clock
        MicrobeCase{"PulseAtALateClock", 1.0f, 0.75f, 0.0f, 0.25f, 60000.0f},
        // size, starved and full microbes, headings
        MicrobeCase{"Grown", 1.2f, 0.75f, 0.0f, 2.0f, 10.0f},
        MicrobeCase{"Starved", 1.0f, 0.0f, 0.0f, 2.0f, 10.0f},
        MicrobeCase{"Full", 1.0f, 1.0f, 0.0f, 2.0f, 10.0f},
        MicrobeCase{"HeadingUp", 1.1f, 0.2f, kPi / 2, 2.0f, 10.0f},
        MicrobeCase{"HeadingDownLeft", 1.1f, 0.3f, -2.4f, 2.0f, 10.0f}),
    [](const auto& param) { return std::string(param.param.name); });

// Food: a white blob, 1 at its centre, whose size 20 * (0.7 + 0.2 cos(2 time + 10 phase))
// swells and shrinks between 10 and 18 pixels.
TEST_F(RendererPixelsTest, FoodIsAWhiteBlobWhoseSizeFollowsTheClock) {
    const struct {
        float time, phase;
        int width;
    } cases[] = {
        {0.0f, 0.0f, 18},         // cos 0 = 1
        {kPi / 4, 0.0f, 14},      // cos(pi / 2) = 0
        {kPi / 2, 0.0f, 10},      // cos(pi) = -1
        {0.0f, kPi / 10, 10},     // the phase alone: cos(pi) = -1
        {kPi / 4, kPi / 20, 10},  // both: cos(pi / 2 + pi / 2) = -1
        {kPi, 0.0f, 18},          // a period later
        {kPi / 4, kPi / 10, 14},  // cos(pi / 2 + pi) = 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " phase " << c.phase);
        t = c.time;
        scene->food[5] = {160.0f, 120.0f, c.phase};
        Picture p = expectModel();
        int lit = 0;
        for (int x = 0; x < kWidth; ++x) {
            lit += p.brightness(x, 120) > 0 ? 1 : 0;
        }
        const float scale = std::cos(2.0f * c.time + 10.0f * c.phase) * 0.2f + 0.7f;
        EXPECT_NEAR(20.0f * scale, static_cast<float>(c.width), 0.51f);
        EXPECT_EQ(lit, c.width);
        // White, and brightest in the middle.
        const unsigned char* centre = p.at(160, 120);
        EXPECT_EQ(centre[0], centre[1]);
        EXPECT_EQ(centre[1], centre[2]);
        for (int x = 150; x < 170; ++x) {
            EXPECT_LE(p.brightness(x, 120), centre[0]);
        }
        EXPECT_GE(centre[0], 230);
    }
}

// A dead microbe: a white ring along its heading, flattened to 3/7 across it, with an empty centre.
TEST_F(RendererPixelsTest, ADeadMicrobeIsAWhiteRingWithAnEmptyCentre) {
    for (float angle : {0.0f, 1.0f, kPi / 2}) {
        SCOPED_TRACE(angle);
        scene->deadMicrobes[0] = {160.0f, 120.0f, angle, 1.2f};
        Picture p = expectModel();
        EXPECT_EQ(p.brightness(160, 120), 0);
        // On the heading, 0.2 of the 36-pixel sprite out, the ring is white at alpha 0.5.
        int x = static_cast<int>(std::floor(160.0f + std::cos(angle) * 7.2f));
        int y = static_cast<int>(std::floor(120.0f + std::sin(angle) * 7.2f));
        const unsigned char* ring = p.at(x, y);
        EXPECT_EQ(ring[0], ring[1]);
        EXPECT_EQ(ring[1], ring[2]);
        EXPECT_GE(ring[0], 100);
    }
}

// A decoration: faint and bluish, twice its alpha at the centre, 0 in the corners of its sprite.
TEST_F(RendererPixelsTest, ADecorationIsFaintBluishAndZeroInItsCorners) {
    for (float depth : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(depth);
        // Placed where the drift is near zero at this time, so that even the nearest decoration
        // stays on screen: sin((3 + 154) / 10) and cos((3 + 107) / 10) are about 0.
        t = 3.0f;
        scene->decorations[10] = {154.0f, 107.0f, depth};
        Picture p = expectModel();

        Sprite s = decorationSprite(scene->decorations[10], frame());
        const int cx = static_cast<int>(std::floor(s.x)), cy = static_cast<int>(std::floor(s.y));
        const float peak = 2.0f * (0.03f + 0.05f * depth);
        expectLevel(p.at(cx, cy)[2], peak, "centre blue");
        expectLevel(p.at(cx, cy)[0], 0.6f * peak, "centre red");
        EXPECT_EQ(p.at(cx, cy)[0], p.at(cx, cy)[1]);
        EXPECT_LT(p.at(cx, cy)[0], p.at(cx, cy)[2]);
        const float inset = s.size * 0.5f - 2.0f;
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                int x = static_cast<int>(std::floor(s.x + sx * inset));
                int y = static_cast<int>(std::floor(s.y + sy * inset));
                if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
                    EXPECT_EQ(p.brightness(x, y), 0) << x << ", " << y;
                }
            }
        }
    }
}

// A small pond: every kind of record, overlapping in places, blended additively in the order
// decorations, dead microbes, food, microbes; and the same pond with one layer's program missing.
TEST_F(RendererPixelsTest, APondDrawsEveryLayerAdditively) {
    t = 7.5f;
    scene->decorations[0] = {40.0f, 60.0f, 0.2f};
    scene->decorations[1] = {300.0f, 200.0f, 0.9f};
    scene->decorations[59] = {150.0f, 30.0f, 0.6f};
    scene->deadMicrobes[0] = {60.0f, 60.0f, 0.5f, 1.0f};
    scene->deadMicrobes[79] = {230.0f, 4.0f, 2.0f, 1.1f};  // sinking out at the bottom
    scene->food[0] = {66.0f, 64.0f, 0.3f};
    scene->food[599] = {222.0f, 150.0f, 0.8f};
    scene->microbes[0] = {200.0f,     140.0f,      0.7f, 1.1f, 0.6f, 7.3f, 0.83203125f,
                          0.1953125f, 0.14453125f, 0,    0,    0.1f, 4.2f};
    scene->microbes[299] = {250.0f,     100.0f,      -1.2f, 0.95f, 0.2f, 3.0f, 0.9296875f,
                            0.6953125f, 0.06640625f, 0,     0,     0.9f, 4.9f};
    Picture full = expectModel();

    renderer->foodLayer.program = 0;
    DrawnLayers withoutFood;
    withoutFood.food = false;
    Picture noFood = expectModel(withoutFood);
    EXPECT_GT(full.brightness(222, 150), noFood.brightness(222, 150));
}

// With no program at all a frame is the clear alone: opaque black, and nothing logged.
TEST_F(RendererPixelsTest, WithoutProgramsAFrameIsBlack) {
    addMicrobe(160.0f, 120.0f);
    scene->food[0] = {100.0f, 100.0f, 0.0f};
    ASSERT_GT(drawAndRead().brightness(160, 120), 0);

    renderer->microbeLayer.program = 0;
    renderer->foodLayer.program = 0;
    renderer->deadMicrobeLayer.program = 0;
    renderer->decorationLayer.program = 0;
    expectOpaqueBlack(drawAndRead());
    EXPECT_THAT(log.lines(), IsEmpty());
}

// Before the first step the transform is all zeros: every record, wherever it is, lands on the
// centre of the view.
TEST_F(RendererPixelsTest, BeforeTheFirstStepEverythingIsAtTheCentre) {
    viewTransform = {0.0f, 0.0f, 0.0f, 0.0f};
    Microbe& m = addMicrobe(20.0f, 20.0f);
    m.angle = 0.4f;
    scene->food[7] = {300.0f, 220.0f, 0.1f};
    Picture p = expectModel();
    EXPECT_GT(p.brightness(160, 120), 0);
    EXPECT_EQ(p.brightness(20, 20), 0);

    // A freshly seeded scene, vacant slots and decorations included, stays within the largest
    // sprite's square around the centre.
    srand48(11);
    seedScene(*scene);
    p = drawAndRead();
    EXPECT_GT(p.brightness(160, 120), 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (std::abs(x + 0.5f - 160.0f) > 100.0f || std::abs(y + 0.5f - 120.0f) > 100.0f) {
                ASSERT_EQ(p.brightness(x, y), 0) << x << ", " << y;
            }
        }
    }
}

}  // namespace
