#include "simulation/feeding.h"

#include <cmath>

#include "simulation/random.h"
#include "simulation/world.h"

void seekFood(Microbe& m, Food& f) {
    if (m.energy > 1.0f || !isLive(f)) {
        return;
    }
    float dx = f.x - m.x;
    float dy = f.y - m.y;
    float d = hypotf(dx, dy);
    if (d < 10.0f) {
        m.energy = m.energy + (m.energy > 0.25f ? 0.125f : 0.375f);
        f.x = kVacant;
        m.pulseStart = t;
        return;
    }
    // A hungry microbe is pulled hard by food right next to it.
    float s = d < 20.0f && m.energy < 0.8f ? 40.0f : d < 40.0f ? 10.0f : 3.0f;
    m.vx = m.vx + (dx / d) * s;
    m.vy = m.vy + (dy / d) * s;
}

void divideMicrobe(Microbe& parent, Microbe* freeSlot) {
    if (freeSlot == nullptr) {
        parent.scale = 1.2f;
        return;
    }
    float c = cosf(parent.angle);
    float s = sinf(parent.angle);
    float ox = 2.0f * c;
    float oy = 2.0f * s;

    Microbe& child = *freeSlot;
    child.x = parent.x - ox;
    child.y = parent.y - oy;
    child.scale = 0.7f;
    child.angle = parent.angle + 3.1415927f;
    child.energy = randomRange(0.5f, 0.8f);
    child.red = parent.red;
    child.green = parent.green;
    child.blue = parent.blue;

    parent.scale = 0.7f;
    parent.x = parent.x + ox;
    parent.y = parent.y + oy;
}
