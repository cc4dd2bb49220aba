// The preview's command line.
#pragma once

#include <string>
#include <vector>

// A scripted touch: surface pixels (y down from the top edge) at a time of the run, seconds.
struct TimedTouch {
    float x, y;
    double at;
};

struct Options {
    int width = 540;  // the GL surface, pixels
    int height = 960;
    int worldWidth = 0;   // 0: two pages, twice the surface width
    int worldHeight = 0;  // 0: the surface height
    bool worldGiven = false;
    double seconds = 8.0;
    bool secondsGiven = false;
    int fps = 30;
    long seed = 1;
    double warmup = 150.0;  // seconds stepped, not drawn, before the first frame
    std::vector<TimedTouch> touches;
    bool swipe = false;
    std::string out = "out";
    bool outGiven = false;
    std::string store;
    std::string record;
    std::string replay;
    bool window = false;
};

enum class ParseResult { Run, Help, Error };

// Reads argv into options. On Error, error holds a one-line message naming the option.
ParseResult parseOptions(int argc, char** argv, Options& options, std::string& error);

// The --help text.
extern const char* const kUsage;
