// The interaction pass, found through uniform grids or, where that is quicker, by a scan of
// every slot.
//
// Every live microbe meets, in slot order, the higher live microbes closer than 30 (at most
// four pairs), the food slots closer than 80 (at most four) and every active touch point closer
// than 80. A literal scan tests every slot; here the microbes and the food near them are sorted
// into grid cells at the start of the pass, each active touch point marks the cells from which
// it can be reached, and a microbe tests only the slots of the cells that can hold a partner in
// reach, then meets those in reach in ascending slot order. That is exactly the literal scan's
// partner list, cut by the caps at the same partner, so every velocity sum forms in the same
// order:
//
// - The reach test is the same float expression on the same values. A squared distance below
//   r * r needs |dx| < r and |dy| < r in exact arithmetic (rounding is monotone and r is exact),
//   and the cells looked at hold every point that close on both axes (Axis::near, and
//   Axis::span for the touch points).
// - Nothing a slot was binned by moves during the pass: separation, feeding and touch points
//   change velocities, energies and pulse times. The one coordinate written is the x of an
//   eaten particle, which becomes kVacant, out of every live microbe's reach; a particle whose
//   x is no longer the binned one has been eaten earlier in the pass and is skipped, as in the
//   literal scan. A microbe's own scan never revisits a particle it has passed, so its partners
//   are the lowest slots in reach when its scan begins.
// - The grids cover the box that holds the binned microbes (the food grid that box widened by
//   the food's reach: food outside it is out of every microbe's reach and left out), so every
//   binned point and every query lies in its grid's box; a touch point may lie anywhere, and
//   its coordinates beyond the grid are clamped into the border cells before any conversion to
//   an integer. Both keep the order of cells the order of coordinates. NaN and infinite
//   coordinates are never in reach of anything (every difference with them is NaN or
//   infinite), so they are not binned at all, and a live microbe with one meets nobody.
//
// Where the slots crowd together the literal scan is quick: it stops at its cap after a few
// tests. So a query whose cells hold at least half the slots the literal scan would still look
// at scans them in slot order instead, and a whole pass scans every slot when the step before
// showed that scanning costs no more than the grids (PartnerSearch). Both find the same
// partners; only the speed depends on the choice.
//
// The grids live in static storage, constant-initialised and rebuilt at every pass, so any
// scene can be stepped (factory() scenes too) and nothing is allocated.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "simulation/feeding.h"
#include "simulation/interaction.h"
#include "simulation/motion.h"

namespace {

static_assert(kMaxPairs == kMaxFoodMet, "one buffer size serves both caps");

// Cells per axis at most, and the grid's shape: about kCellsPerEntry cells per binned slot, none
// narrower than kMinCellOfReach reaches. Measured on a typical and a crowded pond, narrower
// cells (down to a quarter of the reach) and other densities (from 1 to 8 cells a slot) made
// no difference beyond the noise: what narrower cells save in candidates they spend in cells.
// A cell a little wider than the reach keeps the cells in reach of a point from reaching below
// the grid's first cell (Axis::near).
constexpr int kMaxCellsPerAxis = 64;
constexpr int kMaxCells = kMaxCellsPerAxis * kMaxCellsPerAxis;
constexpr double kCellsPerEntry = 2.0;
constexpr double kMinCellOfReach = 1.0 + 1e-6;
// More than the rounding error of a coordinate's place in its cell, which is below 1e-13 cells
// in a grid of at most 64 cells a side (Axis::near).
constexpr double kPlaceSlack = 1e-9;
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

// The work of a pass in slot tests, roughly: what a scan of every slot would have tested, and
// what the grids cost (binning and the tests of their queries, a cell or a row about one
// test). A sated microbe costs neither its food: seekFood ignores every particle it is handed,
// so neither pass looks for them.
struct Cost {
    long literal;
    long grids;
};

// One axis of a grid over [origin, origin + span]: `cells` cells about `side` wide, and the
// scale from a coordinate to a cell number.
struct Axis {
    double origin = 0.0;
    double scale = 0.0;
    int cells = 1;
    // The reach of a query in cells, a little more (below 1: the cells are wider than it).
    double reach = 0.0;

    void divide(double low, double span, double side, float reachUnits) {
        double fit = span / side;
        origin = low;
        cells = fit < 1.0 ? 1 : fit < kMaxCellsPerAxis ? static_cast<int>(fit) : kMaxCellsPerAxis;
        scale = static_cast<double>(cells) / span;
        reach = static_cast<double>(reachUnits) * scale + kPlaceSlack;
    }

    // The place of v in cells, and its cell, for v from origin to origin + span: the binned
    // coordinates, and the queries (all in the grid's box). The conversion truncates a number
    // from 0 to just above `cells`. Agrees with cellOf there.
    double placeOf(float v) const { return (static_cast<double>(v) - origin) * scale; }
    int cellAt(double place) const { return std::min(static_cast<int>(place), cells - 1); }

    // The cell of any coordinate, clamped to the border cells; v is not NaN. Never decreases as
    // v grows. Clamped before the conversion, which then truncates a positive number: floor
    // itself would be a library call on a baseline x86-64.
    int cellOf(double v) const {
        double u = (v - origin) * scale;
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
    void span(float v, float reachUnits, int& low, int& high) const {
        low = cellOf(static_cast<double>(v) - static_cast<double>(reachUnits));
        high = cellOf(static_cast<double>(v) + static_cast<double>(reachUnits));
    }

    // The cell of v, from origin to origin + span, and the cells that hold every binned
    // coordinate closer than the grid's reach to it. With u the place of v, a binned point p in
    // reach has its exact place within reach * scale of u, and the computed places (rounded
    // three times from a place below 65) err by less than 1e-13, which kPlaceSlack covers: so
    // the place of p lies between u - reach and u + reach, and truncation keeps that order. As
    // reach is below 1, the lowest cell is never below 0.
    void near(float v, int& low, int& cell, int& high) const {
        double u = placeOf(v);
        cell = cellAt(u);
        low = static_cast<int>(u - reach);
        high = cellAt(u + reach);
    }
};

// The lowest slots offered, in ascending order, at most the cap of a scan.
struct LowestSlots {
    int count = 0;
    int slots[kMaxPairs];

    bool full() const { return count == kMaxPairs; }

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

    // The slots the literal scan tests, from `from` in a scan over `total` slots, to meet these.
    long literalCost(int from, int total) const {
        return (full() ? slots[kMaxPairs - 1] + 1 : total) - from;
    }
};

// The partners from slot `from` up, in slot order, that pass inReach(slot): the literal scan.
template <typename InReach>
void scanSlots(int from, int total, InReach inReach, LowestSlots& found) {
    int count = found.count;
    for (int s = from; s < total && count < kMaxPairs; ++s) {
        if (inReach(s)) {
            found.slots[count++] = s;
        }
    }
    found.count = count;
}

// A binned slot and the coordinates it was binned by.
struct Entry {
    float x, y;
    int slot;
};

// A rectangle of cells, ends included.
struct Block {
    int x0, x1, y0, y1;
};

// A box of scene coordinates, ends included.
struct Box {
    double left, bottom, right, top;
};

// Slots sorted by cell, row by row, each cell's slots in ascending slot order: the entries of
// cell c are entries[first[c]] up to entries[first[c + 1]]. Filled in three steps: divide()
// over a box; binIfInside() each slot, or take() each slot before and binTaken() after;
// sort().
struct Grid {
    Axis x, y;
    double xEnd = 0.0, yEnd = 0.0;  // the places of the box's right and top ends
    int count = 0;
    short first[kMaxCells + 1] = {};
    Entry entries[kMaxEntries] = {};
    Entry pending[kMaxEntries] = {};
    short cellOfPending[kMaxEntries] = {};

    // Divides a box into cells for queries of the given reach, about kCellsPerEntry cells for
    // each of `expected` entries, every cell empty.
    void divide(const Box& box, float reach, int expected) {
        const double narrowest = kMinCellOfReach * static_cast<double>(reach);
        double width = std::fmax(box.right - box.left, narrowest);
        double height = std::fmax(box.top - box.bottom, narrowest);
        double side =
            std::fmax(std::sqrt(width * height / (kCellsPerEntry * (expected + 1))), narrowest);
        x.divide(box.left, width, side, reach);
        y.divide(box.bottom, height, side, reach);
        xEnd = (box.right - x.origin) * x.scale;
        yEnd = (box.top - y.origin) * y.scale;
        std::memset(first, 0, sizeof(short) * static_cast<size_t>(x.cells * y.cells + 1));
    }

    // The cell of a point in the box.
    int cellAt(float px, float py) const {
        return y.cellAt(y.placeOf(py)) * x.cells + x.cellAt(x.placeOf(px));
    }

    // Takes a slot to bin in a box not yet divided; binTaken() bins it.
    void take(float px, float py, int slot) { pending[count++] = {px, py, slot}; }

    // Bins the slots taken, which all lie in the box divided.
    void binTaken() {
        for (int e = 0; e < count; ++e) {
            const int c = cellAt(pending[e].x, pending[e].y);
            cellOfPending[e] = static_cast<short>(c);
            ++first[c];
        }
    }

    // Bins a slot at (px, py) if it lies in the box. The test is made on its places, which keep
    // the order of coordinates: every point of the box passes, and one that passes lies in
    // the grid's cells (a point just outside that rounds onto the box's end is binned too,
    // which finds nothing new). NaN and infinite coordinates never pass.
    void binIfInside(float px, float py, int slot) {
        const double u = x.placeOf(px);
        const double v = y.placeOf(py);
        if (u >= 0.0 && u <= xEnd && v >= 0.0 && v <= yEnd) {
            const int c = y.cellAt(v) * x.cells + x.cellAt(u);
            pending[count] = {px, py, slot};
            cellOfPending[count++] = static_cast<short>(c);
            ++first[c];
        }
    }

    // Sorts the binned slots into their cells. Returns the work done, in slot tests.
    long sort() {
        const int cells = x.cells * y.cells;
        // first[c] becomes the end of cell c; filling backwards moves it to the cell's start
        // and leaves each cell's slots ascending.
        for (int c = 1; c < cells; ++c) {
            first[c] = static_cast<short>(first[c] + first[c - 1]);
        }
        first[cells] = static_cast<short>(count);
        for (int e = count - 1; e >= 0; --e) {
            entries[--first[cellOfPending[e]]] = pending[e];
        }
        return 4 * count + cells / 4;
    }

    // The cells that hold every point closer than reach to (px, py) on both axes.
    Block around(float px, float py, float reach) const {
        Block b;
        x.span(px, reach, b.x0, b.x1);
        y.span(py, reach, b.y0, b.y1);
        return b;
    }

    // The cells that hold every binned point closer than the grid's reach to (px, py), which lies
    // in the grid's box, and the cell of (px, py) itself.
    Block near(float px, float py, int& cell) const {
        Block b;
        int cx, cy;
        x.near(px, b.x0, cx, b.x1);
        y.near(py, b.y0, cy, b.y1);
        cell = cy * x.cells + cx;
        return b;
    }

    // Whether a block holds at least `least` entries: first bounded by all the entries, then by
    // the entries from its first cell to its last, which include the cells between its rows.
    bool holdsAtLeast(Block b, int least) const {
        if (count < least ||
            first[b.y1 * x.cells + b.x1 + 1] - first[b.y0 * x.cells + b.x0] < least) {
            return false;
        }
        int n = 0;
        for (int row = b.y0; row <= b.y1; ++row) {
            n += first[row * x.cells + b.x1 + 1] - first[row * x.cells + b.x0];
        }
        return n >= least;
    }

    // Offers to lowest the entries of a block for which inReach(entry) holds, which only slots
    // from minSlot up do. A short run of a row's entries is tested entry by entry; a long one
    // cell by cell, in ascending slot order from minSlot, leaving a cell as soon as no higher
    // slot can be among the lowest. Returns the work done, in slot tests.
    template <typename InReach>
    int offerInReach(Block b, int minSlot, InReach inReach, LowestSlots& lowest) const {
        int work = b.y1 - b.y0 + 1;
        for (int row = b.y0; row <= b.y1; ++row) {
            const int begin = first[row * x.cells + b.x0];
            const int end = first[row * x.cells + b.x1 + 1];
            work += end - begin;
            if (end - begin <= kShortRun) {
                for (const Entry* e = entries + begin; e < entries + end; ++e) {
                    if (inReach(*e)) {
                        lowest.offer(e->slot);
                    }
                }
                continue;
            }
            for (int c = row * x.cells + b.x0; c <= row * x.cells + b.x1; ++c) {
                const Entry* e = entries + first[c];
                const Entry* cellEnd = entries + first[c + 1];
                if (e == cellEnd || cellEnd[-1].slot < minSlot) {
                    continue;
                }
                if (e->slot < minSlot) {
                    e = std::partition_point(
                        e, cellEnd, [minSlot](const Entry& en) { return en.slot < minSlot; });
                }
                for (; e < cellEnd && lowest.wantsAbove(e->slot); ++e) {
                    if (inReach(*e)) {
                        lowest.offer(e->slot);
                    }
                }
            }
        }
        return work;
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

// What the literal scan cost in the last pass, and what the grids cost in the last pass that
// used them: the next pass scans when the first is no more than the second.
long lastLiteralCost = 0;
long lastGridCost = 0;
PartnerSearch lastSearch = PartnerSearch::kGrids;

// The higher live microbes in separation reach of microbe i, by scanning.
void scanHigherMicrobes(const Scene& scene, int i, LowestSlots& partners) {
    const Microbe& m = scene.microbes[i];
    scanSlots(
        i + 1, kMaxMicrobes,
        [&](int j) {
            const Microbe& n = scene.microbes[j];
            return isLive(n) && distance2(m, n.x, n.y) < kSeparationReach2;
        },
        partners);
}

// The food slots in reach of m, by scanning.
void scanFood(const Scene& scene, const Microbe& m, LowestSlots& met) {
    scanSlots(
        0, kMaxFood,
        [&](int k) { return distance2(m, scene.food[k].x, scene.food[k].y) < kFoodReach2; }, met);
}

// Each unordered pair is looked at once, from its lower slot, and both microbes are pushed.
void separate(Scene& scene, int i, const LowestSlots& partners) {
    Microbe& m = scene.microbes[i];
    for (int k = 0; k < partners.count; ++k) {
        Microbe& n = scene.microbes[partners.slots[k]];
        separateMicrobe(m, n);
        separateMicrobe(n, m);
    }
}

// Every food slot in reach counts towards the cap, whatever seekFood does with it.
void feed(Scene& scene, Microbe& m, const LowestSlots& met, float now) {
    for (int k = 0; k < met.count; ++k) {
        seekFood(m, scene.food[met.slots[k]], now);
    }
}

// Microbes do not move during the pass, so the binned coordinates are the current ones.
void separateThroughGrid(Scene& scene, int i, Cost& cost) {
    const Microbe& m = scene.microbes[i];
    LowestSlots partners;
    int cell;
    Block b = microbeGrid.near(m.x, m.y, cell);
    if (microbeGrid.holdsAtLeast(b, (kMaxMicrobes - i) / 2)) {
        scanHigherMicrobes(scene, i, partners);
        cost.grids += partners.literalCost(i + 1, kMaxMicrobes);
    } else {
        cost.grids += microbeGrid.offerInReach(
            b, i + 1,
            [&](const Entry& e) {
                return e.slot > i && distance2(m, e.x, e.y) < kSeparationReach2;
            },
            partners);
    }
    cost.literal += partners.literalCost(i + 1, kMaxMicrobes);
    separate(scene, i, partners);
}

// A particle that is near where it was binned is in reach unless it has been eaten since, which
// moved its x to kVacant, more than 1000 units below any live microbe's x (kLiveThreshold): out
// of reach. So a particle near where it was binned is in reach while its x is the binned one.
// `b` holds the food in reach of m.
void feedThroughGrid(Scene& scene, Microbe& m, Block b, float now, Cost& cost) {
    if (isSated(m)) {
        return;
    }
    LowestSlots met;
    if (foodGrid.holdsAtLeast(b, kMaxFood / 2)) {
        scanFood(scene, m, met);
        cost.grids += met.literalCost(0, kMaxFood);
    } else {
        cost.grids += foodGrid.offerInReach(
            b, 0,
            [&](const Entry& e) {
                return distance2(m, e.x, e.y) < kFoodReach2 && scene.food[e.slot].x == e.x;
            },
            met);
    }
    cost.literal += met.literalCost(0, kMaxFood);
    feed(scene, m, met, now);
}

void fleeTouchPoints(Scene& scene, Microbe& m, std::uint16_t mask) {
    for (int k = 0; mask != 0; ++k, mask = static_cast<std::uint16_t>(mask >> 1)) {
        const TouchPoint& p = scene.touchPoints[k];
        if ((mask & 1u) != 0 && distance2(m, p.x, p.y) < kTouchReach2) {
            avoidTouchPoint(m, p);
        }
    }
}

// The active touch points as a mask, for a pass without grids.
std::uint16_t activeTouchPoints(const Scene& scene, float now) {
    std::uint16_t mask = 0;
    for (int k = 0; k < kMaxTouchPoints; ++k) {
        if (isActive(scene.touchPoints[k], now)) {
            mask = static_cast<std::uint16_t>(mask | (1u << k));
        }
    }
    return mask;
}

// The pass as the literal scan makes it. Returns its cost, in slot tests.
long scanEverySlot(Scene& scene, float now) {
    const std::uint16_t active = activeTouchPoints(scene, now);
    long cost = 0;
    for (int i = 0; i < kMaxMicrobes; ++i) {
        Microbe& m = scene.microbes[i];
        if (!isLive(m)) {
            continue;
        }
        LowestSlots partners;
        scanHigherMicrobes(scene, i, partners);
        cost += partners.literalCost(i + 1, kMaxMicrobes);
        separate(scene, i, partners);
        if (!isSated(m)) {
            LowestSlots met;
            scanFood(scene, m, met);
            cost += met.literalCost(0, kMaxFood);
            feed(scene, m, met, now);
        }
        fleeTouchPoints(scene, m, active);
    }
    return cost;
}

// The pass through the grids.
Cost searchGrids(Scene& scene, float now) {
    Cost cost = {0, kMaxMicrobes + kMaxFood};
    // The live microbes with finite coordinates, and their box. A live microbe with a NaN or
    // infinite coordinate meets nobody; the literal scan would test every slot above it and
    // every food slot.
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    microbeGrid.count = 0;
    for (int s = 0; s < kMaxMicrobes; ++s) {
        const Microbe& m = scene.microbes[s];
        if (!isLive(m)) {
            continue;
        }
        if (!finite(m.x, m.y)) {
            cost.literal += kMaxMicrobes - (s + 1) + kMaxFood;
            continue;
        }
        const bool firstOne = microbeGrid.count == 0;
        left = firstOne ? m.x : std::min(left, m.x);
        right = firstOne ? m.x : std::max(right, m.x);
        bottom = firstOne ? m.y : std::min(bottom, m.y);
        top = firstOne ? m.y : std::max(top, m.y);
        microbeGrid.take(m.x, m.y, s);
    }
    if (microbeGrid.count == 0) {
        return cost;
    }
    const Box microbes = {static_cast<double>(left), static_cast<double>(bottom),
                          static_cast<double>(right), static_cast<double>(top)};
    microbeGrid.divide(microbes, kSeparationReach, microbeGrid.count);
    microbeGrid.binTaken();
    cost.grids += microbeGrid.sort();
    // Food outside the microbes' box widened by the reach is in nobody's reach. The widened
    // ends are rounded no further in than any float in reach (Axis::span). The food is binned
    // as it is counted, so the cells are fitted to the count of the pass before. Food that is
    // not live (vacant slots among it) lies at or below kLiveThreshold, left of the box unless
    // the box reaches there.
    const double reach = static_cast<double>(kFoodReach);
    const Box feeding = {microbes.left - reach, microbes.bottom - reach, microbes.right + reach,
                         microbes.top + reach};
    foodGrid.divide(feeding, kFoodReach, foodGrid.count);
    foodGrid.count = 0;
    const bool deadFoodInBox = feeding.left <= static_cast<double>(kLiveThreshold);
    for (int s = 0; s < kMaxFood; ++s) {
        const Food& f = scene.food[s];
        if (isLive(f) || deadFoodInBox) {
            foodGrid.binIfInside(f.x, f.y, s);
        }
    }
    cost.grids += foodGrid.sort();
    touchMasks.build(foodGrid, scene.touchPoints, now);
    // The microbes taken, in slot order: they do not move during the pass.
    for (int e = 0; e < microbeGrid.count; ++e) {
        const int i = microbeGrid.pending[e].slot;
        Microbe& m = scene.microbes[i];
        int cell;
        const Block food = foodGrid.near(m.x, m.y, cell);
        separateThroughGrid(scene, i, cost);
        feedThroughGrid(scene, m, food, now, cost);
        fleeTouchPoints(scene, m, touchMasks.masks[cell]);
    }
    return cost;
}

}  // namespace

void interactMicrobes(Scene& scene, const StepContext& context) {
    const float now = context.now;
    lastSearch = lastLiteralCost <= lastGridCost ? PartnerSearch::kScan : PartnerSearch::kGrids;
    if (lastSearch == PartnerSearch::kScan) {
        lastLiteralCost = scanEverySlot(scene, now);
    } else {
        const Cost cost = searchGrids(scene, now);
        lastLiteralCost = cost.literal;
        lastGridCost = cost.grids;
    }
}

PartnerSearch lastPartnerSearch() {
    return lastSearch;
}
