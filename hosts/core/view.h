// The host's view of the world: which part of it the surface shows and where a point of the
// surface lies in it. The view is at viewOffsetX: scene x lands on surface column
// x + viewOffsetX, so 0 shows the first page and the offsets of later pages are negative.
#pragma once

#include <algorithm>
#include <cmath>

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

// Where the view slides when the host changes pages by pages (1: the next page, further right in
// the world; -1: the one before), counted from the page nearest to target, the offset it was
// sliding to; within the world. A page is one surface width.
inline int pageOffset(int target, int pages, int viewWidth, int worldWidth) {
    const int page = std::max(viewWidth, 1);
    const int current = static_cast<int>(std::lround(static_cast<double>(target) / page));
    return std::clamp((current - pages) * page, lastViewOffset(viewWidth, worldWidth), 0);
}

// One frame of a page change: the offset moves a quarter of the way to target (the whole way
// once that is less than a pixel), as a home screen's page glides.
inline int glideStep(int offset, int target) {
    const int gap = target - offset;
    return offset + (gap / 4 != 0 ? gap / 4 : gap);
}
