// The renderer's GL calls, recorded on their way to Mesa: what construction builds, what one
// frame calls in which order and with which arguments, what is skipped, and the state a frame
// leaves behind.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "render/log_texts.h"
#include "render/renderer.h"
#include "render/shaders.h"
#include "simulation/clock.h"
#include "simulation/world.h"
#include "support/context_and_log_test.h"
#include "support/platform_recorder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Calls = std::vector<std::string>;

std::string str(GLint value) {
    return std::to_string(value);
}

// One layer as the frame must draw it: the scene array's byte offset in the block, the record
// stride, the point count and the attributes in the order they are enabled.
struct Attr {
    const char* name;
    int components;
    const char* normalized;
    int offset;
};
struct Layer {
    GLuint program;
    int arrayOffset;
    int stride;
    int points;
    std::vector<Attr> attribs;
};

// The four layers in draw order.
std::vector<Layer> drawOrder(const Renderer& r) {
    return {
        {r.decorationLayer.program, 24080, 12, 60, {{"pos", 3, "GL_FALSE", 0}}},
        {r.deadMicrobeLayer.program, 22800, 16, 80, {{"aPosition", 4, "GL_FALSE", 0}}},
        {r.foodLayer.program, 15600, 12, 600, {{"aPosition", 3, "GL_FALSE", 0}}},
        {r.microbeLayer.program,
         0,
         52,
         300,
         {{"aPosition", 3, "GL_FALSE", 0},
          {"aColor", 3, "GL_TRUE", 24},
          {"miscInfo", 3, "GL_FALSE", 12}}},
    };
}

// The calls of one frame; the locations are asked of GL here, so call it before recording.
Calls expectedFrame(const std::vector<Layer>& layers) {
    Calls calls = {
        "glViewport(0, 0, " + str(scrollInfo.viewWidth) + ", " + str(scrollInfo.viewHeight) + ")",
        "glClearColor(0, 0, 0, 1)", "glClear(GL_COLOR_BUFFER_BIT)", "glEnable(GL_BLEND)",
        "glBlendFunc(GL_SRC_ALPHA, GL_ONE)"};
    for (const Layer& layer : layers) {
        if (layer.program == 0) {
            continue;
        }
        const GLuint program = layer.program;
        const std::string p = std::to_string(program);
        const std::string trans = str(glGetUniformLocation(program, "uTrans"));
        const std::string time = str(glGetUniformLocation(program, "time"));
        calls.push_back("glUseProgram(" + p + ")");
        calls.push_back("glGetError() = GL_NO_ERROR");
        calls.push_back("glGetUniformLocation(" + p + ", \"uTrans\") = " + trans);
        calls.push_back("glUniform4f(" + trans + ", " + glFloat(viewTransform.scaleX) + ", " +
                        glFloat(viewTransform.scaleY) + ", " + glFloat(viewTransform.offsetX) +
                        ", " + glFloat(viewTransform.offsetY) + ")");
        calls.push_back("glGetUniformLocation(" + p + ", \"time\") = " + time);
        calls.push_back("glUniform1f(" + time + ", " + glFloat(t) + ")");
        for (const Attr& a : layer.attribs) {
            const std::string location = str(glGetAttribLocation(program, a.name));
            calls.push_back("glGetAttribLocation(" + p + ", \"" + a.name + "\") = " + location);
            calls.push_back("glVertexAttribPointer(" + location + ", " + str(a.components) +
                            ", GL_FLOAT, " + a.normalized + ", " + str(layer.stride) + ", scene+" +
                            str(layer.arrayOffset + a.offset) + ")");
            calls.push_back("glEnableVertexAttribArray(" + location + ")");
        }
        calls.push_back("glDrawArrays(GL_POINTS, 0, " + str(layer.points) + ")");
        calls.push_back("glGetError() = GL_NO_ERROR");
        for (const Attr& a : layer.attribs) {
            const std::string location = str(glGetAttribLocation(program, a.name));
            calls.push_back("glGetAttribLocation(" + p + ", \"" + a.name + "\") = " + location);
            calls.push_back("glDisableVertexAttribArray(" + location + ")");
        }
    }
    return calls;
}

class RendererCallsTest : public ContextAndLogTest {
  protected:
    void SetUp() override {
        ContextAndLogTest::SetUp();
        // The viewport and the transform deliberately disagree: the viewport follows
        // scrollInfo at once, uTrans only the transform that the last step left.
        scrollInfo = {1440, 800, 120, 90, 30};
        viewTransform = {0.5f, 0.25f, -0.75f, -1.0f};
        t = 12.375f;
    }

    void nameSources(PlatformRecorder& gl) {
        for (const shaders::Program& p : shaders::kPrograms) {
            gl.nameText(p.vertex, std::string(p.name) + "_vert");
            gl.nameText(p.fragment, std::string(p.name) + "_frag");
        }
    }

    // A frame of the zero scene, recorded.
    Calls recordFrame(Renderer& renderer) {
        PlatformRecorder gl(scene.get(), sizeof(Scene));
        renderer.draw(*scene);
        return gl.calls();
    }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

// The four programs are built in member order, each from its two sources: two compiles, then
// the link, and no other call; nothing is logged.
TEST_F(RendererCallsTest, ConstructionBuildsTheFourProgramsInMemberOrder) {
    PlatformRecorder gl;
    nameSources(gl);
    Renderer renderer;
    const Calls calls = gl.calls();

    const struct {
        const char* name;
        GLuint program;
    } built[] = {{"Microbe", renderer.microbeLayer.program},
                 {"Food", renderer.foodLayer.program},
                 {"DeadMicrobe", renderer.deadMicrobeLayer.program},
                 {"Decoration", renderer.decorationLayer.program}};
    ASSERT_EQ(calls.size(), 4u * 13u) << ::testing::PrintToString(calls);
    Calls expected;
    for (int i = 0; i < 4; ++i) {
        const std::string name = built[i].name, p = std::to_string(built[i].program);
        ASSERT_NE(built[i].program, 0u) << name;
        // The shader handles are GL's; take them from the recorded results.
        const std::string& vCall = calls[static_cast<std::size_t>(13 * i)];
        const std::string& fCall = calls[static_cast<std::size_t>(13 * i + 4)];
        const std::string v = vCall.substr(vCall.rfind(' ') + 1);
        const std::string f = fCall.substr(fCall.rfind(' ') + 1);
        Calls program = {"glCreateShader(GL_VERTEX_SHADER) = " + v,
                         "glShaderSource(" + v + ", 1, {" + name + "_vert}, null)",
                         "glCompileShader(" + v + ")",
                         "glGetShaderiv(" + v + ", GL_COMPILE_STATUS) = 1",
                         "glCreateShader(GL_FRAGMENT_SHADER) = " + f,
                         "glShaderSource(" + f + ", 1, {" + name + "_frag}, null)",
                         "glCompileShader(" + f + ")",
                         "glGetShaderiv(" + f + ", GL_COMPILE_STATUS) = 1",
                         "glCreateProgram() = " + p,
                         "glAttachShader(" + p + ", " + v + ")",
                         "glAttachShader(" + p + ", " + f + ")",
                         "glLinkProgram(" + p + ")",
                         "glGetProgramiv(" + p + ", GL_LINK_STATUS) = 1"};
        expected.insert(expected.end(), program.begin(), program.end());
    }
    EXPECT_THAT(calls, ElementsAreArray(expected));
    EXPECT_THAT(log.lines(), IsEmpty());
}

// Deleting a renderer makes no GL call: its programs live on in the context.
TEST_F(RendererCallsTest, DestructionMakesNoGlCall) {
    Renderer* renderer = new Renderer();
    const GLuint programs[] = {renderer->microbeLayer.program, renderer->foodLayer.program,
                               renderer->deadMicrobeLayer.program,
                               renderer->decorationLayer.program};
    {
        PlatformRecorder gl;
        delete renderer;
        EXPECT_THAT(gl.calls(), IsEmpty());
    }
    for (GLuint program : programs) {
        EXPECT_EQ(glIsProgram(program), GL_TRUE);
    }
}

// A whole frame: the fixed state, then per layer in draw order the program, its error check,
// the uniforms, each attribute pointed into the scene array, the draw over every slot, the
// second check and each attribute disabled again.
TEST_F(RendererCallsTest, AFrameMakesTheCallsInOrder) {
    Renderer renderer;
    const Calls expected = expectedFrame(drawOrder(renderer));
    const Calls calls = recordFrame(renderer);
    EXPECT_THAT(calls, ElementsAreArray(expected));
    EXPECT_THAT(log.lines(), IsEmpty());
}

// A layer whose program is 0 makes no call at all, frame after frame; the others draw as
// usual, and with no program at all only the fixed state is set.
TEST_F(RendererCallsTest, ALayerWithoutAProgramIsSkippedWithoutAWord) {
    for (int skipped = 0; skipped < 5; ++skipped) {
        SCOPED_TRACE(skipped);
        Renderer renderer;
        GLuint* programs[] = {&renderer.decorationLayer.program, &renderer.deadMicrobeLayer.program,
                              &renderer.foodLayer.program, &renderer.microbeLayer.program};
        if (skipped < 4) {
            *programs[skipped] = 0;
        } else {
            for (GLuint* program : programs) {
                *program = 0;
            }
        }
        const Calls expected = expectedFrame(drawOrder(renderer));
        EXPECT_THAT(recordFrame(renderer), ElementsAreArray(expected));
        EXPECT_THAT(recordFrame(renderer), ElementsAreArray(expected));
        EXPECT_THAT(log.lines(), IsEmpty());
    }
}

// After a frame blending stays on, the last layer that drew keeps its program current, and no
// vertex attribute array is left enabled.
TEST_F(RendererCallsTest, AFrameLeavesBlendingOnAndNoAttributeArrayEnabled) {
    GLint maxAttribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    for (bool withMicrobes : {true, false}) {
        SCOPED_TRACE(withMicrobes);
        Renderer renderer;
        if (!withMicrobes) {
            renderer.microbeLayer.program = 0;
        }
        glDisable(GL_BLEND);
        renderer.draw(*scene);

        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current),
                  withMicrobes ? renderer.microbeLayer.program : renderer.foodLayer.program);
        for (GLint i = 0; i < maxAttribs; ++i) {
            GLint enabled = 1;
            glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(enabled, GL_FALSE) << "attribute " << i;
        }
    }
}

// GL errors are read after each layer's glUseProgram and glDrawArrays only: an error pending
// from before the frame is reported by the first layer's first check.
TEST_F(RendererCallsTest, AnErrorFromBeforeTheFrameIsReportedAfterTheFirstUseProgram) {
    Renderer renderer;
    renderer.decorationLayer.program = 0;
    glEnable(0x1234);
    renderer.draw(*scene);
    EXPECT_THAT(log.lines(), ElementsAre(errorLine(kGlErrorLog, "glUseProgram", 0x500u)));
}

// Drawing the decorations with a program that lacks their attribute "pos": its location -1 makes
// the pointer and enable calls fail, reported after glDrawArrays; the disable in unbind fails too,
// reported by the next layer's glUseProgram check.
TEST_F(RendererCallsTest, AnErrorInBindOrUnbindIsReportedAtTheNextCheck) {
    Renderer renderer;
    renderer.decorationLayer.program = renderer.foodLayer.program;
    renderer.draw(*scene);
    EXPECT_THAT(log.lines(), ElementsAre(errorLine(kGlErrorLog, "glDrawArrays", 0x501u),
                                         errorLine(kGlErrorLog, "glUseProgram", 0x501u)));
}

}  // namespace
