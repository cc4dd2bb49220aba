// Rendering through the host's calls: render needs both a renderer and a scene, and a new
// renderer leaves the old one's GL objects alone.
#include <gmock/gmock.h>

#include <string>

#include "bridge/bridge.h"
#include "render/renderer.h"
#include "support/calls.h"
#include "support/host_calls.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/gl_test.h"

namespace {

using ::testing::IsEmpty;
using vtest::countCalls;

class BridgeRenderTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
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
        GlRecorder gl;
        host::render();
        EXPECT_THAT(gl.calls(), IsEmpty());
    }
    host::initRenderer();
    host::clearScene();
    {
        GlRecorder gl;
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
    GlRecorder gl(scene, sizeof(Scene));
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

// A second initRenderer builds four new programs and deletes nothing: the old programs stay
// valid in the context.
TEST_F(BridgeRenderTest, ANewRendererLeavesTheOldProgramsAlive) {
    host::initRenderer();
    const GLuint old[] = {renderer->microbeLayer.program, renderer->foodLayer.program,
                          renderer->deadMicrobeLayer.program, renderer->decorationLayer.program};
    GlRecorder gl;
    host::initRenderer();
    EXPECT_EQ(countCalls(gl.calls(), "glCreateProgram"), 4);
    EXPECT_EQ(countCalls(gl.calls(), "glDelete"), 0);
    for (GLuint program : old) {
        EXPECT_EQ(glIsProgram(program), GL_TRUE);
        EXPECT_NE(program, renderer->microbeLayer.program);
    }
}

}  // namespace
