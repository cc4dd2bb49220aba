// What the preview writes: frames read back from GL, PNG stills, animated WebP, and files that
// appear only once they are complete.
#pragma once

#include <string>
#include <vector>

struct WebPAnimEncoder;

// An RGB image, rows from the top down.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The bottom-left width x height pixels of the current GL framebuffer.
Frame readFrame(int width, int height);

// Creates dir if needed and checks that a file can be made in it.
bool prepareDirectory(const std::string& dir, std::string& error);

// Writes bytes to a temporary name beside path and renames it to path when complete, so that
// path never holds a partial file.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// The frame as a PNG file (8-bit RGB, no alpha).
bool writePng(const std::string& path, const Frame& frame, std::string& error);

// An animated WebP built frame by frame on a fixed canvas; smaller frames sit at its top left.
class Animation {
  public:
    Animation(int width, int height);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Adds a frame shown from timestampMs on; timestamps must grow.
    bool add(const Frame& frame, int timestampMs, std::string& error);
    // Ends the last frame at endMs and writes the file.
    bool write(const std::string& path, int endMs, std::string& error);

  private:
    int width_, height_;
    WebPAnimEncoder* encoder_;
    Frame canvas_;
};
