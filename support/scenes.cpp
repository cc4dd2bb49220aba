#include "support/scenes.h"

#include <cstring>

namespace vtest {

uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool sameBytes(const Scene& a, const Scene& b) {
    return std::memcmp(&a, &b, sizeof(Scene)) == 0;
}

void vacateEverything(Scene& s) {
    for (Microbe& m : s.microbes) {
        m.x = kVacant;
    }
    for (Food& f : s.food) {
        f.x = kVacant;
    }
    for (DeadMicrobe& d : s.deadMicrobes) {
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
    auto s = std::make_unique<Scene>();
    vacateEverything(*s);
    return s;
}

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
