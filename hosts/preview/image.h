// A picture of the pond as the preview keeps it, between GL and the files it writes.
#pragma once

#include <vector>

// An RGB image of 8-bit channels, rows from the top down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
