/*
 * Brute-force interaction pass over fixed slot arrays, split into a search and a policy for what a
 * meeting does. interact drives the search templates, which hand each partner found to a Meeter:
 * Meet applies the per-pair rules, MeetAndRecord does the same and appends a Meeting.
 * replayMeetings applies such a list through Meet without searching. Meetings change the scene
 * while the scan runs, so their order is part of the result.
 */
#include "support/literal_step.h"

#include "simulation/feeding.h"
#include "simulation/interaction.h"
#include "simulation/motion.h"

namespace {

// Squared, so it is compared with the squared reaches (the constants ending in 2) and needs no
// root: offsets 3 and 4 give 25.
float distance2(const Microbe& m, float x, float y) {
    float dx = m.x - x;
    float dy = m.y - y;
    return dy * dy + dx * dx;
}

// What a meeting does, at clock now.
struct Meet {
    float now;

    void pair(Scene& scene, int i, int j) const {
        Microbe& m = scene.microbes[i];
        Microbe& n = scene.microbes[j];
        separateMicrobe(m, n);
        separateMicrobe(n, m);
    }
    void food(Scene& scene, int i, int k) const { seekFood(scene.microbes[i], scene.food[k], now); }
    void touch(Scene& scene, int i, int p) const {
        avoidTouchPoint(scene.microbes[i], scene.touchPoints[p]);
    }
};

// Meet, and note each meeting.
struct MeetAndRecord {
    Meet meet;
    std::vector<Meeting>& meetings;

    // Appends without clearing, so one vector can gather several passes. Slots are narrowed to
    // short and must fit in it.
    void note(Meeting::Kind kind, int i, int j) {
        meetings.push_back({kind, static_cast<short>(i), static_cast<short>(j)});
    }
    void pair(Scene& scene, int i, int j) {
        meet.pair(scene, i, j);
        note(Meeting::kPair, i, j);
    }
    void food(Scene& scene, int i, int k) {
        meet.food(scene, i, k);
        note(Meeting::kFood, i, k);
    }
    void touch(Scene& scene, int i, int p) {
        meet.touch(scene, i, p);
        note(Meeting::kTouch, i, p);
    }
};

// Each unordered pair is looked at once, from its lower slot, and both microbes are pushed.
template <typename Meeter>
void separateFromHigherSlots(Scene& scene, int i, Meeter& meet) {
    const Microbe& m = scene.microbes[i];
    int pairs = 0;
    for (int j = i + 1; j < kMaxMicrobes && pairs < kMaxPairs; ++j) {
        const Microbe& n = scene.microbes[j];
        if (isLive(n) && distance2(m, n.x, n.y) < kSeparationReach2) {
            meet.pair(scene, i, j);
            ++pairs;
        }
    }
}

// Vacant food slots lie at kVacant, far out of reach, so no liveness test is needed here;
// every particle in reach counts towards the cap, whatever seekFood does with it.
template <typename Meeter>
void meetFood(Scene& scene, int i, Meeter& meet) {
    const Microbe& m = scene.microbes[i];
    int met = 0;
    for (int k = 0; k < kMaxFood && met < kMaxFoodMet; ++k) {
        const Food& f = scene.food[k];
        if (distance2(m, f.x, f.y) < kFoodReach2) {
            meet.food(scene, i, k);
            ++met;
        }
    }
}

template <typename Meeter>
void fleeTouchPoints(Scene& scene, int i, float now, Meeter& meet) {
    // A reference, so each distance test sees what earlier meetings did to the microbe. Touch
    // points have no cap.
    const Microbe& m = scene.microbes[i];
    for (int p = 0; p < kMaxTouchPoints; ++p) {
        const TouchPoint& point = scene.touchPoints[p];
        if (isActive(point, now) && distance2(m, point.x, point.y) < kTouchReach2) {
            meet.touch(scene, i, p);
        }
    }
}

template <typename Meeter>
void interact(Scene& scene, float now, Meeter& meet) {
    for (int i = 0; i < kMaxMicrobes; ++i) {
        if (!isLive(scene.microbes[i])) {
            continue;
        }
        // Pairs, then food, then touches, microbe by microbe: a recording holds this order, and
        // another one could give different results.
        separateFromHigherSlots(scene, i, meet);
        meetFood(scene, i, meet);
        fleeTouchPoints(scene, i, now, meet);
    }
}

}  // namespace

void literalInteractMicrobes(Scene& scene, const StepContext& context) {
    Meet meet{context.now};
    interact(scene, context.now, meet);
}

void literalInteractMicrobesRecorded(Scene& scene, const StepContext& context,
                                     std::vector<Meeting>& meetings) {
    MeetAndRecord meet{{context.now}, meetings};
    interact(scene, context.now, meet);
}

// Neither liveness nor reach is tested again, so the scene and context.now should be those of the
// recording.
void replayMeetings(Scene& scene, const StepContext& context,
                    const std::vector<Meeting>& meetings) {
    const Meet meet{context.now};
    for (const Meeting& e : meetings) {
        switch (e.kind) {
            case Meeting::kPair:
                meet.pair(scene, e.i, e.j);
                break;
            case Meeting::kFood:
                meet.food(scene, e.i, e.j);
                break;
            case Meeting::kTouch:
                meet.touch(scene, e.i, e.j);
                break;
        }
    }
}
