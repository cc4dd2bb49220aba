#include "support/layouts.h"

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "hosts/core/script.h"
#include "simulation/clock.h"
#include "simulation/input.h"
#include "simulation/random.h"
#include "simulation/seeding.h"
#include "simulation/step.h"

namespace vtest {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void capture(Pond& pond) {
    pond.clock = t;
    pond.clockShift = clockShift;
    pond.scrollInfo = scrollInfo;
    pond.random = currentRandomState();
}

// Ten minutes of the preview's warm-up at its defaults (hosts/core/script.h): a 1080 x 960
// world, a feeding touch a second, 30 frames a second. About 100 microbes and 20 food particles.
void makeTypical(Pond& pond) {
    srand48(1);
    scrollInfo = {1080, 960, 540, 960, 0};
    resetClock();
    seedScene(pond.scene);
    std::vector<HostCall> calls;
    appendWarmup(calls, 1080, 960, 960, 30, 600.0);
    pond.feeds = 0;
    for (const HostCall& c : calls) {
        if (c.call == Call::touch) {
            touchScene(pond.scene, c.floats[0], c.floats[1]);
            ++pond.feeds;
        } else if (c.call == Call::step) {
            stepWorld(&pond.scene, c.floats[0]);
        }
    }
    capture(pond);
}

// Every microbe, food and dead microbe slot in use over a world of two phone pages, and 15
// active touch points: the worst case of the literal scans. Nothing starves, grows or divides
// within a second.
void makeCrowded(Pond& pond) {
    srand48(7);
    scrollInfo = {2160, 1920, 1080, 1920, 0};
    resetClock();
    Scene& s = pond.scene;
    seedScene(s);
    stepWorld(&s, kFrame);
    for (Microbe& m : s.microbes) {
        m.x = randomRange(0.0f, 2160.0f);
        m.y = randomRange(0.0f, 1920.0f);
        m.energy = 0.6f;
        m.scale = 1.0f;
    }
    for (Food& f : s.food) {
        placeFood(f, worldSizeOf(scrollInfo));
    }
    for (DeadMicrobe& d : s.deadMicrobes) {
        d = {randomRange(0.0f, 2160.0f), randomRange(100.0f, 1920.0f), 0.0f, 1.0f};
    }
    for (TouchPoint& p : s.touchPoints) {
        p = {randomRange(0.0f, 2160.0f), randomRange(0.0f, 1920.0f), t + 1000.0f};
    }
    pond.feeds = 0;
    capture(pond);
}

// The crowded pond, rearranged by arrange(scene) with the process set to it.
template <typename Arrange>
void fromCrowded(Pond& pond, Arrange arrange) {
    pond = pondOf(kLayouts[1]);
    restore(pond, pond.scene);
    arrange(pond.scene);
    capture(pond);
}

// Microbes and food heaped in a side x side square at (1000, 1000). Sated microbes (energy
// above 1) leave the food where it is.
void heap(Scene& s, float side, bool microbes, bool food, float energy) {
    if (microbes) {
        for (Microbe& m : s.microbes) {
            m.x = 1000.0f + randomRange(0.0f, side);
            m.y = 1000.0f + randomRange(0.0f, side);
            m.energy = energy;
        }
    }
    if (food) {
        for (Food& f : s.food) {
            f.x = 1000.0f + randomRange(0.0f, side);
            f.y = 1000.0f + randomRange(0.0f, side);
        }
    }
}

void expireTouchPoints(Scene& s) {
    for (TouchPoint& p : s.touchPoints) {
        p.expiresAt = t - 1.0f;
    }
}

void makeDensePile(Pond& pond) {
    fromCrowded(pond, [](Scene& s) {
        heap(s, 40.0f, true, true, 1.5f);
        expireTouchPoints(s);
    });
}

void makeTouchedPile(Pond& pond) {
    fromCrowded(pond, [](Scene& s) {
        heap(s, 40.0f, true, true, 1.5f);
        for (TouchPoint& p : s.touchPoints) {
            p = {1000.0f + randomRange(0.0f, 40.0f), 1000.0f + randomRange(0.0f, 40.0f),
                 t + 1000.0f};
        }
    });
}

void makeOneSpot(Pond& pond) {
    fromCrowded(pond, [](Scene& s) {
        heap(s, 1.0f, true, true, 1.5f);
        expireTouchPoints(s);
    });
}

void makeMicrobesOnOneSpot(Pond& pond) {
    fromCrowded(pond, [](Scene& s) { heap(s, 1.0f, true, false, 0.6f); });
}

void makeFoodInOneCell(Pond& pond) {
    fromCrowded(pond, [](Scene& s) { heap(s, 20.0f, false, true, 0.6f); });
}

void makeBeyondTheCorner(Pond& pond) {
    fromCrowded(pond, [](Scene& s) {
        for (Microbe& m : s.microbes) {
            m.x = -100.0f - m.x;
            m.y = -100.0f - m.y;
        }
        for (Food& f : s.food) {
            f.x = -100.0f - f.x;
            f.y = -100.0f - f.y;
        }
    });
}

void makeHugeWorld(Pond& pond) {
    fromCrowded(pond, [](Scene&) { scrollInfo = {100000, 100000, 1080, 1920, 0}; });
}

void makeTinyWorld(Pond& pond) {
    fromCrowded(pond, [](Scene&) { scrollInfo = {1, 1, 1080, 1920, 0}; });
}

// Every microbe and food coordinate from 1e30 to 2e30, no two the same on either axis.
void makeHugeCoordinates(Pond& pond) {
    fromCrowded(pond, [](Scene& s) {
        const int records = kMaxMicrobes + kMaxFood;
        auto huge = [](int k) { return 1e30f + static_cast<float>(k) * 1e27f; };
        // 379 and 900 have no common factor: k -> 379 k mod 900 is a permutation.
        auto shuffled = [huge](int k) { return huge((k * 379) % records); };
        for (int i = 0; i < kMaxMicrobes; ++i) {
            s.microbes[i].x = huge(i);
            s.microbes[i].y = shuffled(i);
        }
        for (int k = 0; k < kMaxFood; ++k) {
            s.food[k].x = huge(kMaxMicrobes + k);
            s.food[k].y = shuffled(kMaxMicrobes + k);
        }
    });
}

void makeNanY(Pond& pond) {
    fromCrowded(pond, [](Scene& s) {
        for (Microbe& m : s.microbes) {
            m.y = std::numeric_limits<float>::quiet_NaN();
        }
        for (Food& f : s.food) {
            f.y = std::numeric_limits<float>::quiet_NaN();
        }
    });
}

void noInput(Scene&, const Pond&, int) {}

// The feeding goes on: one touch a second.
void feed(Scene& scene, const Pond& pond, int frame) {
    if (frame % 60 == 0) {
        const HostCall touch = warmupTouch(pond.feeds + frame / 60, 1080, 960);
        touchScene(scene, touch.floats[0], touch.floats[1]);
    }
}

// A finger tapping its way across the first page, one tap and one motion a frame.
void tapAcross(Scene& scene, const Pond&, int frame) {
    float x = 200.0f + 10.0f * static_cast<float>(frame);
    touchScene(scene, x, 480.0f);
    placeTouchPoint(scene, x + 5.0f, 470.0f, t);
}

}  // namespace

// The crowded pond is kLayouts[1]: the layouts after the three ponds rearrange it.
const Layout kLayouts[] = {
    {"typical", makeTypical, feed},
    {"crowded", makeCrowded, noInput},
    {"burst", makeTypical, tapAcross},
    {"dense-pile", makeDensePile, noInput},
    {"touched-pile", makeTouchedPile, noInput},
    {"one-spot", makeOneSpot, noInput},
    {"beyond-the-corner", makeBeyondTheCorner, noInput},
    {"huge-world", makeHugeWorld, noInput},
    {"tiny-world", makeTinyWorld, noInput},
    {"huge-coordinates", makeHugeCoordinates, noInput},
    {"nan-y", makeNanY, noInput},
    {"microbes-on-one-spot", makeMicrobesOnOneSpot, noInput},
    {"food-in-one-cell", makeFoodInOneCell, noInput},
};
const int kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

const Pond& pondOf(const Layout& layout) {
    // Keyed by the maker: the typical pond and the burst start from the same warm-up.
    static std::map<void (*)(Pond&), std::unique_ptr<Pond>> made;
    std::unique_ptr<Pond>& pond = made[layout.make];
    if (!pond) {
        auto fresh = std::make_unique<Pond>();
        layout.make(*fresh);
        pond = std::move(fresh);
    }
    return *pond;
}

void restore(const Pond& pond, Scene& scene) {
    if (&scene != &pond.scene) {
        scene = pond.scene;
    }
    t = pond.clock;
    clockShift = pond.clockShift;
    scrollInfo = pond.scrollInfo;
    setRandomState(pond.random);
}

}  // namespace vtest
