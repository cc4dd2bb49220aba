// Stills as PNG files.
#pragma once

#include <string>

#include "hosts/preview/image.h"

// The image as the bytes of an 8-bit RGB PNG without alpha; false when libpng fails.
bool encodePng(const Image& image, std::string& bytes);

// The image as a PNG file, written atomically.
bool writePng(const std::string& path, const Image& image, std::string& error);
