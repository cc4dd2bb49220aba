// The library's interaction pass finds partners through grids; the literal pass scans every
// slot. Randomised scenes and call sequences are played through a whole step with each, and
// after every step the two scene blocks and the lrand48 states must be the same, byte for byte.
// The scenes are made to break a broadphase: crowds that hit the caps, partners at exactly 30
// and 80 units and one ulp either side, coincident microbes, touch points on microbes, coordinates
// far outside the world, NaN and infinite coordinates in live slots, full arrays, tiny and huge
// worlds, and scroll info that changes between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simulation/clock.h"
#include "simulation/input.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "simulation/world.h"
#include "support/layouts.h"
#include "support/literal_step.h"
#include "support/random_control.h"
#include "support/scenes.h"

namespace {

using vtest::currentRandomState;
using vtest::RandomState;
using vtest::setRandomState;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The test's own random numbers: lrand48 belongs to the code under test.
class Dice {
  public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
    float range(float lo, float hi) {
        return static_cast<float>(static_cast<double>(lo) + unit() * static_cast<double>(hi - lo));
    }
    uint64_t word() { return engine_(); }
    int below(int n) { return static_cast<int>(engine_() % static_cast<uint64_t>(n)); }
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N>
    T pick(const T (&values)[N]) {
        return values[below(static_cast<int>(N))];
    }

  private:
    std::mt19937_64 engine_;
};

// Worlds from a single unit to far more cells than the grid has, and sizes the step does not
// guard against.
const ScrollInfo kScrollInfos[] = {
    {1080, 960, 540, 960, 0}, {2160, 1920, 1080, 1920, -1080},
    {1, 1, 1, 1, 0},          {20000, 20000, 1080, 1920, 0},
    {0, 0, 540, 960, 0},      {-300, 500, 540, 960, 7},
    {100000, 40, 640, 40, 0}, {150, 90000, 150, 900, -30},
};

// Coordinates no grid can bin.
const float kWild[] = {1e30f, -1e30f, 3e38f,  -3e38f,   1e20f,    -1e7f,   kInf,
                       -kInf, kNaN,   1e-40f, -8990.0f, -9050.0f, -9079.0f};

// A point near the given anchor: on it, at exactly 30 or 80 along an axis or a 3-4-5
// diagonal, one ulp either side of that, or a little way off.
void nearAnchor(Dice& dice, float ax, float ay, float& x, float& y) {
    struct Offset {
        float dx, dy;
    };
    const Offset exact[] = {{30, 0},  {0, 30},  {18, 24},   {-24, 18}, {80, 0},
                            {0, -80}, {48, 64}, {-64, -48}, {0, 0}};
    switch (dice.below(3)) {
        case 0: {
            Offset o = dice.pick(exact);
            x = ax + o.dx;
            y = ay + o.dy;
            int ulps = dice.below(3) - 1;
            float& c = dice.chance(0.5) ? x : y;
            if (ulps != 0) {
                c = std::nextafter(c, ulps > 0 ? kInf : -kInf);
            }
            break;
        }
        case 1:
            x = ax + dice.range(-35.0f, 35.0f);
            y = ay + dice.range(-35.0f, 35.0f);
            break;
        default:
            x = ax + dice.range(-100.0f, 100.0f);
            y = ay + dice.range(-100.0f, 100.0f);
            break;
    }
}

// Places scene points for one array: a few anchors, some points about them, some spread over
// the world and beyond it, a few wild ones.
struct Placer {
    Dice& dice;
    float width, height;
    std::vector<float> anchors;  // x, y pairs

    void place(float& x, float& y) {
        double r = dice.unit();
        if (r < 0.05) {
            x = dice.chance(0.5) ? dice.pick(kWild) : dice.range(0.0f, width);
            y = dice.chance(0.5) ? dice.pick(kWild) : dice.range(0.0f, height);
        } else if (r < 0.55 && !anchors.empty()) {
            int a = dice.below(static_cast<int>(anchors.size() / 2));
            nearAnchor(dice, anchors[2 * a], anchors[2 * a + 1], x, y);
        } else if (r < 0.7) {
            // Whole numbers, so that exact offsets from them stay exact.
            x = std::floor(dice.range(-100.0f, width + 100.0f));
            y = std::floor(dice.range(-100.0f, height + 100.0f));
        } else {
            x = dice.range(-100.0f, width + 100.0f);
            y = dice.range(-100.0f, height + 100.0f);
        }
        if (anchors.size() < 40 && std::isfinite(x) && std::isfinite(y)) {
            anchors.push_back(x);
            anchors.push_back(y);
        }
    }
};

// How many of a capacity to fill: none, a few, a typical share, or all.
int howMany(Dice& dice, int capacity) {
    switch (dice.below(5)) {
        case 0:
            return 0;
        case 1:
            return 1 + dice.below(8);
        case 2:
            return capacity / 6 + dice.below(capacity / 6);
        case 3:
            return capacity / 2 + dice.below(capacity / 2);
        default:
            return capacity;
    }
}

// Fills count slots, chosen at random (or the lowest ones), with make(slot).
template <typename Make>
void fillSlots(Dice& dice, int capacity, int count, Make make) {
    std::vector<int> order(static_cast<size_t>(capacity));
    for (int i = 0; i < capacity; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    if (dice.chance(0.7)) {
        for (int i = capacity - 1; i > 0; --i) {
            std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(dice.below(i + 1))]);
        }
    }
    for (int i = 0; i < count; ++i) {
        make(order[static_cast<size_t>(i)]);
    }
}

void fillMicrobe(Dice& dice, Microbe& m) {
    m.angle = dice.range(-4.0f, 4.0f);
    m.scale = dice.chance(0.1) ? 1.2f : dice.range(0.7f, 1.25f);
    const float energies[] = {1.0f, 0.25f, 0.8f, std::nextafter(1.0f, 2.0f), -0.001f};
    m.energy = dice.chance(0.2) ? dice.pick(energies) : dice.range(0.0f, 1.2f);
    m.pulseStart = dice.range(0.0f, 20.0f);
    m.red = dice.range(0.0f, 1.0f);
    m.green = dice.range(0.0f, 1.0f);
    m.blue = dice.range(0.0f, 1.0f);
    m.vx = dice.range(-50.0f, 50.0f);
    m.vy = dice.range(-50.0f, 50.0f);
    m.phase = dice.range(0.0f, 1.0f);
    m.pulsePeriod = dice.range(4.0f, 5.0f);
}

// A random scene in the current scroll info at clock t.
std::unique_ptr<Scene> randomScene(Dice& dice) {
    std::unique_ptr<Scene> s;
    switch (dice.below(6)) {
        case 0: {
            // Random bytes throughout, NaN patterns and all.
            s = std::make_unique<Scene>();
            unsigned char* bytes = reinterpret_cast<unsigned char*>(s.get());
            for (size_t i = 0; i < sizeof(Scene); i += sizeof(uint64_t)) {
                uint64_t word = dice.word();
                std::memcpy(bytes + i, &word, std::min(sizeof word, sizeof(Scene) - i));
            }
            return s;
        }
        case 1:
            s = std::make_unique<Scene>();
            seedScene(*s);
            break;
        default:
            s = vtest::emptyScene();
            break;
    }
    const float width = static_cast<float>(scrollInfo.worldWidth);
    const float height = static_cast<float>(scrollInfo.worldHeight);
    // Now and then every slot of every array in use.
    const bool full = dice.chance(0.08);
    auto count = [&](int capacity) { return full ? capacity : howMany(dice, capacity); };
    auto keepLive = [&](float& x) {
        if (full && !(x > kLiveThreshold)) {
            x = dice.range(0.0f, width);
        }
    };
    Placer microbes{dice, width, height, {}};
    fillSlots(dice, kMaxMicrobes, count(kMaxMicrobes), [&](int i) {
        Microbe& m = s->microbes[i];
        fillMicrobe(dice, m);
        microbes.place(m.x, m.y);
        keepLive(m.x);
    });
    // Food and touch points gather about the microbes.
    Placer food{dice, width, height, microbes.anchors};
    fillSlots(dice, kMaxFood, count(kMaxFood), [&](int i) {
        Food& f = s->food[i];
        f.phase = dice.range(0.0f, 1.0f);
        food.place(f.x, f.y);
        keepLive(f.x);
    });
    fillSlots(dice, kMaxDeadMicrobes, count(kMaxDeadMicrobes), [&](int i) {
        s->deadMicrobes[i] = {dice.range(0.0f, width), dice.range(-9.0f, height), 0.0f, 1.0f};
    });
    Placer touches{dice, width, height, microbes.anchors};
    fillSlots(dice, kMaxTouchPoints, count(kMaxTouchPoints), [&](int i) {
        TouchPoint& p = s->touchPoints[i];
        touches.place(p.x, p.y);
        const float lifetimes[] = {0.5f, 0.0f, 0.01f, -1.0f};
        p.expiresAt = t + (full ? 0.5f : dice.pick(lifetimes));
    });
    s->nextFoodTime = t + dice.range(-0.1f, 0.1f);
    return s;
}

// What the scenes of a run contained, so that the run can show it met every hard case.
struct Tally {
    int capsCut = 0;         // a microbe with five or more higher microbes in reach
    int foodCapsCut = 0;     // a microbe with five or more food slots in reach
    int exactlyAtReach = 0;  // a pair at squared distance exactly 900 or 6400
    int oneUlpInside = 0;    // a pair whose squared distance is the float just below
    int coincident = 0;      // two live microbes on the same point
    int touchOnMicrobe = 0;  // an active touch point exactly on a live microbe
    int sharedFood = 0;      // food within 10 of one microbe and in reach of another
    int vacantInReach = 0;   // a food slot that is not live but in a live microbe's reach
    int wildLive = 0;        // a live microbe at a NaN, infinite or huge coordinate
    int allFull = 0;         // every microbe, food, dead microbe and touch point slot in use
    int worldResizes = 0;    // a step after the world changed size
    int scanned = 0;         // a step whose pass scanned every slot
    int searchedGrids = 0;   // a step whose pass searched the grids

    void count(const Scene& s) {
        for (int i = 0; i < kMaxMicrobes; ++i) {
            const Microbe& m = s.microbes[i];
            if (!isLive(m)) {
                continue;
            }
            if (!std::isfinite(m.x) || !std::isfinite(m.y) || std::fabs(m.x) >= 1e20f ||
                std::fabs(m.y) >= 1e20f) {
                ++wildLive;
            }
            int near = 0;
            for (int j = i + 1; j < kMaxMicrobes; ++j) {
                const Microbe& n = s.microbes[j];
                if (!isLive(n)) {
                    continue;
                }
                float d2 = distance2(m, n.x, n.y);
                near += d2 < 900.0f;
                coincident += m.x == n.x && m.y == n.y;
                boundary(d2);
            }
            capsCut += near > 4;
            int food = 0;
            for (const Food& f : s.food) {
                float d2 = distance2(m, f.x, f.y);
                food += d2 < 6400.0f;
                vacantInReach += d2 < 6400.0f && !isLive(f);
                boundary(d2);
                if (d2 < 100.0f) {
                    for (const Microbe& n : s.microbes) {
                        if (&n != &m && isLive(n) && distance2(n, f.x, f.y) < 6400.0f) {
                            ++sharedFood;
                            break;
                        }
                    }
                }
            }
            foodCapsCut += food > 4;
            for (const TouchPoint& p : s.touchPoints) {
                touchOnMicrobe += isActive(p, t) && p.x == m.x && p.y == m.y;
            }
        }
        const vtest::LiveCounts live = vtest::countLive(s, 0.0f, t);
        allFull += live.microbes == kMaxMicrobes && live.food == kMaxFood &&
                   live.deadMicrobes == kMaxDeadMicrobes && live.touchPoints == kMaxTouchPoints;
    }

    static float distance2(const Microbe& m, float x, float y) {
        float dx = m.x - x;
        float dy = m.y - y;
        return dy * dy + dx * dx;
    }
    void boundary(float d2) {
        exactlyAtReach += d2 == 900.0f || d2 == 6400.0f;
        oneUlpInside += d2 == std::nextafter(900.0f, 0.0f) || d2 == std::nextafter(6400.0f, 0.0f);
    }
};

// The first byte at which two scene blocks differ; sizeof(Scene) when they agree. The blocks
// must be the same byte for byte, but for what WebAssembly leaves open: the sign and payload of
// a NaN that an arithmetic instruction makes (an engine may evaluate a commutative operation
// either way round, and x86 hands on the first operand's NaN). There any NaN matches any NaN.
size_t firstDifferentByte(const Scene& a, const Scene& b) {
    static_assert(sizeof(Scene) % sizeof(float) == 0, "a scene is all floats");
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(&a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof(Scene); i += sizeof(float)) {
        if (std::memcmp(pa + i, pb + i, sizeof(float)) == 0) {
            continue;
        }
#if defined(__EMSCRIPTEN__)
        float fa, fb;
        std::memcpy(&fa, pa + i, sizeof fa);
        std::memcpy(&fb, pb + i, sizeof fb);
        if (std::isnan(fa) && std::isnan(fb)) {
            continue;
        }
#endif
        while (pa[i] == pb[i]) {
            ++i;
        }
        return i;
    }
    return sizeof(Scene);
}

bool sameScene(const Scene& a, const Scene& b) {
    return firstDifferentByte(a, b) == sizeof(Scene);
}

// Where two scene blocks first differ, as record, slot and field offset.
std::string firstDifference(const Scene& a, const Scene& b) {
    const size_t i = firstDifferentByte(a, b);
    struct Array {
        const char* name;
        size_t offset, size;
    };
    const Array arrays[] = {{"microbes", offsetof(Scene, microbes), sizeof(Microbe)},
                            {"food", offsetof(Scene, food), sizeof(Food)},
                            {"deadMicrobes", offsetof(Scene, deadMicrobes), sizeof(DeadMicrobe)},
                            {"decorations", offsetof(Scene, decorations), sizeof(Decoration)},
                            {"touchPoints", offsetof(Scene, touchPoints), sizeof(TouchPoint)},
                            {"nextFoodTime", offsetof(Scene, nextFoodTime), sizeof(float)}};
    std::ostringstream out;
    for (int k = 5; k >= 0; --k) {
        if (i >= arrays[k].offset) {
            size_t rel = i - arrays[k].offset;
            out << arrays[k].name << "[" << rel / arrays[k].size << "] byte "
                << rel % arrays[k].size;
            break;
        }
    }
    return out.str();
}

// One host event between steps, applied to a scene in the current scroll info.
struct Event {
    enum Kind { kNone, kTouch, kMotion, kScrollInfo } kind;
    float x, y;
    ScrollInfo newScrollInfo;
};

Event randomEvent(Dice& dice, const Scene& s) {
    Event e{Event::kNone, 0.0f, 0.0f, scrollInfo};
    double r = dice.unit();
    if (r < 0.35) {
        return e;
    }
    if (r < 0.5) {
        e.kind = Event::kScrollInfo;
        e.newScrollInfo = dice.pick(kScrollInfos);
        return e;
    }
    e.kind = r < 0.8 ? Event::kTouch : Event::kMotion;
    // On a live microbe, near one, or anywhere; y in surface pixels.
    const Microbe& m = s.microbes[dice.below(kMaxMicrobes)];
    float sceneY;
    if (isLive(m) && dice.chance(0.7)) {
        nearAnchor(dice, m.x, m.y, e.x, sceneY);
    } else {
        e.x = dice.chance(0.1) ? dice.pick(kWild) : dice.range(-50.0f, 1200.0f);
        sceneY = dice.range(-50.0f, 1000.0f);
    }
    e.y = static_cast<float>(scrollInfo.viewHeight) - sceneY;
    return e;
}

void apply(const Event& e, Scene& s) {
    switch (e.kind) {
        case Event::kTouch:
            touchScene(s, e.x, e.y);
            break;
        case Event::kMotion:
            motionScene(s, e.x, e.y);
            break;
        case Event::kScrollInfo:
            scrollInfo = e.newScrollInfo;
            break;
        case Event::kNone:
            break;
    }
}

// Steps `library` with the library's pass and `literal` with the literal scan from the same
// clock, scroll info and lrand48 state, after the host's calls of input(scene); false, after
// reporting it, if the scenes or the lrand48 states then differ.
template <typename Input>
bool stepBoth(Scene& library, Scene& literal, float dt, Input input, const std::string& what) {
    const ScrollInfo scroll0 = scrollInfo;
    const float t0 = t;
    const double shift0 = clockShift;
    const RandomState before = currentRandomState();
    input(library);
    stepWorld(&library, dt);
    const RandomState afterLibrary = currentRandomState();
    scrollInfo = scroll0;
    t = t0;
    clockShift = shift0;
    setRandomState(before);
    input(literal);
    stepWorldWith(&literal, dt, literalInteractMicrobes);
    const RandomState afterLiteral = currentRandomState();
    if (!sameScene(library, literal)) {
        ADD_FAILURE() << what << ": scenes differ at " << firstDifference(library, literal);
        return false;
    }
    if (std::memcmp(&afterLibrary, &afterLiteral, sizeof afterLibrary) != 0) {
        ADD_FAILURE() << what << ": lrand48 states differ";
        return false;
    }
    return true;
}

// Plays one random scene and call sequence through both passes. Returns false after the first
// difference, which it reports.
bool playCase(uint64_t seed, Tally& tally) {
    Dice dice(seed);
    scrollInfo = dice.pick(kScrollInfos);
    const float clocks[] = {0.0f, 10.0f, 1000.25f, 4000.0f};
    t = dice.pick(clocks);
    setRandomState({{static_cast<unsigned short>(dice.below(65536)),
                     static_cast<unsigned short>(dice.below(65536)),
                     static_cast<unsigned short>(dice.below(65536))}});
    std::unique_ptr<Scene> library = randomScene(dice);
    auto literal = std::make_unique<Scene>(*library);
    tally.count(*library);

    const float dts[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.0f, 0.5f, 1.0f / 144.0f};
    const int steps = 1 + dice.below(5);
    for (int step = 0; step < steps; ++step) {
        Event e = randomEvent(dice, *library);
        float dt = dice.pick(dts);
        const ScrollInfo scrollBefore = scrollInfo;
        auto input = [&](Scene& s) { apply(e, s); };
        if (!stepBoth(*library, *literal, dt, input,
                      "case " + std::to_string(seed) + ", step " + std::to_string(step))) {
            return false;
        }
        // Only the library's pass chooses a search; the literal scan leaves its choice alone.
        ++(lastPartnerSearch() == PartnerSearch::kScan ? tally.scanned : tally.searchedGrids);
        tally.worldResizes +=
            e.kind == Event::kScrollInfo && (scrollInfo.worldWidth != scrollBefore.worldWidth ||
                                             scrollInfo.worldHeight != scrollBefore.worldHeight);
    }
    return true;
}

TEST(InteractionPass, MatchesTheLiteralScanOnRandomScenesAndCalls) {
    Tally tally;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        if (!playCase(seed, tally)) {
            break;
        }
    }
    // The run met every hard case, more than once.
    EXPECT_GT(tally.capsCut, 1);
    EXPECT_GT(tally.foodCapsCut, 1);
    EXPECT_GT(tally.exactlyAtReach, 1);
    EXPECT_GT(tally.oneUlpInside, 1);
    EXPECT_GT(tally.coincident, 1);
    EXPECT_GT(tally.touchOnMicrobe, 1);
    EXPECT_GT(tally.sharedFood, 1);
    EXPECT_GT(tally.vacantInReach, 1);
    EXPECT_GT(tally.wildLive, 1);
    EXPECT_GT(tally.allFull, 1);
    EXPECT_GT(tally.worldResizes, 1);
    EXPECT_GT(tally.scanned, 1);
    EXPECT_GT(tally.searchedGrids, 1);
}

// Every named layout, piles, worlds tiny and huge and coordinates no grid can bin among them,
// a few frames with its host calls.
TEST(InteractionPass, MatchesTheLiteralScanOnEveryLayout) {
    for (int k = 0; k < vtest::kLayoutCount; ++k) {
        const vtest::Layout& layout = vtest::kLayouts[k];
        const vtest::Pond& pond = vtest::pondOf(layout);
        auto library = std::make_unique<Scene>();
        auto literal = std::make_unique<Scene>();
        vtest::restore(pond, *literal);
        vtest::restore(pond, *library);
        for (int frame = 0; frame < 4; ++frame) {
            auto input = [&](Scene& s) { layout.input(s, pond, frame); };
            if (!stepBoth(*library, *literal, 1.0f / 60.0f, input,
                          std::string(layout.name) + ", frame " + std::to_string(frame))) {
                break;
            }
        }
    }
}

// The pass chooses how to search from the cost of the pass before. Here a crowded pond, where
// the grids are cheaper, and a dense pile, where scanning is, take turns, so every pass is made
// the other way from the one that suited its scene, and each switches: the results stay the
// literal scan's.
TEST(InteractionPass, SwitchingSearchAtEveryStepLeavesTheLiteralResults) {
    const vtest::Layout* crowded = nullptr;
    const vtest::Layout* pile = nullptr;
    for (int k = 0; k < vtest::kLayoutCount; ++k) {
        std::string name = vtest::kLayouts[k].name;
        crowded = name == "crowded" ? &vtest::kLayouts[k] : crowded;
        pile = name == "dense-pile" ? &vtest::kLayouts[k] : pile;
    }
    ASSERT_TRUE(crowded != nullptr && pile != nullptr);
    auto library = std::make_unique<Scene>();
    auto literal = std::make_unique<Scene>();
    int switches = 0;
    PartnerSearch previous = lastPartnerSearch();
    for (int step = 0; step < 12; ++step) {
        const vtest::Pond& pond = vtest::pondOf(step % 2 == 0 ? *crowded : *pile);
        vtest::restore(pond, *literal);
        vtest::restore(pond, *library);
        ASSERT_TRUE(stepBoth(
            *library, *literal, 1.0f / 60.0f, [](Scene&) {}, "step " + std::to_string(step)));
        switches += lastPartnerSearch() != previous;
        previous = lastPartnerSearch();
    }
    EXPECT_GE(switches, 10);
}

// The partner coordinates nearest to v + reach (reach < 0: below v) on either side of it:
// the last whose squared distance from v, as the step computes it, is below reach squared, and
// the first that is not.
bool inReach(float v, float q, float reach) {
    return (v - q) * (v - q) < reach * reach;
}

float justInside(float v, float reach) {
    float d = reach;
    while (!inReach(v, v + d, reach)) {
        d = std::nextafter(d, 0.0f);
    }
    return v + d;
}

float justOutside(float v, float reach) {
    float d = reach;
    while (inReach(v, v + d, reach)) {
        d = std::nextafter(d, reach > 0.0f ? kInf : -kInf);
    }
    return v + d;
}

// A microbe swept in half-unit steps across the world, with partners just inside and just
// outside each reach on both axes and both sides: wherever the grid's cell borders fall, the
// library meets exactly the partners of the literal scan.
TEST(InteractionPass, PartnersAtTheEdgeOfReachWhereverTheyLie) {
    struct Partner {
        float (*at)(float, float);
        float reach;
    };
    const Partner partners[] = {{justInside, 30.0f},   {justInside, -30.0f}, {justOutside, 30.0f},
                                {justOutside, -30.0f}, {justInside, 80.0f},  {justInside, -80.0f},
                                {justOutside, 80.0f},  {justOutside, -80.0f}};
    t = 10.0f;
    for (const ScrollInfo& world : kScrollInfos) {
        const StepContext context = stepContextOf(world, t, 0.0);
        for (float p = -100.0f; p < 2000.0f; p += 0.5f) {
            auto library = vtest::emptyScene();
            vtest::putMicrobe(*library, 0, p, p);
            int slot = 1;
            for (const Partner& partner : partners) {
                float q = partner.at(p, partner.reach);
                const float along[2][2] = {{q, p}, {p, q}};
                for (const auto& at : along) {
                    if (std::fabs(partner.reach) < 50.0f) {
                        vtest::putMicrobe(*library, slot, at[0], at[1]);
                    } else {
                        vtest::putFood(*library, slot, at[0], at[1]);
                        library->touchPoints[slot % kMaxTouchPoints] = {at[0], at[1], t + 1.0f};
                    }
                    ++slot;
                }
            }
            // A lattice of microbes and food far around fixes the grids' boxes, so that the
            // partners cross the borders of cells as p moves.
            for (int k = 0; k < 16; ++k) {
                const float lx = -1000.0f + 1000.0f * static_cast<float>(k % 4);
                const float ly = -1000.0f + 1000.0f * static_cast<float>(k / 4);
                vtest::putMicrobe(*library, 100 + k, lx, ly);
                vtest::putFood(*library, 100 + k, lx, ly);
            }
            auto literal = std::make_unique<Scene>(*library);
            interactMicrobes(*library, context);
            literalInteractMicrobes(*literal, context);
            ASSERT_TRUE(vtest::sameBytes(*library, *literal))
                << "world " << world.worldWidth << " x " << world.worldHeight << ", microbe at "
                << p << ": " << firstDifference(*library, *literal);
        }
    }
}

}  // namespace
