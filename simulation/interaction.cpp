// The interaction pass, found through uniform grids instead of scans over every slot.
//
// Every live microbe meets, in slot order, the higher live microbes closer than 30 (at most
// four pairs), the food slots closer than 80 (at most four) and every active touch point closer
// than 80. A literal scan tests every slot; here the microbes and the food are sorted into grid
// cells at the start of the pass, each active touch point marks the cells from which it can be
// reached, and a microbe tests only the slots of the cells that can hold a partner in reach,
// then meets those in reach in ascending slot order. That is exactly the literal scan's partner
// list, cut by the caps at the same partner, so every velocity sum forms in the same order:
//
// - The reach test is the same float expression on the same values. A squared distance below
//   r * r needs |dx| < r and |dy| < r in exact arithmetic (rounding is monotone and r is exact),
//   and the cells looked at hold every point that close on both axes (Axis::span).
// - Nothing a slot was binned by moves during the pass: separation, feeding and touch points
//   change velocities, energies and pulse times. The one coordinate written is the x of an
//   eaten particle, which becomes kVacant, out of every live microbe's reach; the reach test is
//   made on the current values, so a particle eaten earlier in the pass is skipped, as in the
//   literal scan. A microbe's own scan never revisits a particle it has passed, so its partners
//   are the lowest slots in reach when its scan begins.
// - Coordinates beyond the world are clamped into the border cells before any conversion to an
//   integer, which keeps the order of cells the order of coordinates; NaN and infinite
//   coordinates are never in reach of anything (every difference with them is NaN or
//   infinite), so they are not binned at all, and a live microbe with one meets nobody.
//
// The grids live in static storage, rebuilt at every pass, so any scene can be stepped
// (factory() scenes too) and nothing is allocated.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "simulation/feeding.h"
#include "simulation/interaction.h"
#include "simulation/motion.h"

namespace {

static_assert(kMaxPairs == kMaxFoodMet, "one buffer size serves both caps");

// A live microbe's x is above kLiveThreshold, so a food slot at or below this x is out of every
// live microbe's reach; vacant slots (kVacant) are left out of the grid.
constexpr float kFoodReachableX = kLiveThreshold - kFoodReach;

// Cells per axis at most, and the grid's shape: about kCellsPerEntry cells per binned slot, none
// narrower than kMinCellOfReach reaches. Measured on a typical and a crowded pond, narrower
// cells (down to a quarter of the reach) and other densities (from 1 to 8 cells a slot) made
// no difference beyond the noise: what narrower cells save in candidates they spend in cells.
constexpr int kMaxCellsPerAxis = 64;
constexpr int kMaxCells = kMaxCellsPerAxis * kMaxCellsPerAxis;
constexpr double kCellsPerEntry = 2.0;
constexpr double kMinCellOfReach = 1.0;
constexpr int kMaxEntries = kMaxFood > kMaxMicrobes ? kMaxFood : kMaxMicrobes;
static_assert(kMaxTouchPoints <= 16, "touch points are a 16-bit mask per cell");
// A row of a query block with at most this many entries is tested without branching.
constexpr int kShortRun = 24;

float distance2(const Microbe& m, float x, float y) {
    float dx = m.x - x;
    float dy = m.y - y;
    return dy * dy + dx * dx;
}

bool finite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// One axis of the grid over [0, span]: `cells` cells about `side` wide, and the scale from a
// coordinate to a cell number.
struct Axis {
    int cells = 1;
    double scale = 0.0;

    void divide(double span, double side) {
        double fit = span / side;
        cells = fit < 1.0 ? 1 : fit < kMaxCellsPerAxis ? static_cast<int>(fit) : kMaxCellsPerAxis;
        scale = static_cast<double>(cells) / span;
    }

    // The cell of a coordinate, clamped to the border cells; v is not NaN. Never decreases as
    // v grows. Clamped before the conversion, which then truncates a positive number: floor
    // itself would be a library call on a baseline x86-64.
    int cellOf(double v) const {
        double u = v * scale;
        if (!(u > 0.0)) {
            return 0;
        }
        if (u >= static_cast<double>(cells - 1)) {
            return cells - 1;
        }
        return static_cast<int>(u);
    }

    // The cells that hold every coordinate closer than reach to v, which is finite. A float p
    // with |p - v| < reach lies strictly between v - reach and v + reach; rounding to double
    // is monotone and the ends round to doubles no further in than p, so the cell of p is
    // between the cells of the rounded ends.
    void span(float v, float reach, int& low, int& high) const {
        low = cellOf(static_cast<double>(v) - static_cast<double>(reach));
        high = cellOf(static_cast<double>(v) + static_cast<double>(reach));
    }
};

// The lowest slots offered, in ascending order, at most the cap of a scan.
struct LowestSlots {
    int count = 0;
    int slots[kMaxPairs];

    // Whether a slot above s can still be among the lowest.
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

// A binned slot and the coordinates it was binned by.
struct Entry {
    float x, y;
    int slot;
};

// A rectangle of cells, ends included.
struct Block {
    int x0, x1, y0, y1;
};

// Slots sorted by cell, row by row, each cell's slots in ascending slot order: the entries of
// cell c are entries[first[c]] up to entries[first[c + 1]].
struct Grid {
    Axis x, y;
    short first[kMaxCells + 1] = {};
    Entry entries[kMaxEntries] = {};
    Entry pending[kMaxEntries] = {};
    short cellOfPending[kMaxEntries] = {};

    int cellAt(float px, float py) const {
        return y.cellOf(static_cast<double>(py)) * x.cells + x.cellOf(static_cast<double>(px));
    }

    // Bins the slots of records for which binned(record) holds over the world, for queries of
    // the given reach.
    template <typename Record, int N, typename Binned>
    void build(const Record (&records)[N], const WorldBounds& world, float reach, Binned binned) {
        int count = 0;
        for (int s = 0; s < N; ++s) {
            const Record& r = records[s];
            if (binned(r)) {
                pending[count++] = {r.x, r.y, s};
            }
        }
        double width = std::fmax(static_cast<double>(world.right), static_cast<double>(reach));
        double height = std::fmax(static_cast<double>(world.top), static_cast<double>(reach));
        double side = std::fmax(std::sqrt(width * height / (kCellsPerEntry * (count + 1))),
                                kMinCellOfReach * static_cast<double>(reach));
        x.divide(width, side);
        y.divide(height, side);

        int cells = x.cells * y.cells;
        std::memset(first, 0, sizeof(short) * static_cast<size_t>(cells + 1));
        for (int e = 0; e < count; ++e) {
            int c = cellAt(pending[e].x, pending[e].y);
            cellOfPending[e] = static_cast<short>(c);
            ++first[c];
        }
        // first[c] becomes the end of cell c; filling backwards moves it to the cell's start
        // and leaves each cell's slots ascending.
        for (int c = 1; c < cells; ++c) {
            first[c] = static_cast<short>(first[c] + first[c - 1]);
        }
        first[cells] = static_cast<short>(count);
        for (int e = count - 1; e >= 0; --e) {
            entries[--first[cellOfPending[e]]] = pending[e];
        }
    }

    // The cells that hold every point closer than reach to (px, py) on both axes.
    Block around(float px, float py, float reach) const {
        Block b;
        x.span(px, reach, b.x0, b.x1);
        y.span(py, reach, b.y0, b.y1);
        return b;
    }

    // Offers to lowest the slots from minSlot up of a block's entries that are in reach:
    // near(entry) holds, and then confirm(slot). A short run of a row's entries is tested
    // without branching, the confirmation kept for the few that are near; a long one cell by
    // cell, in ascending slot order from minSlot, leaving a cell as soon as no higher slot can
    // be among the lowest, so that a heap of slots in one spot costs little more than the
    // literal scan, which stops at its cap.
    template <typename Near, typename Confirm>
    void offerInReach(Block b, int minSlot, Near near, Confirm confirm, LowestSlots& lowest) const {
        for (int row = b.y0; row <= b.y1; ++row) {
            int begin = first[row * x.cells + b.x0];
            int end = first[row * x.cells + b.x1 + 1];
            if (end - begin <= kShortRun) {
                int found[kShortRun];
                int n = 0;
                for (int e = begin; e < end; ++e) {
                    found[n] = entries[e].slot;
                    n += ((entries[e].slot >= minSlot) && near(entries[e])) ? 1 : 0;
                }
                for (int k = 0; k < n; ++k) {
                    if (confirm(found[k])) {
                        lowest.offer(found[k]);
                    }
                }
                continue;
            }
            for (int c = row * x.cells + b.x0; c <= row * x.cells + b.x1; ++c) {
                const Entry* cellEnd = entries + first[c + 1];
                const Entry* e =
                    std::partition_point(entries + first[c], cellEnd,
                                         [minSlot](const Entry& en) { return en.slot < minSlot; });
                for (; e < cellEnd && lowest.wantsAbove(e->slot); ++e) {
                    if (near(*e) && confirm(e->slot)) {
                        lowest.offer(e->slot);
                    }
                }
            }
        }
    }
};

// The active touch points as a bit mask per cell of the food grid: bit k is set in every cell
// that holds a point in reach of touch point k.
struct TouchMasks {
    std::uint16_t masks[kMaxCells] = {};

    void build(const Grid& grid, const TouchPoint (&points)[kMaxTouchPoints], float now) {
        std::memset(masks, 0,
                    sizeof(std::uint16_t) * static_cast<size_t>(grid.x.cells * grid.y.cells));
        for (int k = 0; k < kMaxTouchPoints; ++k) {
            const TouchPoint& p = points[k];
            if (!isActive(p, now) || !finite(p.x, p.y)) {
                continue;
            }
            Block b = grid.around(p.x, p.y, kTouchReach);
            for (int row = b.y0; row <= b.y1; ++row) {
                for (int col = b.x0; col <= b.x1; ++col) {
                    masks[row * grid.x.cells + col] |= static_cast<std::uint16_t>(1u << k);
                }
            }
        }
    }
};

// Every member has an initialiser, so these are constant-initialised: nothing of the library
// runs when it is loaded.
Grid microbeGrid;
Grid foodGrid;
TouchMasks touchMasks;

// Each unordered pair is looked at once, from its lower slot, and both microbes are pushed.
// Microbes do not move during the pass, so the binned coordinates are the current ones.
void separateFromHigherSlots(Scene& scene, int i) {
    Microbe& m = scene.microbes[i];
    LowestSlots partners;
    microbeGrid.offerInReach(
        microbeGrid.around(m.x, m.y, kSeparationReach), i + 1,
        [&](const Entry& e) { return distance2(m, e.x, e.y) < kSeparationReach2; },
        [](int) { return true; }, partners);
    for (int k = 0; k < partners.count; ++k) {
        Microbe& n = scene.microbes[partners.slots[k]];
        separateMicrobe(m, n);
        separateMicrobe(n, m);
    }
}

// Every food slot in reach counts towards the cap, whatever seekFood does with it. A particle
// that is near where it was binned is in reach unless it has been eaten since, which moved it
// to kVacant: its current place is the one tested.
void meetFood(Scene& scene, Microbe& m, float now) {
    LowestSlots met;
    foodGrid.offerInReach(
        foodGrid.around(m.x, m.y, kFoodReach), 0,
        [&](const Entry& e) { return distance2(m, e.x, e.y) < kFoodReach2; },
        [&](int k) { return distance2(m, scene.food[k].x, scene.food[k].y) < kFoodReach2; }, met);
    for (int k = 0; k < met.count; ++k) {
        seekFood(m, scene.food[met.slots[k]], now);
    }
}

void fleeTouchPoints(Scene& scene, Microbe& m, std::uint16_t mask) {
    for (int k = 0; mask != 0; ++k, mask = static_cast<std::uint16_t>(mask >> 1)) {
        const TouchPoint& p = scene.touchPoints[k];
        if ((mask & 1u) != 0 && distance2(m, p.x, p.y) < kTouchReach2) {
            avoidTouchPoint(m, p);
        }
    }
}

}  // namespace

void interactMicrobes(Scene& scene, const StepContext& context) {
    const float now = context.now;
    const WorldBounds world = context.bounds;
    microbeGrid.build(scene.microbes, world, kSeparationReach,
                      [](const Microbe& m) { return isLive(m) && finite(m.x, m.y); });
    foodGrid.build(scene.food, world, kFoodReach,
                   [](const Food& f) { return f.x > kFoodReachableX && finite(f.x, f.y); });
    touchMasks.build(foodGrid, scene.touchPoints, now);
    for (int i = 0; i < kMaxMicrobes; ++i) {
        Microbe& m = scene.microbes[i];
        if (!isLive(m) || !finite(m.x, m.y)) {
            continue;
        }
        separateFromHigherSlots(scene, i);
        meetFood(scene, m, now);
        fleeTouchPoints(scene, m, touchMasks.masks[foodGrid.cellAt(m.x, m.y)]);
    }
}
