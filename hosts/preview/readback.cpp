/*
 * Copies the framebuffer through a temporary RGBA buffer into an RGB image, dropping alpha and
 * putting the top row first.
 */
#include "hosts/preview/readback.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

Image readImage(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows must follow each other without padding, as the indexing below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // GL's rows run from the bottom up.
    for (int row = 0; row < height; ++row) {
        // With height 4, row 0 takes GL's row 3 and row 3 takes GL's row 0.
        const unsigned char* from = &rgba[static_cast<size_t>(height - 1 - row) * width * 4];
        unsigned char* to = &image.rgb[static_cast<size_t>(row) * width * 3];
        for (int x = 0; x < width; ++x) {
            std::memcpy(to + 3 * x, from + 4 * x, 3);
        }
    }
    return image;
}
