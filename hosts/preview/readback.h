// Reading what GL drew back into memory.
#pragma once

#include "hosts/preview/image.h"

// The bottom-left width x height pixels of the current GL framebuffer.
Image readImage(int width, int height);
