#include "hosts/core/script.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "hosts/core/view.h"

namespace {

// The part of a number after the point.
double fraction(double x) {
    return x - std::floor(x);
}

// viewOffsetX at a fraction f of the run when swiping: rest on the first page, slide to the
// last, rest, slide back, rest; each slide eases in and out like a home-screen page change.
int swipeOffset(double f, int lastOffset) {
    double along = 0.0;
    if (f >= 0.2 && f < 0.4) {
        along = (f - 0.2) / 0.2;
    } else if (f >= 0.4 && f < 0.6) {
        along = 1.0;
    } else if (f >= 0.6 && f < 0.8) {
        along = 1.0 - (f - 0.6) / 0.2;
    }
    const double eased = along * along * (3.0 - 2.0 * along);
    return static_cast<int>(std::lround(eased * lastOffset));
}

// Whether an event at time `at` falls in the frame that starts at frame / fps.
bool inFrame(double at, int frame, int fps) {
    return at >= static_cast<double>(frame) / fps && at < static_cast<double>(frame + 1) / fps;
}

// The pointer events as (frame, index) in the order the frames take them: by frame, then as
// listed. Each event's frame is found near at * fps, so that a long run with many events takes
// no pass over every event per frame.
std::vector<std::pair<int, size_t>> byFrame(const std::vector<TimedPointer>& events, int fps) {
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < events.size(); ++i) {
        const int guess = static_cast<int>(std::min(std::floor(events[i].at * fps), 1e9));
        for (int n = std::max(0, guess - 1); n <= guess + 1; ++n) {
            if (inFrame(events[i].at, n, fps)) {
                order.emplace_back(n, i);
                break;
            }
        }
    }
    std::sort(order.begin(), order.end());
    return order;
}

}  // namespace

Script scriptFor(const Options& o) {
    Script s = showScript(o, o.width, o.height, o.seconds);
    if (!o.touches.empty() || o.swipe) {
        s.touches = o.touches;
        s.motions.clear();
        s.swipe = o.swipe;
    }
    return s;
}

Script showScript(const Options& o, int width, int height, double seconds) {
    Script s;
    s.width = width;
    s.height = height;
    const bool ownSize = width == o.width && height == o.height;
    s.worldWidth = ownSize ? o.worldWidth : kPagesPerWorld * width;
    s.worldHeight = ownSize ? o.worldHeight : height;
    s.fps = o.fps;
    s.seed = o.seed;
    s.warmup = o.warmup;
    s.seconds = seconds;
    s.swipe = true;
    const auto at = [&](double f, double x, double y) {
        return TimedPointer{static_cast<float>(std::round(x * width)),
                            static_cast<float>(std::round(y * height)), f * seconds};
    };
    // First page, last page (mid-way through the run), first page again, and a last touch
    // shortly before the end so that the final frame shows a fresh burst.
    s.touches = {at(0.08, 0.5, 0.42), at(0.47, 0.4, 0.55), at(0.85, 0.62, 0.3),
                 at(0.94, 0.36, 0.66)};
    // A drag across the first page once the view is back on it.
    const int from = static_cast<int>(std::ceil(0.8 * seconds * o.fps));
    const int to = static_cast<int>(0.84 * seconds * o.fps);
    for (int n = from; n <= to; ++n) {
        const double along = to > from ? static_cast<double>(n - from) / (to - from) : 0.0;
        s.motions.push_back(
            at(static_cast<double>(n) / o.fps / seconds, 0.2 + 0.6 * along, 0.8 - 0.15 * along));
    }
    return s;
}

void appendWarmup(std::vector<HostCall>& calls, int worldWidth, int worldHeight, int height,
                  int fps, double seconds) {
    // The pond grows for a while, fed at spots spread over the whole world by golden-ratio
    // steps, so that the first frame shows a busy, well-fed population with some dead microbes. A
    // touch a second feeds a world of 1080 x 960 well; larger worlds are fed more often.
    const float dt = 1.0f / static_cast<float>(fps);
    const long steps = std::lround(seconds * fps);
    const double area = static_cast<double>(worldWidth) * worldHeight;
    const long feedEvery = std::max(1L, std::lround(fps * (1080.0 * 960.0) / std::max(area, 1.0)));
    for (long n = 0; n < steps; ++n) {
        if (n % feedEvery == 0) {
            calls.push_back(warmupTouch(n / feedEvery, worldWidth, height));
        }
        calls.push_back(stepCall(dt));
    }
}

HostCall warmupTouch(long i, int worldWidth, int height) {
    const double k = static_cast<double>(i);
    return pointerCall(
        Call::touch, static_cast<float>(std::round(worldWidth * fraction(0.5 + k * 0.618034))),
        static_cast<float>(std::round(height * (0.15 + 0.7 * fraction(k * 0.7548777)))));
}

std::vector<HostCall> startCalls(long seed, int width, int height, int worldWidth, int worldHeight,
                                 int fps, double warmup) {
    std::vector<HostCall> calls = {
        seedCall(seed),
        surfaceCall(width, height),
        scrollInfoCall(worldWidth, worldHeight, width, height, 0),
        plainCall(Call::initScene),
        plainCall(Call::initRenderer),
    };
    appendWarmup(calls, worldWidth, worldHeight, height, fps, warmup);
    return calls;
}

std::vector<HostCall> scriptCalls(const Script& s) {
    const float dt = 1.0f / static_cast<float>(s.fps);
    const int lastOffset = lastViewOffset(s.width, s.worldWidth);
    std::vector<HostCall> calls =
        startCalls(s.seed, s.width, s.height, s.worldWidth, s.worldHeight, s.fps, s.warmup);

    const int frames = std::max(1, static_cast<int>(std::lround(s.seconds * s.fps)));
    std::vector<int> shotFrames;
    for (double shot : s.shots) {
        shotFrames.push_back(std::min(frames - 1, static_cast<int>(std::lround(shot * s.fps))));
    }
    const std::vector<std::pair<int, size_t>> touches = byFrame(s.touches, s.fps);
    const std::vector<std::pair<int, size_t>> motions = byFrame(s.motions, s.fps);
    size_t nextTouch = 0, nextMotion = 0;
    int offset = 0;
    for (int n = 0; n < frames; ++n) {
        if (s.swipe) {
            const int next = swipeOffset(static_cast<double>(n) / frames, lastOffset);
            if (next != offset) {
                offset = next;
                calls.push_back(
                    scrollInfoCall(s.worldWidth, s.worldHeight, s.width, s.height, offset));
            }
        }
        for (; nextTouch < touches.size() && touches[nextTouch].first == n; ++nextTouch) {
            const TimedPointer& touch = s.touches[touches[nextTouch].second];
            calls.push_back(pointerCall(Call::touch, sceneXFromSurface(touch.x, offset), touch.y));
        }
        for (; nextMotion < motions.size() && motions[nextMotion].first == n; ++nextMotion) {
            const TimedPointer& motion = s.motions[motions[nextMotion].second];
            calls.push_back(
                pointerCall(Call::motion, sceneXFromSurface(motion.x, offset), motion.y));
        }
        calls.push_back(stepCall(dt));
        if (s.shots.empty() ||
            std::find(shotFrames.begin(), shotFrames.end(), n) != shotFrames.end()) {
            calls.push_back(plainCall(Call::render));
        }
    }
    calls.push_back(plainCall(Call::clearScene));
    return calls;
}
