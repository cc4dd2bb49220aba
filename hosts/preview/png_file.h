// Stills as PNG files.
#pragma once

#include <string>

#include "hosts/preview/files.h"
#include "hosts/preview/image.h"

// The image as the bytes of an 8-bit RGB PNG without alpha; false when libpng fails.
bool encodePng(const Image& image, std::string& bytes);

// The image as a PNG file of the run's output.
bool writePng(Output& output, const std::string& path, const Image& image, std::string& error);
