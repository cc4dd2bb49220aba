// Animations as animated WebP files.
#pragma once

#include <string>

#include "hosts/preview/files.h"
#include "hosts/preview/image.h"

struct WebPAnimEncoder;

// An animated WebP built frame by frame on a fixed canvas; smaller images sit at its top left.
class Animation {
  public:
    Animation(int width, int height);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Adds a frame shown from timestampMs on; timestamps must grow.
    bool add(const Image& image, int timestampMs, std::string& error);
    // Ends the last frame at endMs and writes the file to the run's output.
    bool write(Output& output, const std::string& path, int endMs, std::string& error);

  private:
    int width_, height_;
    WebPAnimEncoder* encoder_;
    Image canvas_;
};
