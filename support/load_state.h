// The library's globals as a process finds them when the library is loaded.
#pragma once

namespace vtest {

// Puts the clock, the scroll info, the world bounds and the view transform back to their values
// at load. The scene and the renderer are the caller's to release.
void restoreGlobalsAtLoad();

}  // namespace vtest
