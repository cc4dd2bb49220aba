/*
 * Counts the pixels of a clipped box that pass a test on their three color channels; the two
 * public counters differ just in that test.
 */
#include "support/pixels.h"

#include <algorithm>

namespace vtest {

namespace {

// Pixels in the box for which test(red, green, blue) holds.
template <typename Test>
int countPixels(PixelView p, PixelBox box, Test test) {
    int n = 0;
    // Clipping both ends keeps reads inside the picture; a box wholly outside it counts 0.
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, p.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, p.width); ++x) {
            // Rows are packed without padding: with width 10 and 4 channels, pixel (3, 2) starts
            // at byte 4 * (2 * 10 + 3) = 92.
            const unsigned char* c =
                p.data + static_cast<std::size_t>(p.channels) *
                             (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                              static_cast<std::size_t>(x));
            n += test(c[0], c[1], c[2]) ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

int countBright(PixelView picture, PixelBox box, int level) {
    return countPixels(picture, box, [level](int r, int g, int b) {
        return std::max({r, g, b}) >= level;
    });
}

// Pure red (255, 0, 0) at level 200 is bright but not white, its dimmest channel being 0.
int countWhite(PixelView picture, PixelBox box, int level) {
    return countPixels(picture, box, [level](int r, int g, int b) {
        return std::min({r, g, b}) >= level;
    });
}

}  // namespace vtest
