/*
 * Builds scenes by hand and inspects them, working directly on the Scene record. Comparisons and
 * the finiteness scan go through raw bytes, so they cover every field without naming it. Vacating
 * writes a single sentinel coordinate per record, and the put functions then bring chosen slots
 * back to life.
 */
#include "support/scenes.h"

#include <cmath>
#include <cstring>

namespace vtest {

uint32_t bits(float f) {
    uint32_t b;
    // Copying the bits tells 0.0 from -0.0 and lets a NaN equal itself, which == on floats does
    // not.
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool sameBytes(const Scene& a, const Scene& b) {
    return std::memcmp(&a, &b, sizeof(Scene)) == 0;
}

LiveCounts countLive(const Scene& s, float bottom, float now) {
    LiveCounts c;
    for (const Microbe& m : s.microbes) {
        c.microbes += isLive(m) ? 1 : 0;
    }
    for (const Food& f : s.food) {
        c.food += isLive(f) ? 1 : 0;
    }
    for (const DeadMicrobe& d : s.deadMicrobes) {
        c.deadMicrobes += isSinking(d, bottom) ? 1 : 0;
    }
    for (const TouchPoint& p : s.touchPoints) {
        c.touchPoints += isActive(p, now) ? 1 : 0;
    }
    return c;
}

int firstNonFinite(const Scene& s) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&s);
    // Treats the scene as an unbroken run of 32-bit words, so the result is a word index: 3 means
    // byte offset 12.
    for (std::size_t i = 0; i < sizeof(Scene) / sizeof(float); ++i) {
        float f;
        std::memcpy(&f, bytes + i * sizeof f, sizeof f);
        if (!std::isfinite(f)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void vacateEverything(Scene& s) {
    for (Microbe& m : s.microbes) {
        m.x = kVacant;
    }
    for (Food& f : s.food) {
        f.x = kVacant;
    }
    for (DeadMicrobe& d : s.deadMicrobes) {
        // Dead microbes are marked through y, unlike the other two kinds, which use x.
        d.y = kVacant;
    }
}

void hideDecorations(Scene& s) {
    for (Decoration& d : s.decorations) {
        d.x = kVacant;
        d.y = kVacant;
    }
}

std::unique_ptr<Scene> emptyScene() {
    // make_unique zero-fills the block, which would leave records at the origin, so they still
    // have to be vacated.
    auto s = std::make_unique<Scene>();
    vacateEverything(*s);
    return s;
}

// vx and vy are not written: a reused slot keeps its old velocity.
Microbe& putMicrobe(Scene& s, int i, float x, float y) {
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

Food& putFood(Scene& s, int i, float x, float y) {
    Food& f = s.food[i];
    f.x = x;
    f.y = y;
    return f;
}

}  // namespace vtest
