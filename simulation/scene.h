// The scene: every simulated and drawn thing, in one fixed-size block of plain float records.
//
// The record layouts are also the renderer's vertex formats: each array is handed to GL as a
// client-side interleaved vertex array, so the fields, their order and the record sizes below
// are a GPU-facing format and must not change. A slot has no live flag; each array has its own
// liveness test on one field (below), and a slot is freed by writing its marker value.
#pragma once

#include <cstddef>

constexpr int kMaxMicrobes = 300;
constexpr int kMaxFood = 600;
constexpr int kMaxDeadMicrobes = 80;
constexpr int kMaxDecorations = 60;
constexpr int kMaxTouchPoints = 15;

constexpr int kInitialMicrobes = 30;
constexpr int kInitialFood = 50;

// x of a vacant microbe or food slot, and y of a vacant dead microbe slot: far outside any view.
constexpr float kVacant = -10000.0f;
// A microbe or food slot is live while its x is above this.
constexpr float kLiveThreshold = -9000.0f;

// 52 bytes. Floats 0-2, 3-5 and 6-8 feed the microbe program's three vertex attributes;
// vx, vy, phase and pulsePeriod serve the simulation only.
struct Microbe {
    float x, y;
    float angle;  // heading, radians: direction of the last step's velocity
    float scale;  // the sprite is 30 * scale pixels across
    float energy;
    float pulseStart;  // clock time at which the current glow pulse began
    float red, green, blue;
    float vx, vy;       // velocity of the current step, units per second
    float phase;        // per-slot constant in [0, 1]: timing of the wander
    float pulsePeriod;  // per-slot constant: seconds between automatic pulses
};

// 12 bytes; all three floats form the food program's one attribute.
struct Food {
    float x, y;
    float phase;  // per-slot constant in [0, 1]: drift timing and size flicker
};

// 16 bytes; a dead microbe, copied from a microbe that died.
struct DeadMicrobe {
    float x, y;
    float angle;
    float scale;
};

// 12 bytes; a faint background decoration, never changed after seeding.
struct Decoration {
    float x, y;
    float depth;  // 0 farthest, 1 nearest
};

// 12 bytes; pushes microbes away while active. Not drawn.
struct TouchPoint {
    float x, y;
    float expiresAt;  // clock time until which the point is active
};

struct Scene {
    Microbe microbes[kMaxMicrobes];
    Food food[kMaxFood];
    DeadMicrobe deadMicrobes[kMaxDeadMicrobes];
    Decoration decorations[kMaxDecorations];
    TouchPoint touchPoints[kMaxTouchPoints];
    float nextFoodTime;  // the clock must pass this before the next food particle spawns
};

static_assert(sizeof(float) == 4, "records are made of 32-bit floats");
static_assert(sizeof(Microbe) == 52 && offsetof(Microbe, scale) == 12 &&
                  offsetof(Microbe, red) == 24 && offsetof(Microbe, pulsePeriod) == 48,
              "microbe vertex layout");
static_assert(sizeof(Food) == 12, "food vertex layout");
static_assert(sizeof(DeadMicrobe) == 16, "dead microbe vertex layout");
static_assert(sizeof(Decoration) == 12, "decoration vertex layout");
static_assert(sizeof(TouchPoint) == 12, "touch point layout");
static_assert(offsetof(Scene, food) == 15600 && offsetof(Scene, deadMicrobes) == 22800 &&
                  offsetof(Scene, decorations) == 24080 && offsetof(Scene, touchPoints) == 24800 &&
                  offsetof(Scene, nextFoodTime) == 24980 && sizeof(Scene) == 24984,
              "scene block layout");

// Every field that holds a clock time, seconds of t: rebasing the clock moves each by the same
// shift as t (see simulation/clock.h).
template <typename Visit>
void forEachClockTime(Scene& scene, Visit visit) {
    for (Microbe& m : scene.microbes) {
        visit(m.pulseStart);
    }
    for (TouchPoint& p : scene.touchPoints) {
        visit(p.expiresAt);
    }
    visit(scene.nextFoodTime);
}

// Liveness tests. Each is a strict greater-than, so NaN counts as vacant.
inline bool isLive(const Microbe& m) {
    return m.x > kLiveThreshold;
}
inline bool isLive(const Food& f) {
    return f.x > kLiveThreshold;
}
// A dead microbe sinks until it is this far below the world's lowest y; its slot is vacant then.
constexpr float kSunkDepth = 10.0f;

// Whether a dead microbe is still sinking, bottom being the world's lowest y.
inline bool isSinking(const DeadMicrobe& d, float bottom) {
    return d.y > bottom - kSunkDepth;
}
inline bool isActive(const TouchPoint& p, float now) {
    return p.expiresAt > now;
}

// The lowest vacant slot, one for which inUse is false, or null when every slot is in use.
template <typename Record, std::size_t N, typename InUse>
Record* firstVacantSlot(Record (&slots)[N], InUse inUse) {
    for (Record& r : slots) {
        if (!inUse(r)) {
            return &r;
        }
    }
    return nullptr;
}

// The lowest vacant microbe or food slot, or null when every slot is live.
template <typename Record, std::size_t N>
Record* firstVacantSlot(Record (&slots)[N]) {
    return firstVacantSlot(slots, [](const Record& r) { return isLive(r); });
}
