// Rendering through the host's calls: render needs both a renderer and a scene, and a new
// renderer leaves the old one's GL objects alone.
#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "bridge/bridge.h"
#include "hosts/core/host_calls.h"
#include "render/renderer.h"
#include "support/calls.h"
#include "support/context_and_log_test.h"
#include "support/platform_recorder.h"
#include "tests/bridge/bridge_support.h"

namespace {

using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using vtest::countCalls;

class BridgeRenderTest : public ContextAndLogTest {
  protected:
    void SetUp() override {
        ContextAndLogTest::SetUp();
        host::setScrollInfo(640, 240, kWidth, kHeight, 0);
    }
    // Nothing in the bridge destroys the renderer without making a new one.
    void TearDown() override {
        host::clearScene();
        delete renderer;
        renderer = nullptr;
    }
};

TEST_F(BridgeRenderTest, RenderWithoutARendererOrASceneMakesNoGlCall) {
    host::initScene();
    {
        PlatformRecorder gl;
        host::render();
        EXPECT_THAT(gl.calls(), IsEmpty());
    }
    host::initRenderer();
    host::clearScene();
    {
        PlatformRecorder gl;
        host::render();
        EXPECT_THAT(gl.calls(), IsEmpty());
    }
    EXPECT_THAT(log.lines(), IsEmpty());
}

// With both, render draws the current scene: one frame, its four arrays pointed into it.
TEST_F(BridgeRenderTest, RenderDrawsTheCurrentScene) {
    host::initScene();
    host::initRenderer();
    host::step(0.016f);
    PlatformRecorder gl(scene, sizeof(Scene));
    host::render();
    ASSERT_FALSE(gl.calls().empty());
    EXPECT_EQ(gl.calls()[0], "glViewport(0, 0, 320, 240)");
    EXPECT_EQ(countCalls(gl.calls(), "glDrawArrays(GL_POINTS, 0, "), 4);
    EXPECT_EQ(countCalls(gl.calls(), "glVertexAttribPointer("), 6);
    for (const std::string& call : gl.calls()) {
        if (call.rfind("glVertexAttribPointer", 0) == 0) {
            EXPECT_THAT(call, ::testing::HasSubstr(", scene+"));
        }
    }
    EXPECT_THAT(log.lines(), IsEmpty());
}

// The renderer draws whatever the scroll info and the steps made of the pond: viewports of any
// size, vertex data that is huge, infinite or NaN. What GL refuses it reports as errors, which
// are the only log lines, and with sound scroll info again the next frame is clean.
TEST_F(BridgeRenderTest, DrawsThroughAnyScrollInfoAndStep) {
    host::initRenderer();
    int frames = 0;
    PlatformRecorder all;
    for (const ScrollInfo& g : vtest::kBadScrollInfos) {
        host::setScrollInfo(g.worldWidth, g.worldHeight, g.viewWidth, g.viewHeight, g.viewOffsetX);
        host::initScene();
        host::render();  // before any step: the view transform of the last scene
        vtest::crowdScene();
        for (float dt : {1.0f / 60.0f, 1e6f, -1e30f, FLT_MAX, NAN, 1.0f / 60.0f}) {
            host::step(dt);
            host::render();
        }
        frames += 7;
    }
    EXPECT_EQ(countCalls(all.calls(), "glDrawArrays(GL_POINTS, 0, "), 4 * frames);
    EXPECT_THAT(log.lines(), Not(IsEmpty())) << "a negative viewport is an error";
    for (const LogLine& line : log.lines()) {
        EXPECT_THAT(line.text, StartsWith("after gl"));
    }
    host::setScrollInfo(640, 240, kWidth, kHeight, 0);
    host::initScene();
    host::step(1.0f / 60.0f);
    log.clear();
    PlatformRecorder gl;
    host::render();
    EXPECT_EQ(countCalls(gl.calls(), "glDrawArrays(GL_POINTS, 0, "), 4);
    EXPECT_THAT(log.lines(), IsEmpty());
}

// A second initRenderer builds four new programs and deletes nothing: the old programs stay
// valid in the context.
TEST_F(BridgeRenderTest, ANewRendererLeavesTheOldProgramsAlive) {
    host::initRenderer();
    const GLuint old[] = {renderer->microbeLayer.program, renderer->foodLayer.program,
                          renderer->deadMicrobeLayer.program, renderer->decorationLayer.program};
    PlatformRecorder gl;
    host::initRenderer();
    EXPECT_EQ(countCalls(gl.calls(), "glCreateProgram"), 4);
    EXPECT_EQ(countCalls(gl.calls(), "glDelete"), 0);
    for (GLuint program : old) {
        EXPECT_EQ(glIsProgram(program), GL_TRUE);
        EXPECT_NE(program, renderer->microbeLayer.program);
    }
}

}  // namespace
