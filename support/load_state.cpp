#include "support/load_state.h"

#include "simulation/clock.h"
#include "simulation/world.h"

namespace vtest {

namespace {

// The library's globals are constant-initialised (nothing runs when it is loaded), so they hold
// their values at load before any code runs, when these copies are made.
const ScrollInfo kScrollInfoAtLoad = scrollInfo;
const WorldBounds kWorldBoundsAtLoad = worldBounds;
const ViewTransform kViewTransformAtLoad = viewTransform;

}  // namespace

void restoreGlobalsAtLoad() {
    resetClock();
    scrollInfo = kScrollInfoAtLoad;
    worldBounds = kWorldBoundsAtLoad;
    viewTransform = kViewTransformAtLoad;
}

}  // namespace vtest
