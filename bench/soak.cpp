// Soak: simulated days of a wallpaper's life at 60 Hz, through the host's calls only. A host
// that shows the pond steps it every frame, renders it once a simulated minute (on a headless
// Mesa context), taps it now and then, drags a finger across it, and slides between two
// home-screen pages. At the end of every simulated hour it prints the live counts, the scene's
// first word that is not a finite float (if any), the resident memory and the time a step takes.
//
//   soak [--hours H] [--seed N] [--no-render]     (default: 24 hours, seed 1)
//
// With --no-render no GL context is made, so the resident memory is the library's and the C
// and C++ runtimes' alone.
//
// Exits with 1 when, at the end of an hour, no microbe is alive or a word of the scene is not
// finite.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "bridge/bridge.h"
#include "hosts/core/host_calls.h"
#include "hosts/core/options.h"
#include "hosts/core/view.h"
#include "simulation/world.h"
#include "support/headless_context.h"
#include "support/scenes.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr float kDt = 1.0f / kFramesPerSecond;
constexpr int kFramesPerHour = 3600 * kFramesPerSecond;
constexpr int kViewWidth = 1080, kViewHeight = 1920;

// Resident memory of the process, in megabytes.
double residentMegabytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0.0;
    }
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
        resident = 0;
    }
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The host's own choices, apart from lrand48, which is the library's.
class Host {
  public:
    explicit Host(unsigned seed) : random_(seed) {}

    void setPage(int page) {
        host::setScrollInfo(kPagesPerWorld * kViewWidth, kViewHeight, kViewWidth, kViewHeight,
                            -page * kViewWidth);
        page_ = page;
    }

    // The events of one frame, before its step: a tap about every 20 s, a drag about every
    // minute (a motion event a frame for half a second), a page change about every 5 minutes.
    void events() {
        if (chance(20 * kFramesPerSecond)) {
            host::touch(surfaceX(), surfaceY());
        }
        if (dragFrames_ == 0 && chance(60 * kFramesPerSecond)) {
            dragFrames_ = kFramesPerSecond / 2;
            dragX_ = surfaceX();
            dragY_ = surfaceY();
        }
        if (dragFrames_ > 0) {
            --dragFrames_;
            dragX_ += 12.0f;
            dragY_ -= 7.0f;
            host::motion(dragX_, dragY_);
        }
        if (chance(300 * kFramesPerSecond)) {
            setPage((page_ + 1) % kPagesPerWorld);
        }
    }

  private:
    bool chance(int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(random_) == 1; }
    // A point on the surface; x as the scene x of the page shown, as a service passes it.
    float surfaceX() {
        return sceneXFromSurface(std::uniform_real_distribution<float>(0.0f, kViewWidth)(random_),
                                 -page_ * kViewWidth);
    }
    float surfaceY() { return std::uniform_real_distribution<float>(0.0f, kViewHeight)(random_); }

    std::minstd_rand random_;
    int page_ = 0;
    int dragFrames_ = 0;
    float dragX_ = 0.0f, dragY_ = 0.0f;
};

}  // namespace

// The longest soak: a year of simulated hours.
constexpr long kMaxHours = 24 * 365;

int main(int argc, char** argv) {
    long hours = 24;
    long seed = 1;
    bool render = true;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-render") {
            render = false;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : "";
        const char* expected = option == "--hours"  ? "whole hours from 1 to 8760"
                               : option == "--seed" ? "a whole number from 0 to 4294967295"
                                                    : nullptr;
        if (expected == nullptr || !(option == "--hours" ? parseInt(value, 1, kMaxHours, hours)
                                                         : parseInt(value, 0, UINT_MAX, seed))) {
            if (expected == nullptr) {
                std::fprintf(stderr, "soak: unknown option %s\n", quoted(option).c_str());
            } else {
                std::fprintf(stderr, "soak: %s: expected %s, got %s\n", option.c_str(), expected,
                             quoted(value).c_str());
            }
            std::fprintf(stderr, "usage: soak [--hours H] [--seed N] [--no-render]\n");
            return 2;
        }
    }

    srand48(seed);
    Host phone(static_cast<unsigned>(seed));
    phone.setPage(0);
    host::initScene();
    std::unique_ptr<HeadlessContext> context;
    if (render) {
        context = std::make_unique<HeadlessContext>(kViewWidth / 4, kViewHeight / 4);
        if (context->ok()) {
            host::initRenderer();
        } else {
            std::printf("no GL context (%s): the pond is not rendered\n", context->error().c_str());
            context.reset();
        }
    }

    std::printf("%4s %8s %5s %7s %7s %10s %7s %12s %12s\n", "hour", "microbes", "food", "dead",
                "touches", "non-finite", "RSS MB", "step mean us", "step max us");
    bool alive = true;
    for (int hour = 1; hour <= hours && alive; ++hour) {
        double total = 0.0, longest = 0.0;
        for (int frame = 0; frame < kFramesPerHour; ++frame) {
            phone.events();
            auto start = std::chrono::steady_clock::now();
            host::step(kDt);
            double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            total += us;
            longest = us > longest ? us : longest;
            if (context && frame % (60 * kFramesPerSecond) == 0) {
                host::render();
            }
        }
        const vtest::LiveCounts c = vtest::countLive(*scene, worldBounds.bottom, t);
        const int nonFinite = vtest::firstNonFinite(*scene);
        std::printf("%4d %8d %5d %7d %7d %10s %7.1f %12.1f %12.1f\n", hour, c.microbes, c.food,
                    c.deadMicrobes, c.touchPoints,
                    nonFinite < 0 ? "none" : ("word " + std::to_string(nonFinite)).c_str(),
                    residentMegabytes(), total / kFramesPerHour, longest);
        std::fflush(stdout);
        if (c.microbes == 0 || nonFinite >= 0) {
            std::printf("the pond %s after %d hours\n",
                        c.microbes == 0 ? "died" : "has a word that is not finite", hour);
            alive = false;
        }
    }
    host::clearScene();
    return alive ? 0 : 1;
}
