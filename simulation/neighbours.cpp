// The interaction pass, found through uniform grids instead of scans over every slot.
//
// Every live microbe meets, in slot order, the higher live microbes closer than 30 (at most
// four pairs), the food slots closer than 80 (at most four) and every active touch point closer
// than 80. A literal scan tests every slot; here each array is sorted into grid cells at least
// one reach wide, and a microbe tests only the slots in its own cell and the eight around it,
// then meets those in reach in ascending slot order. That is exactly the literal scan's partner
// list, cut by the caps at the same partner, so every velocity sum forms in the same order:
//
// - The reach test is the same float expression on the same values. A squared distance below
//   r * r needs |dx| < r and |dy| < r in exact arithmetic (rounding is monotone and r is exact),
//   so a partner in reach is never more than one cell away on either axis.
// - Nothing a cell was binned by moves during the pass: separation, feeding and touch points
//   change velocities, energies and pulse times. The one coordinate written is the x of an
//   eaten particle, which becomes kVacant, out of every live microbe's reach; the reach test is
//   made on the current values, so a particle eaten earlier in the pass is skipped, as in the
//   literal scan. A microbe's own scan never revisits a particle it has passed, so its partners
//   are the lowest slots in reach when its scan begins.
// - Coordinates beyond the grid are clamped into its border cells before any conversion to an
//   integer, which keeps neighbouring cells neighbours; NaN and infinite coordinates are never
//   in reach of anything (every difference with them is NaN or infinite), so they are not binned
//   at all, and a live microbe with one meets nobody.
//
// The grids live in static storage, rebuilt at every pass, so any scene can be stepped
// (factory() scenes too) and nothing is allocated.
#include <cmath>

#include "simulation/feeding.h"
#include "simulation/motion.h"
#include "simulation/step.h"
#include "simulation/world.h"

namespace {

// Neighbour reach: separation below 30 units, food and touch points below 80; compared squared.
constexpr float kSeparationReach = 30.0f;
constexpr float kFoodReach = 80.0f;
constexpr float kSeparationReach2 = 900.0f;
constexpr float kFoodReach2 = 6400.0f;
constexpr float kTouchReach2 = 6400.0f;
// At most this many separation pairs started, and food particles met, per microbe and step.
constexpr int kMaxPairs = 4;
constexpr int kMaxFoodMet = 4;
static_assert(kMaxPairs == kMaxFoodMet, "one buffer size serves both caps");

// A live microbe's x is above kLiveThreshold, so a food slot at or below this x is out of every
// live microbe's reach; vacant slots (kVacant) are left out of the grid.
constexpr float kFoodReachableX = kLiveThreshold - kFoodReach;

// Cells per axis at most. A world wider than this many reaches gets wider cells.
constexpr int kMaxCellsPerAxis = 64;
constexpr int kMaxEntries = kMaxFood > kMaxMicrobes ? kMaxFood : kMaxMicrobes;

float distance2(const Microbe& m, float x, float y) {
    float dx = m.x - x;
    float dy = m.y - y;
    return dy * dy + dx * dx;
}

bool finite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Cells per axis and the scale from a coordinate to a cell number on one axis of the world
// [0, extent]: as many cells as fit at least `reach` wide, at most kMaxCellsPerAxis.
struct Axis {
    int cells;
    double scale;

    Axis(float extent, float reach) {
        double span = std::fmax(static_cast<double>(extent), static_cast<double>(reach));
        double fit = std::floor(span / static_cast<double>(reach));
        cells = fit < kMaxCellsPerAxis ? static_cast<int>(fit) : kMaxCellsPerAxis;
        // Shrunk by a hair so that a cell is a little more than one reach wide even after the
        // rounding of the product in cellOf.
        scale = static_cast<double>(cells) / span * (1.0 - 0x1p-20);
    }

    // The cell of a finite coordinate, clamped to the border cells.
    int cellOf(float v) const {
        double u = std::floor(static_cast<double>(v) * scale);
        if (!(u > 0.0)) {
            return 0;
        }
        if (u >= static_cast<double>(cells - 1)) {
            return cells - 1;
        }
        return static_cast<int>(u);
    }
};

// Slot numbers sorted by cell, row by row; within a cell in ascending slot order. The slots of
// cells c to d of one row lie together, from first[c] to first[d + 1].
struct Grid {
    Axis x{0.0f, 1.0f}, y{0.0f, 1.0f};
    short first[kMaxCellsPerAxis * kMaxCellsPerAxis + 1];
    short slots[kMaxEntries];
    short cellOfEntry[kMaxEntries];
    short slotOfEntry[kMaxEntries];

    int cellAt(float px, float py) const { return y.cellOf(py) * x.cells + x.cellOf(px); }

    // Bins the slots of records for which binned(record) holds, by their x and y.
    template <typename Record, int N, typename Binned>
    void build(const Record (&records)[N], float reach, Binned binned) {
        x = Axis(worldBounds.right, reach);
        y = Axis(worldBounds.top, reach);
        int cells = x.cells * y.cells;
        for (int c = 0; c <= cells; ++c) {
            first[c] = 0;
        }
        int entries = 0;
        for (int s = 0; s < N; ++s) {
            const Record& r = records[s];
            if (binned(r)) {
                int c = cellAt(r.x, r.y);
                cellOfEntry[entries] = static_cast<short>(c);
                slotOfEntry[entries] = static_cast<short>(s);
                ++entries;
                ++first[c + 1];
            }
        }
        for (int c = 0; c < cells; ++c) {
            first[c + 1] = static_cast<short>(first[c + 1] + first[c]);
        }
        // Placed in slot order, so each cell's slots ascend; first[c] ends at the cell's end,
        // which is the next cell's start, and is moved back below.
        for (int e = 0; e < entries; ++e) {
            slots[first[cellOfEntry[e]]++] = slotOfEntry[e];
        }
        for (int c = cells; c > 0; --c) {
            first[c] = first[c - 1];
        }
        first[0] = 0;
    }

    // Calls visit(slot) for the slots binned in the 3 by 3 cells around (px, py), cell by
    // cell in ascending slot order, moving on to the next cell once visit returns false.
    template <typename Visit>
    void around(float px, float py, Visit visit) const {
        int cx = x.cellOf(px);
        int cy = y.cellOf(py);
        int x0 = cx > 0 ? cx - 1 : 0;
        int x1 = cx < x.cells - 1 ? cx + 1 : cx;
        int y0 = cy > 0 ? cy - 1 : 0;
        int y1 = cy < y.cells - 1 ? cy + 1 : cy;
        for (int row = y0; row <= y1; ++row) {
            for (int c = row * x.cells + x0; c <= row * x.cells + x1; ++c) {
                for (int e = first[c], end = first[c + 1]; e < end && visit(slots[e]); ++e) {
                }
            }
        }
    }
};

// The lowest slots offered, in ascending order, at most the cap of a scan.
struct LowestSlots {
    int count = 0;
    int slots[kMaxPairs];

    // Whether a slot above s can still be among the lowest: once the buffer is full, the rest
    // of a cell, whose slots ascend, need not be looked at.
    bool wantsAbove(int s) const { return count < kMaxPairs || s < slots[kMaxPairs - 1]; }

    void offer(int s) {
        int i;
        if (count < kMaxPairs) {
            i = count++;
        } else if (s < slots[kMaxPairs - 1]) {
            i = kMaxPairs - 1;
        } else {
            return;
        }
        for (; i > 0 && slots[i - 1] > s; --i) {
            slots[i] = slots[i - 1];
        }
        slots[i] = s;
    }
};

Grid microbeGrid;
Grid foodGrid;

void separateFromHigherSlots(Scene& scene, int i) {
    Microbe& m = scene.microbes[i];
    LowestSlots partners;
    microbeGrid.around(m.x, m.y, [&](int j) {
        if (j > i && distance2(m, scene.microbes[j].x, scene.microbes[j].y) < kSeparationReach2) {
            partners.offer(j);
        }
        return partners.wantsAbove(j);
    });
    for (int k = 0; k < partners.count; ++k) {
        Microbe& n = scene.microbes[partners.slots[k]];
        separateMicrobe(m, n);
        separateMicrobe(n, m);
    }
}

void meetFood(Scene& scene, Microbe& m) {
    LowestSlots met;
    foodGrid.around(m.x, m.y, [&](int k) {
        if (distance2(m, scene.food[k].x, scene.food[k].y) < kFoodReach2) {
            met.offer(k);
        }
        return met.wantsAbove(k);
    });
    for (int k = 0; k < met.count; ++k) {
        seekFood(m, scene.food[met.slots[k]]);
    }
}

// The active touch points, in slot order: fewer than the array's 15 in most steps.
struct ActiveTouchPoints {
    int count = 0;
    const TouchPoint* points[kMaxTouchPoints];

    explicit ActiveTouchPoints(const Scene& scene) {
        for (const TouchPoint& p : scene.touchPoints) {
            if (isActive(p, t) && finite(p.x, p.y)) {
                points[count++] = &p;
            }
        }
    }
};

void fleeTouchPoints(const ActiveTouchPoints& active, Microbe& m) {
    for (int k = 0; k < active.count; ++k) {
        const TouchPoint& p = *active.points[k];
        if (distance2(m, p.x, p.y) < kTouchReach2) {
            avoidTouchPoint(m, p);
        }
    }
}

}  // namespace

void interactMicrobes(Scene& scene) {
    microbeGrid.build(scene.microbes, kSeparationReach,
                      [](const Microbe& m) { return isLive(m) && finite(m.x, m.y); });
    foodGrid.build(scene.food, kFoodReach,
                   [](const Food& f) { return f.x > kFoodReachableX && finite(f.x, f.y); });
    ActiveTouchPoints active(scene);
    for (int i = 0; i < kMaxMicrobes; ++i) {
        Microbe& m = scene.microbes[i];
        if (!isLive(m) || !finite(m.x, m.y)) {
            continue;
        }
        separateFromHigherSlots(scene, i);
        meetFood(scene, m);
        fleeTouchPoints(active, m);
    }
}
