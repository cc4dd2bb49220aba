// The live hosts' view of the world: where a surface x lies in the world, the pages and their
// glide, and the view model the window and the web page share, checked through the calls it
// performs.
#include "hosts/core/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/core/host_calls.h"

namespace {

TEST(PreviewView, SceneXIsSurfaceXLessTheViewOffset) {
    struct Case {
        float surfaceX;
        int viewOffsetX;
        float sceneX;
    };
    const Case cases[] = {
        {100.0f, 0, 100.0f},   {100.0f, -540, 640.0f}, {0.0f, -1080, 1080.0f},
        {12.5f, 300, -287.5f}, {-3.0f, -1, -2.0f},     {539.75f, -540, 1079.75f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sceneXFromSurface(c.surfaceX, c.viewOffsetX), c.sceneX)
            << c.surfaceX << " at " << c.viewOffsetX;
    }
}

TEST(PreviewView, LastOffsetShowsTheWorldsRightEdge) {
    EXPECT_EQ(lastViewOffset(540, 1080), -540);
    EXPECT_EQ(lastViewOffset(300, 1000), -700);
    EXPECT_EQ(lastViewOffset(540, 540), 0);
    EXPECT_EQ(lastViewOffset(600, 500), 0) << "a surface wider than the world does not move";
}

TEST(PreviewView, PagesAreSurfaceWidthsWithinTheWorld) {
    struct Case {
        int target, pages, viewWidth, worldWidth;
        int offset;
    };
    const Case cases[] = {
        {0, 1, 540, 1080, -540},      // the next page
        {-540, -1, 540, 1080, 0},     // back
        {-540, 1, 540, 1080, -540},   // there is no third page
        {0, -1, 540, 1080, 0},        // nor one before the first
        {-300, 1, 540, 1620, -1080},  // from the page nearest a slide under way
        {-200, 1, 540, 1620, -540},  {0, 2, 500, 1600, -1000},  // two at once
        {0, 1, 400, 1000, -400},     // a world that is not a whole number of pages:
        {-400, 1, 400, 1000, -600},  // the last page shows its right edge
        {0, 1, 0, 1000, -1},         // no surface yet: a page of one pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageOffset(c.target, c.pages, c.viewWidth, c.worldWidth), c.offset)
            << c.pages << " pages from " << c.target << ", " << c.viewWidth << " of "
            << c.worldWidth;
    }
}

TEST(PreviewView, APageChangeGlidesAQuarterOfTheWayAFrame) {
    int offset = 0;
    std::vector<int> path;
    while (offset != -540 && path.size() < 100) {
        offset = glideStep(offset, -540);
        path.push_back(offset);
    }
    ASSERT_EQ(path.size(), 21u);
    EXPECT_EQ(path[0], -135);
    EXPECT_EQ(path[1], -236);
    // A gap of less than four pixels closes in one frame, on the target exactly.
    EXPECT_EQ(path[19], -537);
    EXPECT_EQ(path[20], -540);
    EXPECT_EQ(glideStep(-540, 0), -405);
    EXPECT_EQ(glideStep(-2, 0), 0);
    EXPECT_EQ(glideStep(7, 7), 7);
}

// The calls a view performs, as trace lines; no scene exists, so none of them draws.
class PreviewPagedView : public testing::Test {
  protected:
    void TearDown() override { host::clearScene(); }

    // The trace lines recorded since the last call.
    std::vector<std::string> performed() {
        std::vector<std::string> lines;
        size_t start = recorded_;
        const std::string& text = recorder_.text();
        for (size_t end = text.find('\n', start); end != std::string::npos;
             start = end + 1, end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
        }
        recorded_ = text.size();
        return lines;
    }

    TraceRecorder recorder_;
    size_t recorded_ = recorder_.text().size();  // past the header
};

TEST_F(PreviewPagedView, TheWorldIsPagesOfTheSurfaceUnlessFixed) {
    struct Case {
        PagedView view;
        int width, height;
        bool fitted;
        int worldWidth, worldHeight, offset, targetOffset;
    };
    PagedView onSecondPage;
    fitView(onSecondPage, 540, 960);
    onSecondPage.offset = onSecondPage.targetOffset = -540;
    PagedView fixed;
    fixed.worldWidth = 1000;
    fixed.worldHeight = 700;
    fixed.worldFixed = true;
    PagedView fixedOnItsEdge = fixed;
    fitView(fixedOnItsEdge, 400, 700);
    fixedOnItsEdge.offset = -600;
    fixedOnItsEdge.targetOffset = -300;
    const Case cases[] = {
        {PagedView(), 540, 960, true, 1080, 960, 0, 0},
        {onSecondPage, 600, 900, true, 1200, 900, -540, -540},   // wider pages: still in the world
        {onSecondPage, 540, 960, false, 1080, 960, -540, -540},  // the same size
        {onSecondPage, 0, 960, false, 1080, 960, -540, -540},    // no size
        {onSecondPage, 540, -1, false, 1080, 960, -540, -540},
        {fixed, 300, 200, true, 1000, 700, 0, 0},
        {fixedOnItsEdge, 800, 700, true, 1000, 700, -200, -200},  // clamped to the new edge
        {fixedOnItsEdge, 1200, 700, true, 1000, 700, 0, 0},       // wider than the world: no slide
    };
    for (const Case& c : cases) {
        PagedView view = c.view;
        EXPECT_EQ(fitView(view, c.width, c.height), c.fitted) << c.width << "x" << c.height;
        EXPECT_EQ(view.width, c.fitted ? c.width : c.view.width);
        EXPECT_EQ(view.height, c.fitted ? c.height : c.view.height);
        EXPECT_EQ(view.worldWidth, c.worldWidth) << c.width << "x" << c.height;
        EXPECT_EQ(view.worldHeight, c.worldHeight) << c.width << "x" << c.height;
        EXPECT_EQ(view.offset, c.offset) << c.width << "x" << c.height;
        EXPECT_EQ(view.targetOffset, c.targetOffset) << c.width << "x" << c.height;
    }
}

TEST_F(PreviewPagedView, AResizePassesTheSurfaceAndTheScrollInfo) {
    PagedView view;
    fitView(view, 540, 960);
    view.offset = view.targetOffset = -540;
    EXPECT_TRUE(resizeView(view, 300, 500, &recorder_));
    EXPECT_EQ(performed(),
              (std::vector<std::string>{"surface 300 500", "setScrollInfo 600 500 300 500 -300"}));
    EXPECT_FALSE(resizeView(view, 300, 500, &recorder_));
    EXPECT_FALSE(resizeView(view, 0, 0, &recorder_));
    EXPECT_TRUE(performed().empty());
}

TEST_F(PreviewPagedView, PageChangesGlideAFrameAtATimeAndPassEachOffset) {
    PagedView view;
    fitView(view, 540, 960);
    turnPages(view, 1);
    EXPECT_EQ(view.targetOffset, -540);
    EXPECT_EQ(view.offset, 0) << "the view glides there frame by frame";
    EXPECT_EQ(playFrame(view, 1.0 / 60.0, &recorder_), static_cast<float>(1.0 / 60.0));
    EXPECT_EQ(performed(), (std::vector<std::string>{"setScrollInfo 1080 960 540 960 -135",
                                                     "step 0.016666668", "render"}));
    while (view.offset != view.targetOffset) {
        playFrame(view, 0.0, &recorder_);
    }
    performed();
    playFrame(view, 0.0, &recorder_);
    EXPECT_EQ(performed(), (std::vector<std::string>{"step 0", "render"}))
        << "a view at rest passes nothing";

    turnPages(view, 1);
    EXPECT_EQ(view.targetOffset, -540) << "there is no third page";
    slideView(view, -2000);
    EXPECT_EQ(view.targetOffset, -540);
    slideView(view, 50);
    EXPECT_EQ(view.targetOffset, 0);
    slideView(view, -100);
    EXPECT_EQ(view.targetOffset, -100);
}

TEST_F(PreviewPagedView, AFrameStepsAtMostTheLongestStep) {
    EXPECT_EQ(kLongestStep, 0.1);
    struct Case {
        double elapsed;
        float dt;
    };
    const Case cases[] = {
        {0.02, 0.02f}, {0.1, 0.1f}, {0.5, 0.1f}, {3600.0, 0.1f}, {-0.25, 0.0f}, {0.0, 0.0f},
    };
    for (const Case& c : cases) {
        PagedView view;
        EXPECT_EQ(playFrame(view, c.elapsed, &recorder_), c.dt) << c.elapsed;
        EXPECT_EQ(performed(), (std::vector<std::string>{"step " + formatFloat(c.dt), "render"}))
            << c.elapsed;
    }
}

}  // namespace
