// Counting pixels of an 8-bit picture by brightness, within a box of pixel columns and rows.
#pragma once

#include <cstddef>

namespace vtest {

// An 8-bit picture in memory: rows of width pixels, channels bytes each, red, green and blue
// first.
struct PixelView {
    const unsigned char* data;
    int width, height;
    int channels;
};

// Columns [left, right) and rows [top, bottom), clipped to the picture.
struct PixelBox {
    int left, top, right, bottom;
};

// Pixels whose brightest color channel is at least level: what is drawn bright, not the faint
// background.
int countBright(PixelView picture, PixelBox box, int level);
// Pixels whose dimmest color channel is at least level: white or nearly so.
int countWhite(PixelView picture, PixelBox box, int level);

}  // namespace vtest
