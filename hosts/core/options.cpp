/*
 * Turns a command line into an Options value, or into one error message for the person at the
 * terminal. One table of option specs drives both the parser and the usage text, so the two stay
 * in step. parseOptions goes through the arguments from left to right: each is split into name and
 * value, looked up in the table and handed to that entry's apply function, which checks the value
 * and stores it. Rules that span several options, and defaults that depend on others, wait until
 * all arguments are read. Parsing stops at the first error, and the options may then be partly
 * filled.
 */
#include "hosts/core/options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/core/limits.h"
#include "hosts/core/view.h"

namespace {

const char* const kUsageHead =
    "usage: vantoquell-preview [options]\n"
    "Runs the pond wallpaper on the desktop through its JNI entry points and renders it.\n"
    "\n"
    "Headless (default): writes pond.png (the last frame) and pond.webp (every frame) to --out.\n";

// The usage's column where the options' help begins.
constexpr size_t kHelpColumn = 19;

// Takes the text only when strtod consumes all of it: "1.5s" leaves end at the s and is refused.
// strtod also reads "inf" and "nan", which the isfinite test turns away. The value is written even
// when the result is false, so callers must not use it then.
bool parseNumber(const char* text, double lo, double hi, double& value) {
    // strtod sets errno on a range error but never clears it, so a leftover error from an earlier
    // call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return *text != '\0' && errno == 0 && *end == '\0' && std::isfinite(value) && value >= lo &&
           value <= hi;
}

// "WxH" with both sides within [lo, hi].
bool parseSize(const std::string& text, long lo, long hi, int& width, int& height) {
    // Splits at the first x, so "540x960x2" leaves "960x2" for the height, which parseInt refuses.
    // Signs and bounds are left to parseInt too.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    // Both sides go through locals, so a good width with a bad height leaves the caller's size as
    // it was.
    long w = 0, h = 0;
    if (!parseInt(text.substr(0, x), lo, hi, w) || !parseInt(text.substr(x + 1), lo, hi, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "X,Y@T": finite surface coordinates and a time of at least 0.
bool parseTouch(const std::string& text, TimedPointer& touch) {
    const size_t comma = text.find(',');
    const size_t at = text.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) {
        return false;
    }
    double x = 0, y = 0;
    if (!parseNumber(text.substr(0, comma).c_str(), -1e6, 1e6, x) ||
        !parseNumber(text.substr(comma + 1, at - comma - 1).c_str(), -1e6, 1e6, y) ||
        !parseNumber(text.substr(at + 1).c_str(), 0.0, 1e6, touch.at)) {
        return false;
    }
    touch.x = static_cast<float>(x);
    touch.y = static_cast<float>(y);
    return true;
}

// A whole number within [lo, hi] into an int.
bool parseIntInto(const std::string& text, long lo, long hi, int& value) {
    long n = 0;
    if (!parseInt(text, lo, hi, n)) {
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Sets a flag of the options.
template <bool Options::*flag>
bool setFlag(const std::string&, Options& o) {
    o.*flag = true;
    return true;
}

// Takes the value as a path; the parser refuses an empty one.
template <std::string Options::*path>
bool setPath(const std::string& value, Options& o) {
    o.*path = value;
    return true;
}

// Each entry holds the name, the value's placeholder, the help, the text of what is expected, and
// the function that stores the value. A null placeholder marks a flag; a placeholder with no
// expected text marks a path. An entry whose function can refuse a value needs the expected text,
// because applyOption puts it in the message. The usage lists the entries in this order.
const std::vector<OptionSpec> kOptionSpecs = {
    {"--size", "WxH", "GL surface in pixels (default 540x960, phone-shaped)",
     "WxH with sides from 16 to 4096 pixels",
     [](const std::string& v, Options& o) {
         return parseSize(v, kMinSizeSide, kMaxSurfaceSide, o.width, o.height);
     }},
    {"--world", "WxH", "simulated area (default two pages: twice the surface width)",
     "WxH with sides from 1 to 1000000",
     [](const std::string& v, Options& o) {
         return parseSize(v, 1, 1000000, o.worldWidth, o.worldHeight);
     }},
    {"--seconds", "S", "length of the animation (default 8)", "seconds above 0, at most 3600",
     [](const std::string& v, Options& o) {
         return parseNumber(v.c_str(), 0.001, kMaxSeconds, o.seconds);
     }},
    {"--fps", "N", "frames per second (default 30)",
     "a whole number of frames per second from 1 to 240",
     [](const std::string& v, Options& o) { return parseIntInto(v, 1, kMaxFps, o.fps); }},
    {"--warmup", "S", "seconds simulated before the first frame, with feeding (default 150)",
     "seconds from 0 to 3600",
     [](const std::string& v, Options& o) {
         return parseNumber(v.c_str(), 0.0, kMaxSeconds, o.warmup);
     }},
    {"--seed", "N", "seed for lrand48 (default 1)", "an integer",
     [](const std::string& v, Options& o) { return parseInt(v, LONG_MIN, LONG_MAX, o.seed); }},
    {"--touch", "X,Y@T", "touch at surface pixel X,Y (y down) at T seconds; repeatable",
     "X,Y@T (surface pixels, seconds), for example 270,480@1.5",
     [](const std::string& v, Options& o) {
         // The touch is added only once its whole text has been read. Repeated options add up in
         // the order given, not sorted by time.
         TimedPointer touch;
         if (!parseTouch(v, touch)) {
             return false;
         }
         o.touches.push_back(touch);
         return true;
     }},
    {"--swipe", nullptr,
     "slide the view across the pages and back\n"
     "(with neither --touch nor --swipe a scripted show of both is played)",
     nullptr, setFlag<&Options::swipe>},
    {"--out", "DIR", "where the pictures go (default out)", nullptr, setPath<&Options::out>},
    {"--store", "DIR",
     "write Play listing assets instead: screenshots, feature graphic,\n"
     "animation",
     nullptr, setPath<&Options::store>},
    {"--window", nullptr,
     "open an interactive window: click to feed, drag to stir, arrow keys\n"
     "or the wheel to change page, Escape to quit; with --out, pond.png\n"
     "is the last frame shown; with --seconds, it closes after S seconds",
     nullptr, setFlag<&Options::window>},
    {"--record", "FILE", "write every host call of the run to a trace file", nullptr,
     setPath<&Options::record>},
    {"--replay", "FILE", "replay a trace headless: pond.png and pond.webp in --out", nullptr,
     setPath<&Options::replay>},
    {"--help", nullptr, "this text", nullptr, setFlag<&Options::help>},
};

// The pointer leads into the constant table, so it stays valid after the call; null means no such
// option.
const OptionSpec* findSpec(const std::string& name) {
    for (const OptionSpec& spec : kOptionSpecs) {
        if (name == spec.name) {
            return &spec;
        }
    }
    return nullptr;
}

// The names of the options given, in the order given.
using GivenOptions = std::vector<std::string>;

bool isGiven(const GivenOptions& given, const char* name) {
    return std::find(given.begin(), given.end(), name) != given.end();
}

// Reads the option at argv[i] into spec and its value, from "--name=value" or from the next
// argument; i moves past what was read.
bool readOption(int argc, char** argv, int& i, const OptionSpec*& spec, std::string& value,
                std::string& error) {
    std::string name = argv[i];
    if (name.rfind("--", 0) != 0) {
        error = "unexpected argument " + quoted(name);
        return false;
    }
    // Only the first = separates, so "--out=a=b" gives the path "a=b".
    const size_t equals = name.find('=');
    const bool hasValue = equals != std::string::npos;
    if (hasValue) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
    }
    spec = findSpec(name);
    if (spec == nullptr) {
        error = "unknown option " + quoted(name);
        return false;
    }
    if (spec->value == nullptr) {
        if (hasValue) {
            error = name + " takes no value";
            return false;
        }
    } else if (!hasValue) {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        // The next argument is taken as it stands, whatever it begins with, which lets "--seed -5"
        // through. The raised index makes the caller's loop skip it.
        value = argv[++i];
    }
    return true;
}

// Reads one option's value into options.
bool applyOption(const OptionSpec& spec, const std::string& value, Options& options,
                 std::string& error) {
    // Flags have no expected text either, so the placeholder has to be tested as well to tell a
    // path from a flag.
    const bool path = spec.value != nullptr && spec.expected == nullptr;
    if (path && value.empty()) {
        error = std::string(spec.name) + " needs a non-empty path";
        return false;
    }
    if (!spec.apply(value, options)) {
        error = std::string(spec.name) + ": expected " + spec.expected + ", got " + quoted(value);
        return false;
    }
    return true;
}

// %g keeps six significant digits, enough to print the largest possible frame count, 3600 s at 240
// fps = 864000, in full.
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Refuses options that the chosen mode would silently ignore, and touches after the run.
bool checkCombination(const Options& o, const GivenOptions& given, std::string& error) {
    const bool scripted = !o.touches.empty() || o.swipe;
    if (!o.replay.empty()) {
        // The values alone can't show whether an option was typed, since "--fps 30" equals the
        // default; hence the list of given names.
        for (const char* name : {"--size", "--world", "--seconds", "--fps", "--seed", "--warmup",
                                 "--touch", "--swipe"}) {
            if (isGiven(given, name)) {
                error =
                    "--replay takes the sizes, the seed and every call from the trace: only "
                    "--out goes with it";
                return false;
            }
        }
        if (o.window || !o.store.empty() || !o.record.empty()) {
            error = "--replay cannot be combined with --window, --store or --record";
            return false;
        }
    }
    if (!o.store.empty() && (o.window || !o.record.empty() || o.outGiven ||
                             isGiven(given, "--size") || o.worldGiven || scripted)) {
        error =
            "--store sets its own sizes and script: it goes with --seed, --fps, --seconds "
            "and --warmup only";
        return false;
    }
    if (o.window && scripted) {
        error =
            "--touch and --swipe script headless runs; in the window, click and use the "
            "arrow keys";
        return false;
    }
    // The frames of a headless run, counted before its script is made.
    const double frames = std::round(o.seconds * o.fps);
    // The window has no fixed number of frames, and a replay takes its calls from the trace, so
    // neither is counted here. An hour at 30 fps makes 108000 frames and is refused, though each
    // option is within its own limit.
    if (!o.window && o.replay.empty() && frames > kMaxFrames) {
        error = "--seconds " + decimal(o.seconds) + " at --fps " + std::to_string(o.fps) +
                " would render " + decimal(frames) + " frames, more than the " +
                std::to_string(kMaxFrames) + " a run may render";
        return false;
    }
    for (const TimedPointer& touch : o.touches) {
        // The end itself is outside the run: with the default 8 seconds, a touch at 8 is refused
        // and one at 7.9 is accepted.
        if (touch.at >= o.seconds) {
            error = "--touch at " + decimal(touch.at) + " s is not within the run of " +
                    decimal(o.seconds) + " s";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (size_t i = 0; i < word.size() && i < static_cast<size_t>(kMaxQuotedBytes); ++i) {
        // Without the unsigned type, a byte from 0x80 up could become a negative int and print as
        // a long run of f digits. The backslash is escaped as well, so an escape in the message
        // can't be confused with the same characters typed by the user.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    return text + (word.size() > static_cast<size_t>(kMaxQuotedBytes) ? "...'" : "'");
}

bool parseInt(const std::string& text, long lo, long hi, long& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // Comparing end with the string's full size, rather than looking for a zero byte, also refuses
    // text with a zero byte inside it. As in parseNumber, value is overwritten even on failure.
    return errno == 0 && end == text.c_str() + text.size() && value >= lo && value <= hi;
}

const std::vector<OptionSpec>& optionSpecs() {
    return kOptionSpecs;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    GivenOptions given;
    for (int i = 1; i < argc; ++i) {
        const OptionSpec* spec = nullptr;
        std::string value;
        if (!readOption(argc, argv, i, spec, value, error) ||
            !applyOption(*spec, value, o, error)) {
            return false;
        }
        // Help ends the parsing at once: later arguments aren't read, and the checks and derived
        // sizes below are skipped. An error before it still wins.
        if (o.help) {
            return true;
        }
        given.push_back(spec->name);
    }
    // These must be set before checkCombination, which reads worldGiven and outGiven.
    o.worldGiven = isGiven(given, "--world");
    o.secondsGiven = isGiven(given, "--seconds");
    o.outGiven = isGiven(given, "--out");
    if (!checkCombination(o, given, error)) {
        return false;
    }
    // The default world follows the surface, so it waits until the loop is over: --size may come
    // anywhere on the line. An explicit --world is kept whatever the surface.
    if (!o.worldGiven) {
        o.worldWidth = kPagesPerWorld * o.width;
        o.worldHeight = o.height;
    }
    return true;
}

std::string usageText() {
    std::string text = kUsageHead;
    for (const OptionSpec& spec : kOptionSpecs) {
        std::string line = std::string("  ") + spec.name;
        if (spec.value != nullptr) {
            line += std::string(" ") + spec.value;
        }
        // Pads to the help column, but leaves at least one space after a name too long for it. "
        // --size WxH" has 12 characters and gets 7 spaces.
        line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
        for (const char* c = spec.help; *c != '\0'; ++c) {
            line += *c;
            // A line break inside the help is followed by 19 spaces, so continued text lines up
            // under the first line.
            if (*c == '\n') {
                line.append(kHelpColumn, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}
