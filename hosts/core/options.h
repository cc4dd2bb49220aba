// The preview's command line. One table lists its options: it gives both the usage text and the
// parser's dispatch.
#pragma once

#include <string>
#include <vector>

// A pointer event of a script, a touch or a motion: surface pixels (y down from the top edge) at
// a time of the run, seconds.
struct TimedPointer {
    float x, y;
    double at;
};

struct Options {
    int width = 540;  // the GL surface, pixels
    int height = 960;
    int worldWidth = 0;   // 0: kPagesPerWorld pages of the surface
    int worldHeight = 0;  // 0: the surface height
    bool worldGiven = false;
    double seconds = 8.0;
    bool secondsGiven = false;
    int fps = 30;
    long seed = 1;
    double warmup = 150.0;  // seconds stepped, not drawn, before the first frame
    std::vector<TimedPointer> touches;
    bool swipe = false;
    std::string out = "out";
    bool outGiven = false;
    std::string store;
    std::string record;
    std::string replay;
    bool window = false;
    bool help = false;  // --help: print the usage and run nothing
};

// One option of the command line.
struct OptionSpec {
    const char* name;   // "--size"
    const char* value;  // how the usage shows its value ("WxH"); null for a flag, which takes none
    // The usage's text for it; each line break goes on under the first line's first column.
    const char* help;
    // What a refused value should have been: the error reads "NAME: expected EXPECTED, got
    // 'VALUE'". Null for a flag, and for a path, which is refused only when it is empty.
    const char* expected;
    // Reads the value into options; false when the value is refused.
    bool (*apply)(const std::string& value, Options& options);
};

// The options, in the order the usage lists them.
const std::vector<OptionSpec>& optionSpecs();

// Reads argv into options, with the defaults that follow from the options given. False with
// error set to a one-line message naming the option when an argument is refused. --help ends the
// parse where it stands, with options.help set.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// A whole word as a decimal number within [lo, hi], as the options and a trace's calls read one
// (the soak reads its own options with it too). A zero byte inside the word is refused.
bool parseInt(const std::string& text, long lo, long hi, long& value);

// A word as a message quotes it: at most kMaxQuotedBytes of it, bytes that a terminal would not
// print as they are written as \xNN, and "..." when it is longer.
std::string quoted(const std::string& word);

// The --help text.
std::string usageText();
