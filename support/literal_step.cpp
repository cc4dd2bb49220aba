#include "support/literal_step.h"

#include "simulation/feeding.h"
#include "simulation/interaction.h"
#include "simulation/motion.h"

namespace {

float distance2(const Microbe& m, float x, float y) {
    float dx = m.x - x;
    float dy = m.y - y;
    return dy * dy + dx * dx;
}

// Each unordered pair is looked at once, from its lower slot, and both microbes are pushed.
void separateFromHigherSlots(Scene& scene, int i) {
    Microbe& m = scene.microbes[i];
    int pairs = 0;
    for (int j = i + 1; j < kMaxMicrobes && pairs < kMaxPairs; ++j) {
        Microbe& n = scene.microbes[j];
        if (isLive(n) && distance2(m, n.x, n.y) < kSeparationReach2) {
            separateMicrobe(m, n);
            separateMicrobe(n, m);
            ++pairs;
        }
    }
}

// Vacant food slots lie at kVacant, far out of reach, so no liveness test is needed here;
// every particle in reach counts towards the cap, whatever seekFood does with it.
void meetFood(Scene& scene, Microbe& m, float now) {
    int met = 0;
    for (int k = 0; k < kMaxFood && met < kMaxFoodMet; ++k) {
        Food& f = scene.food[k];
        if (distance2(m, f.x, f.y) < kFoodReach2) {
            seekFood(m, f, now);
            ++met;
        }
    }
}

void fleeTouchPoints(Scene& scene, Microbe& m, float now) {
    for (const TouchPoint& p : scene.touchPoints) {
        if (isActive(p, now) && distance2(m, p.x, p.y) < kTouchReach2) {
            avoidTouchPoint(m, p);
        }
    }
}

}  // namespace

void literalInteractMicrobes(Scene& scene, const StepContext& context) {
    const float now = context.now;
    for (int i = 0; i < kMaxMicrobes; ++i) {
        Microbe& m = scene.microbes[i];
        if (!isLive(m)) {
            continue;
        }
        separateFromHigherSlots(scene, i);
        meetFood(scene, m, now);
        fleeTouchPoints(scene, m, now);
    }
}
