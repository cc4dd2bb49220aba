#include "hosts/core/options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/core/view.h"

const char* const kUsage =
    "usage: vantoquell-preview [options]\n"
    "Runs the pond wallpaper on the desktop through its JNI entry points and renders it.\n"
    "\n"
    "Headless (default): writes pond.png (the last frame) and pond.webp (every frame) to --out.\n"
    "  --size WxH       GL surface in pixels (default 540x960, phone-shaped)\n"
    "  --world WxH      simulated area (default two pages: twice the surface width)\n"
    "  --seconds S      length of the animation (default 8)\n"
    "  --fps N          frames per second (default 30)\n"
    "  --warmup S       seconds simulated before the first frame, with feeding (default 150)\n"
    "  --seed N         seed for lrand48 (default 1)\n"
    "  --touch X,Y@T    touch at surface pixel X,Y (y down) at T seconds; repeatable\n"
    "  --swipe          slide the view across the pages and back\n"
    "                   (with neither --touch nor --swipe a scripted show of both is played)\n"
    "  --out DIR        where the pictures go (default out)\n"
    "  --store DIR      write Play listing assets instead: screenshots, feature graphic,\n"
    "                   animation\n"
    "  --window         open an interactive window: click to feed, drag to stir, arrow keys\n"
    "                   or the wheel to change page, Escape to quit; with --out, pond.png\n"
    "                   is the last frame shown; with --seconds, it closes after S seconds\n"
    "  --record FILE    write every host call of the run to a trace file\n"
    "  --replay FILE    replay a trace headless: pond.png and pond.webp in --out\n"
    "  --help           this text\n";

namespace {

bool parseInt(const char* text, long lo, long hi, long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && errno == 0 && *end == '\0' && value >= lo && value <= hi;
}

bool parseNumber(const char* text, double lo, double hi, double& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return *text != '\0' && errno == 0 && *end == '\0' && std::isfinite(value) && value >= lo &&
           value <= hi;
}

// "WxH" with both sides within [lo, hi].
bool parseSize(const std::string& text, long lo, long hi, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    long w = 0, h = 0;
    if (!parseInt(text.substr(0, x).c_str(), lo, hi, w) ||
        !parseInt(text.substr(x + 1).c_str(), lo, hi, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "X,Y@T": finite surface coordinates and a time of at least 0.
bool parseTouch(const std::string& text, TimedTouch& touch) {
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

bool takesValue(const std::string& name) {
    for (const char* known : {"--size", "--world", "--seconds", "--warmup", "--fps", "--seed",
                              "--touch", "--out", "--store", "--record", "--replay"}) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

ParseResult parseOptions(int argc, char** argv, Options& o, std::string& error) {
    bool sizeGiven = false, fpsGiven = false, seedGiven = false, warmupGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument '" + name + "' (see --help)";
            return ParseResult::Error;
        }
        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        const bool flag = name == "--help" || name == "--swipe" || name == "--window";
        if (!flag && !takesValue(name)) {
            error = "unknown option '" + name + "' (see --help)";
            return ParseResult::Error;
        }
        if (flag) {
            if (hasValue) {
                error = name + " takes no value";
                return ParseResult::Error;
            }
        } else if (!hasValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return ParseResult::Error;
            }
            value = argv[++i];
        }
        const auto bad = [&](const char* expected) {
            error = name + ": expected " + expected + ", got '" + value + "'";
            return ParseResult::Error;
        };
        long n = 0;
        if (name == "--help") {
            return ParseResult::Help;
        } else if (name == "--swipe") {
            o.swipe = true;
        } else if (name == "--window") {
            o.window = true;
        } else if (name == "--size") {
            if (!parseSize(value, 16, 4096, o.width, o.height)) {
                return bad("WxH with sides from 16 to 4096 pixels");
            }
            sizeGiven = true;
        } else if (name == "--world") {
            if (!parseSize(value, 1, 1000000, o.worldWidth, o.worldHeight)) {
                return bad("WxH with sides from 1 to 1000000");
            }
            o.worldGiven = true;
        } else if (name == "--seconds") {
            if (!parseNumber(value.c_str(), 0.001, 3600.0, o.seconds)) {
                return bad("seconds above 0, at most 3600");
            }
            o.secondsGiven = true;
        } else if (name == "--warmup") {
            if (!parseNumber(value.c_str(), 0.0, 3600.0, o.warmup)) {
                return bad("seconds from 0 to 3600");
            }
            warmupGiven = true;
        } else if (name == "--fps") {
            if (!parseInt(value.c_str(), 1, 240, n)) {
                return bad("a whole number of frames per second from 1 to 240");
            }
            o.fps = static_cast<int>(n);
            fpsGiven = true;
        } else if (name == "--seed") {
            if (!parseInt(value.c_str(), LONG_MIN, LONG_MAX, n)) {
                return bad("an integer");
            }
            o.seed = n;
            seedGiven = true;
        } else if (name == "--touch") {
            TimedTouch touch;
            if (!parseTouch(value, touch)) {
                return bad("X,Y@T (surface pixels, seconds), for example 270,480@1.5");
            }
            o.touches.push_back(touch);
        } else if (name == "--out") {
            o.out = value;
            o.outGiven = true;
        } else if (name == "--store") {
            o.store = value;
        } else if (name == "--record") {
            o.record = value;
        } else if (name == "--replay") {
            o.replay = value;
        }
        if ((name == "--out" || name == "--store" || name == "--record" || name == "--replay") &&
            value.empty()) {
            error = name + " needs a non-empty path";
            return ParseResult::Error;
        }
    }

    // Options that the chosen mode would silently ignore are refused.
    const bool scripted = !o.touches.empty() || o.swipe;
    if (!o.replay.empty()) {
        if (sizeGiven || o.worldGiven || o.secondsGiven || fpsGiven || seedGiven || warmupGiven ||
            scripted) {
            error =
                "--replay takes the geometry, the seed and every call from the trace: "
                "only --out goes with it";
            return ParseResult::Error;
        }
        if (o.window || !o.store.empty() || !o.record.empty()) {
            error = "--replay cannot be combined with --window, --store or --record";
            return ParseResult::Error;
        }
    }
    if (!o.store.empty() &&
        (o.window || !o.record.empty() || o.outGiven || sizeGiven || o.worldGiven || scripted)) {
        error =
            "--store sets its own sizes and script: it goes with --seed, --fps, --seconds "
            "and --warmup only";
        return ParseResult::Error;
    }
    if (o.window && scripted) {
        error =
            "--touch and --swipe script headless runs; in the window, click and use the "
            "arrow keys";
        return ParseResult::Error;
    }
    for (const TimedTouch& touch : o.touches) {
        if (touch.at >= o.seconds) {
            error = "--touch at " + decimal(touch.at) + " s is not within the run of " +
                    decimal(o.seconds) + " s";
            return ParseResult::Error;
        }
    }
    if (!o.worldGiven) {
        o.worldWidth = kPagesPerWorld * o.width;
        o.worldHeight = o.height;
    }
    return ParseResult::Run;
}
