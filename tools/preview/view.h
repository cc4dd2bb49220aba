// The host's view of the world: which part of it the surface shows and where a point of the
// surface lies in it. The view is at viewOffsetX: scene x lands on surface column
// x + viewOffsetX, so 0 shows the first page and the offsets of later pages are negative.
#pragma once

#include <algorithm>

// The scene x under surface column surfaceX. The host hands the library the pointer's x in the
// world, so that food lands under the finger on every page; y stays in surface pixels from the
// top edge, and the library turns it into a scene y itself.
inline float sceneXFromSurface(float surfaceX, int viewOffsetX) {
    return surfaceX - static_cast<float>(viewOffsetX);
}

// The viewOffsetX that shows the world's right edge; 0 when the surface is as wide as the world
// or wider.
inline int lastViewOffset(int viewWidth, int worldWidth) {
    return std::min(0, viewWidth - worldWidth);
}
