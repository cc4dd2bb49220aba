// Reading what GL drew back into memory.
#pragma once

#include "tools/preview/image.h"

// The bottom-left width x height pixels of the current GL framebuffer.
Image readImage(int width, int height);
