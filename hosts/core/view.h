// The host's view of the world: which part of it the surface shows and where a point of the
// surface lies in it, and the page changes that slide the view, as a phone's home screen slides
// its wallpaper. The view is at viewOffsetX: scene x lands on surface column x + viewOffsetX, so
// 0 shows the first page and the offsets of later pages are negative. A page is one surface
// width.
#pragma once

#include <algorithm>
#include <cmath>

#include "hosts/core/trace.h"

// The world a host makes for its surface, unless told otherwise, is this many surfaces wide.
constexpr int kPagesPerWorld = 2;

// The longest step a live host takes in one frame, seconds: after a stall (a hidden tab, a slow
// frame, a window being dragged) the pond goes on where it was instead of jumping.
constexpr double kLongestStep = 0.1;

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
// sliding to; within the world.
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

// A live host's view: its surface, the world over it, and the page change under way.
struct PagedView {
    int width = 0, height = 0;  // the GL surface, pixels; 0 until it has a size
    int worldWidth = 0, worldHeight = 0;
    bool worldFixed = false;  // the world keeps its size; otherwise kPagesPerWorld surfaces
    int offset = 0;           // viewOffsetX the library has
    int targetOffset = 0;     // where the view is sliding to
};

// Takes a new surface size: unless the world is fixed, it becomes kPagesPerWorld surfaces wide
// and one high; the view and its target stay within the world. False, and the view unchanged,
// when the size is none or the one the view has.
bool fitView(PagedView& view, int width, int height);

// The setScrollInfo call that passes the view's scroll info to the library.
HostCall scrollInfoCall(const PagedView& view);

// Performs the calls of a new surface size (the surface, then the scroll info), if fitView
// takes it; false when it does not.
bool resizeView(PagedView& view, int width, int height, TraceRecorder* recorder);

// Slides the view towards target, kept within the world.
void slideView(PagedView& view, int target);

// Slides the view by pages (1: the next page, -1: the one before), within the world.
void turnPages(PagedView& view, int pages);

// One frame of a live host: the view glides one step of the page change under way (passing the
// scroll info when it moves), the pond steps by the elapsed seconds since the last frame (from 0
// to kLongestStep) and is rendered. Returns the step's dt.
float playFrame(PagedView& view, double elapsed, TraceRecorder* recorder);
