// The scripted runs: the warm-up that feeds a new pond, the calls of a script, and the plans
// made of them.
#include "hosts/core/script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hosts/core/plan.h"

namespace {

// The calls as trace lines, for comparing lists of calls readably.
std::vector<std::string> linesOf(const std::vector<HostCall>& calls) {
    std::vector<std::string> lines;
    for (const HostCall& c : calls) {
        lines.push_back(formatCall(c));
    }
    return lines;
}

// The lines of the calls that are not steps.
std::vector<std::string> withoutSteps(const std::vector<HostCall>& calls) {
    std::vector<std::string> lines;
    for (const HostCall& c : calls) {
        if (c.call != Call::step) {
            lines.push_back(formatCall(c));
        }
    }
    return lines;
}

int countSteps(const std::vector<HostCall>& calls) {
    int n = 0;
    for (const HostCall& c : calls) {
        n += c.call == Call::step;
    }
    return n;
}

TEST(PreviewWarmup, FeedsOnceASecondAtGoldenRatioSpots) {
    // A world of 1080 x 960 is fed once a second at 30 fps.
    std::vector<HostCall> calls;
    appendWarmup(calls, 1080, 960, 960, 30, 2.0);
    ASSERT_EQ(calls.size(), 62u);
    EXPECT_EQ(countSteps(calls), 60);
    // Spots worked by hand: x = round(1080 * frac(0.5 + 0.618034 i)),
    // y = round(960 * (0.15 + 0.7 * frac(0.7548777 i))).
    EXPECT_EQ(formatCall(calls[0]), "touch 540 144");
    EXPECT_EQ(formatCall(calls[31]), "touch 127 651");
    for (size_t i = 0; i < calls.size(); ++i) {
        if (i != 0 && i != 31) {
            EXPECT_EQ(formatCall(calls[i]), "step 0.033333335") << i;
        }
    }
}

TEST(PreviewWarmup, FeedsLargerWorldsMoreOften) {
    struct Case {
        int worldWidth, worldHeight, fps;
        double seconds;
        int steps, touches;
    };
    const Case cases[] = {
        {1080, 960, 30, 10.0, 300, 10},
        {2160, 1920, 30, 10.0, 300, 38},  // a touch every lround(7.5) = 8 steps
        {10000, 10000, 30, 1.0, 30, 30},  // huge: every step
        {20, 20, 30, 5.0, 150, 1},        // tiny: only the first
        {0, 0, 30, 5.0, 150, 1},          // no area: only the first
        {1080, 960, 60, 1.0, 60, 1},
        {1080, 960, 30, 0.0, 0, 0},
        {1080, 960, 1, 0.4, 0, 0},  // less than half a frame
    };
    for (const Case& c : cases) {
        std::vector<HostCall> calls;
        appendWarmup(calls, c.worldWidth, c.worldHeight, c.worldHeight, c.fps, c.seconds);
        EXPECT_EQ(countSteps(calls), c.steps) << c.worldWidth << "x" << c.worldHeight;
        EXPECT_EQ(static_cast<int>(calls.size()) - c.steps, c.touches)
            << c.worldWidth << "x" << c.worldHeight;
    }
}

TEST(PreviewWarmup, TouchesStayWithinTheWorldAndTheFedBand) {
    std::vector<HostCall> calls;
    appendWarmup(calls, 1000, 700, 800, 30, 150.0);
    int touches = 0;
    for (const HostCall& c : calls) {
        if (c.call == Call::touch) {
            ++touches;
            EXPECT_GE(c.floats[0], 0.0f);
            EXPECT_LE(c.floats[0], 1000.0f);
            // y in surface pixels: from 15 % to 85 % of the surface height.
            EXPECT_GE(c.floats[1], 120.0f);
            EXPECT_LE(c.floats[1], 680.0f);
        }
    }
    EXPECT_EQ(touches, 103);  // a touch every lround(30 * 1080 * 960 / 700000) = 44 steps
}

TEST(PreviewScript, StartMakesThePondOnTheFirstPageThenWarmsItUp) {
    // The warm-up's touch y is in surface pixels: 15 % of the surface's 50, not the world's 60.
    EXPECT_EQ(linesOf(startCalls(3, 100, 50, 400, 60, 10, 0.1)),
              (std::vector<std::string>{"seed 3", "surface 100 50", "setScrollInfo 400 60 100 50 0",
                                        "initScene", "initRenderer", "touch 200 8", "step 0.1"}));
}

// A small script: a surface of 96 x 160 over two pages, 1 s at 10 fps.
Script smallScript() {
    Script s{};
    s.width = 96;
    s.height = 160;
    s.worldWidth = 192;
    s.worldHeight = 160;
    s.fps = 10;
    s.seed = 7;
    s.warmup = 0.2;
    s.seconds = 1.0;
    s.swipe = false;
    return s;
}

TEST(PreviewScript, SetsUpWarmsUpThenStepsAndRendersEachFrame) {
    Script s = smallScript();
    s.touches = {{48.0f, 80.0f, 0.1}};
    s.motions = {{50.0f, 90.0f, 0.95}};
    const std::vector<HostCall> calls = scriptCalls(s);
    std::vector<std::string> expected = {
        "seed 7",    "surface 96 160", "setScrollInfo 192 160 96 160 0",
        "initScene", "initRenderer",   "touch 96 24",  // the warm-up's one touch
    };
    for (int frame = 0; frame < 10; ++frame) {
        if (frame == 1) {
            expected.push_back("touch 48 80");
        }
        if (frame == 9) {
            expected.push_back("motion 50 90");
        }
        expected.push_back("render");
    }
    expected.push_back("clearScene");
    EXPECT_EQ(withoutSteps(calls), expected);
    EXPECT_EQ(countSteps(calls), 2 + 10);
    EXPECT_EQ(formatCall(calls[6]), "step 0.1");
    EXPECT_EQ(countRenders(calls), 10);
}

TEST(PreviewScript, PointerXFollowsTheViewAcrossTheSwipe) {
    Script s = smallScript();
    s.swipe = true;
    // Mid-run the view rests on the second page, offset -96: the touch at surface x 48 lands at
    // scene x 144.
    s.touches = {{48.0f, 80.0f, 0.5}};
    const std::vector<std::string> lines = linesOf(scriptCalls(s));
    // Where the line is last, -1 when nowhere.
    const auto at = [&](const std::string& line) {
        for (size_t i = lines.size(); i-- > 0;) {
            if (lines[i] == line) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int page = at("setScrollInfo 192 160 96 160 -96");
    ASSERT_GE(page, 0);
    EXPECT_GT(at("touch 144 80"), page);
    EXPECT_EQ(at("touch 48 80"), -1);
    // Back on the first page by the end.
    EXPECT_GT(at("setScrollInfo 192 160 96 160 0"), page);
}

TEST(PreviewScript, ShotsDrawOnlyTheirFrames) {
    Script s = smallScript();
    s.shots = {0.5, 1.0, 2.0};  // the last frame is frame 9, also for times past the end
    const std::vector<HostCall> calls = scriptCalls(s);
    EXPECT_EQ(countRenders(calls), 2);
    int steps = 0;
    std::vector<int> renderedAfter;
    for (const HostCall& c : calls) {
        steps += c.call == Call::step;
        if (c.call == Call::render) {
            renderedAfter.push_back(steps);
        }
    }
    // Two warm-up steps, then frames 5 and 9.
    EXPECT_EQ(renderedAfter, (std::vector<int>{2 + 6, 2 + 10}));
}

TEST(PreviewScript, WithoutTouchesTheShowIsPlayed) {
    Options o;
    o.width = 100;
    o.height = 200;
    o.worldWidth = 300;
    o.worldHeight = 250;
    o.seconds = 2.0;
    o.fps = 20;
    const Script show = scriptFor(o);
    EXPECT_EQ(show.worldWidth, 300);
    EXPECT_EQ(show.worldHeight, 250);
    EXPECT_TRUE(show.swipe);
    ASSERT_EQ(show.touches.size(), 4u);
    EXPECT_EQ(show.touches[0].x, 50.0f);
    EXPECT_EQ(show.touches[0].y, 84.0f);
    EXPECT_DOUBLE_EQ(show.touches[0].at, 0.16);
    EXPECT_FALSE(show.motions.empty());

    o.touches = {{1.0f, 2.0f, 0.5}};
    const Script own = scriptFor(o);
    EXPECT_FALSE(own.swipe);
    EXPECT_TRUE(own.motions.empty());
    ASSERT_EQ(own.touches.size(), 1u);
    EXPECT_EQ(own.touches[0].x, 1.0f);

    // Another surface than the options' gets a world of two of its pages.
    const Script other = showScript(o, 40, 60, 1.0);
    EXPECT_EQ(other.worldWidth, 80);
    EXPECT_EQ(other.worldHeight, 60);
}

Options quickOptions() {
    Options o;
    o.warmup = 1.0;
    o.worldWidth = 1080;
    o.worldHeight = 960;
    return o;
}

// The surface calls of a plan as "WxH" texts.
std::vector<std::string> surfacesOf(const Plan& plan) {
    std::vector<std::string> sizes;
    for (const HostCall& c : plan.calls) {
        if (c.call == Call::surface) {
            sizes.push_back(std::to_string(c.ints[0]) + "x" + std::to_string(c.ints[1]));
        }
    }
    return sizes;
}

TEST(PreviewPlan, TheDefaultRunKeepsTheLastFrameAndAnAnimation) {
    const Plan plan = previewPlan(quickOptions());
    EXPECT_EQ(plan.label, "pond");
    EXPECT_EQ(countRenders(plan.calls), 240);
    ASSERT_EQ(plan.stills.size(), 1u);
    EXPECT_EQ(plan.stills[0].frame, 239);
    EXPECT_EQ(plan.stills[0].file, "pond.png");
    EXPECT_EQ(plan.animation, "pond.webp");
    EXPECT_EQ(surfacesOf(plan), std::vector<std::string>{"540x960"});
}

TEST(PreviewPlan, StoreAssetsComeInTheirListingSizes) {
    const std::vector<Plan> plans = storePlans(quickOptions());
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(surfacesOf(plans[0]), std::vector<std::string>{"1080x1920"});
    ASSERT_EQ(countRenders(plans[0].calls), 4);
    ASSERT_EQ(plans[0].stills.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plans[0].stills[i].frame, i);
        EXPECT_EQ(plans[0].stills[i].file, "screenshot-" + std::to_string(i + 1) + ".png");
    }
    EXPECT_TRUE(plans[0].animation.empty());
    EXPECT_EQ(surfacesOf(plans[1]), std::vector<std::string>{"1024x500"});
    EXPECT_EQ(countRenders(plans[1].calls), 1);
    EXPECT_EQ(plans[1].stills[0].file, "feature-graphic.png");
    EXPECT_EQ(surfacesOf(plans[2]), std::vector<std::string>{"540x960"});
    EXPECT_EQ(countRenders(plans[2].calls), 180) << "6 s at 30 fps";
    EXPECT_TRUE(plans[2].stills.empty());
    EXPECT_EQ(plans[2].animation, "animation.webp");

    Options o = quickOptions();
    o.seconds = 2.0;
    o.secondsGiven = true;
    EXPECT_EQ(countRenders(storePlans(o)[2].calls), 60) << "--seconds sets the animation's length";
}

TEST(PreviewPlan, EachModeHasItsHeadlessRuns) {
    Options o = quickOptions();
    ASSERT_EQ(headlessPlans(o).size(), 1u);
    EXPECT_EQ(headlessPlans(o)[0].label, "pond");
    o.window = true;
    EXPECT_TRUE(headlessPlans(o).empty());
    o.window = false;
    o.store = "store";
    EXPECT_EQ(headlessPlans(o).size(), 3u);
}

TEST(PreviewPlan, AReplayKeepsTheLastFrameOfItsTrace) {
    Plan plan;
    std::string error;
    std::istringstream trace("vantoquell-trace 1\nsurface 8 8\nrender\nstep 0.5\nrender\n");
    ASSERT_TRUE(replayPlanOf("t.txt", trace, plan, error)) << error;
    EXPECT_EQ(plan.label, "replay");
    EXPECT_EQ(plan.calls.size(), 4u);
    ASSERT_EQ(plan.stills.size(), 1u);
    EXPECT_EQ(plan.stills[0].frame, 1);
    EXPECT_EQ(plan.stills[0].file, "pond.png");
    EXPECT_EQ(plan.animation, "pond.webp");

    // A trace of n renderers and one frame.
    const auto renderers = [](int n) {
        std::string text = "vantoquell-trace 1\nsurface 8 8\n";
        for (int i = 0; i < n; ++i) {
            text += "initRenderer\n";
        }
        return text + "render\n";
    };
    std::istringstream most(renderers(kMaxRenderers));
    EXPECT_TRUE(replayPlanOf("t.txt", most, plan, error)) << error;

    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "t.txt:1: not a trace: it is empty"},
        {"vantoquell-trace 1\nstep x\n", "t.txt:2: step argument is not a finite number: 'x'"},
        {"vantoquell-trace 1\nsurface 8 8\nstep 1\n", "t.txt: the trace renders no frame"},
        {renderers(kMaxRenderers + 1),
         "t.txt: the trace calls initRenderer 65 times, more than the 64 a trace may"},
    };
    for (const Case& c : cases) {
        std::istringstream bad(c.text);
        EXPECT_FALSE(replayPlanOf("t.txt", bad, plan, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(PreviewFrameTimes, FollowTheStepsAndCutAFrameTooLongForTheFormat) {
    FrameTimes times;
    // The steps before the first frame, the warm-up's, do not count.
    EXPECT_EQ(times.add(150.0), 0);
    // Frames of 1/30 s last 33 or 34 ms, as the host's clock goes.
    EXPECT_EQ(times.add(1.0 / 30.0), 33);
    EXPECT_EQ(times.add(1.0 / 30.0), 67);
    EXPECT_EQ(times.add(1.0 / 30.0), 100);
    // No step between two renders: a millisecond apart.
    EXPECT_EQ(times.add(0.0), 101);
    EXPECT_EQ(times.add(0.099), 200);
    EXPECT_EQ(times.endMs(), 299);
    // The longest frame the format holds, then one a millisecond longer, which is cut, and the
    // frames after it keep their own lengths.
    const double longest = kMaxFrameMs / 1000.0;
    EXPECT_EQ(times.add(longest), 200 + kMaxFrameMs);
    EXPECT_EQ(times.add(longest + 0.001), 200 + 2LL * kMaxFrameMs);
    EXPECT_EQ(times.add(0.5), 700 + 2LL * kMaxFrameMs);
    EXPECT_EQ(times.endMs(), 1200 + 2LL * kMaxFrameMs);
    // A step as long as a float allows is one frame of the longest length, and so is any step
    // of 1e15 s or more: the frames after it last as long as their own steps.
    EXPECT_EQ(times.add(3e38), 700 + 3LL * kMaxFrameMs);
    EXPECT_EQ(times.add(1e15), 700 + 4LL * kMaxFrameMs);
    EXPECT_EQ(times.add(1.0 / 30.0), 733 + 4LL * kMaxFrameMs);
    EXPECT_EQ(times.add(1.0 / 30.0), 767 + 4LL * kMaxFrameMs);
    EXPECT_EQ(times.endMs(), 801 + 4LL * kMaxFrameMs);
    // A step back in time is a frame of 1 ms.
    EXPECT_EQ(times.add(-5.0), 768 + 4LL * kMaxFrameMs);
}

// A plan of renders on a surface of the given size, a step of seconds before each but the first;
// with first, a step of that length before the second.
Plan rendersOf(int renders, int width, int height, double seconds = 0.1, double first = 0.0) {
    Plan plan;
    plan.label = "test";
    plan.animation = "pond.webp";
    plan.calls = {surfaceCall(width, height)};
    for (int i = 0; i < renders; ++i) {
        if (i > 0) {
            plan.calls.push_back(
                stepCall(static_cast<float>(i == 1 && first > 0 ? first : seconds)));
        }
        plan.calls.push_back(plainCall(Call::render));
    }
    return plan;
}

// A plan whose surface changes from W x 1 to 1 x W and back before each render: every frame is
// encoded on a canvas of W x W.
Plan turningRendersOf(int renders, int side) {
    Plan plan = rendersOf(0, 1, 1);
    for (int i = 0; i < renders; ++i) {
        plan.calls.push_back(i % 2 == 0 ? surfaceCall(side, 1) : surfaceCall(1, side));
        plan.calls.push_back(plainCall(Call::render));
    }
    return plan;
}

// The plan with its frames kept as stills, not as an animation.
Plan stillsOnly(Plan plan) {
    plan.animation.clear();
    return plan;
}

TEST(PreviewBudget, RefusesARunPastEachLimitAndNamesIt) {
    struct Case {
        std::vector<Plan> plans;
        const char* error;  // empty: within the limits
    };
    const double longest = kMaxFrameMs / 1000.0;
    const Case cases[] = {
        {{rendersOf(kMaxFrames, 1, 1)}, ""},
        {{rendersOf(kMaxFrames / 2, 1, 1), rendersOf(kMaxFrames / 2 + 1, 1, 1)},
         "the run would render 100001 frames, more than the 100000 a run may render"},
        // 2^32 pixels: 256 frames of 4096 x 4096.
        {{rendersOf(256, 4096, 4096)}, ""},
        {{rendersOf(256, 4096, 4096), rendersOf(1, 1, 1)},
         "the run would render 4294967297 pixels (frames x surface, or the animation's canvas), "
         "more than the 4294967296 (2^32) a run may render"},
        // An animation's frames count the whole canvas, 4096 x 4096 for frames of 4096 x 1 and
        // 1 x 4096; frames kept as stills alone count their own surfaces.
        {{turningRendersOf(256, 4096)}, ""},
        {{turningRendersOf(257, 4096)},
         "the run would render 4311744512 pixels (frames x surface, or the animation's canvas), "
         "more than the 4294967296 (2^32) a run may render"},
        {{stillsOnly(turningRendersOf(kMaxFrames, 4096))}, ""},
        // 128 frames of the longest length: 2^31 - 128 ms.
        {{rendersOf(128, 1, 1, longest)}, ""},
        {{rendersOf(129, 1, 1, longest)},
         "the test animation would last 601 hours, longer than the 596 hours (2^31 - 1 ms) an "
         "animation may last"},
        // After a step of 1e18 s, cut to 4 h 40 min, frames last as long as their own steps.
        {{rendersOf(129, 1, 1, 0.1, 1e18)}, ""},
        {{rendersOf(kMaxFrames, 1, 1, 1.0 / 30.0, 1e15)}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(checkBudget(c.plans, error), std::string(c.error).empty()) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
