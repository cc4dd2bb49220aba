// Building programs on Mesa, and the log lines of every failure, against Mesa's own info logs.
#include <EGL/egl.h>
#include <android/log.h>
#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "render/log_texts.h"
#include "render/program.h"
#include "support/calls.h"
#include "support/context_and_log_test.h"
#include "support/platform_recorder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using vtest::countCalls;

const char* const kVertex =
    "precision mediump float;\n"
    "attribute vec4 aPosition;\n"
    "void main() { gl_Position = aPosition; }\n";
const char* const kFragment =
    "precision mediump float;\n"
    "void main() { gl_FragColor = vec4(1.0); }\n";
const char* const kBrokenVertex =
    "precision mediump float;\n"
    "void main() { gl_Position = undefinedThing; }\n";
const char* const kBrokenFragment =
    "precision mediump float;\n"
    "void main() { gl_FragColor = 1; }\n";
// Compiles, but reads a varying that kVertex does not write: the pair does not link.
const char* const kUnmatchedFragment =
    "precision mediump float;\n"
    "varying vec4 vNeverWritten;\n"
    "void main() { gl_FragColor = vNeverWritten; }\n";

// Mesa's info log for a source compiled on its own, outside the library.
std::string mesaShaderLog(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    std::vector<char> log(1 << 16);
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    return log.data();
}

// Mesa's info log for a link of the sources that compile (a null source is left out).
std::string mesaLinkLog(const char* vertexSource, const char* fragmentSource) {
    GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertexSource},
                                std::pair{GL_FRAGMENT_SHADER, fragmentSource}}) {
        if (source != nullptr) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
    }
    glLinkProgram(program);
    std::vector<char> log(1 << 16);
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    return log.data();
}

// The handles that the recorded calls returned from the named creation function.
std::vector<GLuint> created(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<GLuint> handles;
    for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0) {
            handles.push_back(static_cast<GLuint>(std::stoul(call.substr(call.rfind('=') + 1))));
        }
    }
    return handles;
}

class ProgramTest : public ContextAndLogTest {};

// The four kinds of line, word for word: the formats that the library and these tests share.
TEST(LogTexts, AreTheLibrarysFourLines) {
    EXPECT_EQ(errorLine(kCompileFailedLog, "vertex", "Microbe", "0:3(2): error"),
              (LogLine{ANDROID_LOG_ERROR, "vantoquell",
                       "Error compilering vertex shader Microbe:\n0:3(2): error"}));
    EXPECT_EQ(errorLine(kLinkFailedLog, "Food"),
              (LogLine{ANDROID_LOG_ERROR, "vantoquell", "linking program Food failed"}));
    EXPECT_EQ(errorLine(kLinkInfoLog, "error: no main"),
              (LogLine{ANDROID_LOG_ERROR, "vantoquell", "Error linking program:error: no main"}));
    EXPECT_EQ(errorLine(kGlErrorLog, "glDrawArrays", 0x501u),
              (LogLine{ANDROID_LOG_ERROR, "vantoquell", "after glDrawArrays() glError (0x501)"}));
}

TEST_F(ProgramTest, BuildsAProgramSilentlyWithTheCallsInOrder) {
    PlatformRecorder gl;
    gl.nameText(kVertex, "kVertex");
    gl.nameText(kFragment, "kFragment");
    GLuint program = createProgram("Good", kVertex, kFragment);

    ASSERT_NE(program, 0u);
    std::vector<GLuint> shaders = created(gl.calls(), "glCreateShader");
    ASSERT_EQ(shaders.size(), 2u);
    const std::string v = std::to_string(shaders[0]), f = std::to_string(shaders[1]),
                      p = std::to_string(program);
    EXPECT_THAT(
        gl.calls(),
        ElementsAre("glCreateShader(GL_VERTEX_SHADER) = " + v,
                    "glShaderSource(" + v + ", 1, {kVertex}, null)", "glCompileShader(" + v + ")",
                    "glGetShaderiv(" + v + ", GL_COMPILE_STATUS) = 1",
                    "glCreateShader(GL_FRAGMENT_SHADER) = " + f,
                    "glShaderSource(" + f + ", 1, {kFragment}, null)", "glCompileShader(" + f + ")",
                    "glGetShaderiv(" + f + ", GL_COMPILE_STATUS) = 1", "glCreateProgram() = " + p,
                    "glAttachShader(" + p + ", " + v + ")", "glAttachShader(" + p + ", " + f + ")",
                    "glLinkProgram(" + p + ")", "glGetProgramiv(" + p + ", GL_LINK_STATUS) = 1"));
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct FailureCase {
    const char* label;
    const char* vertex;
    const char* fragment;
    bool vertexCompiles;
    bool fragmentCompiles;
};

// By its label: GoogleTest would otherwise print the case's bytes, padding included.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

class BuildFailureTest : public ContextAndLogTest,
                         public ::testing::WithParamInterface<FailureCase> {};

// Each failure logs Mesa's compile logs, vertex first, then the link failure with Mesa's link
// log; the result is 0, the failed shaders and the program are deleted, the good ones kept.
TEST_P(BuildFailureTest, LogsMesasInfoLogsAndReturnsZero) {
    const FailureCase& c = GetParam();
    std::vector<LogLine> expected;
    if (!c.vertexCompiles) {
        std::string mesa = mesaShaderLog(GL_VERTEX_SHADER, c.vertex);
        ASSERT_THAT(mesa, Not(IsEmpty()));
        expected.push_back(errorLine(kCompileFailedLog, "vertex", c.label, mesa.c_str()));
    }
    if (!c.fragmentCompiles) {
        std::string mesa = mesaShaderLog(GL_FRAGMENT_SHADER, c.fragment);
        ASSERT_THAT(mesa, Not(IsEmpty()));
        expected.push_back(errorLine(kCompileFailedLog, "fragment", c.label, mesa.c_str()));
    }
    expected.push_back(errorLine(kLinkFailedLog, c.label));
    std::string linkLog = mesaLinkLog(c.vertexCompiles ? c.vertex : nullptr,
                                      c.fragmentCompiles ? c.fragment : nullptr);
    ASSERT_THAT(linkLog, Not(IsEmpty()));
    expected.push_back(errorLine(kLinkInfoLog, linkLog.c_str()));

    PlatformRecorder gl;
    EXPECT_EQ(createProgram(c.label, c.vertex, c.fragment), 0u);

    EXPECT_THAT(log.lines(), ElementsAreArray(expected));
    std::vector<GLuint> shaders = created(gl.calls(), "glCreateShader");
    std::vector<GLuint> programs = created(gl.calls(), "glCreateProgram");
    ASSERT_EQ(shaders.size(), 2u);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(glIsShader(shaders[0]) == GL_TRUE, c.vertexCompiles);
    EXPECT_EQ(glIsShader(shaders[1]) == GL_TRUE, c.fragmentCompiles);
    EXPECT_EQ(glIsProgram(programs[0]), GL_FALSE);
    EXPECT_EQ(countCalls(gl.calls(), "glAttachShader"),
              (c.vertexCompiles ? 1 : 0) + (c.fragmentCompiles ? 1 : 0));
    EXPECT_EQ(countCalls(gl.calls(), "glDeleteShader"),
              (c.vertexCompiles ? 0 : 1) + (c.fragmentCompiles ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BuildFailureTest,
    ::testing::Values(FailureCase{"BadVertex", kBrokenVertex, kFragment, false, true},
                      FailureCase{"BadFragment", kVertex, kBrokenFragment, true, false},
                      FailureCase{"BothBad", kBrokenVertex, kBrokenFragment, false, false},
                      FailureCase{"Unmatched", kVertex, kUnmatchedFragment, true, true}),
    [](const auto& param) { return std::string(param.param.label); });

// A link log of length 0 or 1 holds only the terminator: no log text line, no log read.
TEST_F(ProgramTest, AnEmptyLinkLogGivesOnlyTheFailureLine) {
    for (GLint length : {0, 1}) {
        SCOPED_TRACE(length);
        PlatformRecorder gl;
        gl.reportLogLength(length);
        EXPECT_EQ(createProgram("Quiet", kVertex, kUnmatchedFragment), 0u);
        EXPECT_THAT(log.lines(), ElementsAre(errorLine(kLinkFailedLog, "Quiet")));
        EXPECT_EQ(countCalls(gl.calls(), "glGetProgramInfoLog"), 0);
        EXPECT_EQ(countCalls(gl.calls(), "glDeleteProgram"), 1);
        log.clear();
    }
}

// A shader log longer than the 4096-byte buffer reaches the log cut to 4095 characters. liblog
// itself then keeps only the first 1023 characters of any line.
TEST_F(ProgramTest, ALongCompileLogIsCutToTheBuffer) {
    std::string source = "precision mediump float;\nvoid main() {\n";
    for (int i = 0; i < 200; ++i) {
        source += "    undeclared" + std::to_string(i) + " = 1.0;\n";
    }
    source += "}\n";
    std::string mesa = mesaShaderLog(GL_VERTEX_SHADER, source.c_str());
    ASSERT_GT(mesa.size(), 4095u);

    PlatformRecorder gl;
    EXPECT_EQ(compileShader("Long", GL_VERTEX_SHADER, source.c_str()), 0u);

    const std::string s = std::to_string(created(gl.calls(), "glCreateShader").at(0));
    EXPECT_EQ(countCalls(gl.calls(), "glGetShaderInfoLog(" + s + ", 4096, null)"), 1);
    EXPECT_THAT(gl.infoLogs(), ElementsAre(mesa.substr(0, 4095)));
    const LogLine line =
        errorLine(kCompileFailedLog, "vertex", "Long", mesa.substr(0, 4095).c_str());
    EXPECT_THAT(log.lines(), ElementsAre(errorLine("%s", line.text.substr(0, 1023).c_str())));
}

// When the log buffer cannot be allocated the failure is still logged, with an empty log text,
// and the objects are cleaned up as usual.
TEST_F(ProgramTest, AFailedLogAllocationLogsAnEmptyText) {
    {
        PlatformRecorder gl;
        gl.failMallocs(1);
        EXPECT_EQ(compileShader("NoMemory", GL_FRAGMENT_SHADER, kBrokenFragment), 0u);
        EXPECT_THAT(log.lines(),
                    ElementsAre(errorLine(kCompileFailedLog, "fragment", "NoMemory", "")));
        EXPECT_EQ(countCalls(gl.calls(), "glGetShaderInfoLog"), 0);
        EXPECT_EQ(countCalls(gl.calls(), "glDeleteShader"), 1);
    }
    log.clear();
    {
        PlatformRecorder gl;
        gl.failMallocs(1);
        EXPECT_EQ(createProgram("NoMemory", kVertex, kUnmatchedFragment), 0u);
        EXPECT_THAT(log.lines(), ElementsAre(errorLine(kLinkFailedLog, "NoMemory"),
                                             errorLine(kLinkInfoLog, "")));
        EXPECT_EQ(countCalls(gl.calls(), "glGetProgramInfoLog"), 0);
        EXPECT_EQ(countCalls(gl.calls(), "glDeleteProgram"), 1);
    }
}

// Without a current context GL creates nothing: the compiles return 0 silently, and the link of
// program 0 reports only its failure line.
TEST_F(ProgramTest, WithoutAContextOnlyTheLinkFailureIsLogged) {
    EGLDisplay display = eglGetCurrentDisplay();
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    GLuint program;
    std::vector<std::string> calls;
    {
        PlatformRecorder gl;
        program = createProgram("NoContext", kVertex, kFragment);
        calls = gl.calls();
    }
    ASSERT_TRUE(context->makeCurrent());

    EXPECT_EQ(program, 0u);
    EXPECT_THAT(log.lines(), ElementsAre(errorLine(kLinkFailedLog, "NoContext")));
    EXPECT_THAT(calls,
                ElementsAre("glCreateShader(GL_VERTEX_SHADER) = 0",
                            "glCreateShader(GL_FRAGMENT_SHADER) = 0", "glCreateProgram() = 0",
                            "glLinkProgram(0)", "glGetProgramiv(0, GL_LINK_STATUS) = 0",
                            "glGetProgramiv(0, GL_INFO_LOG_LENGTH) = 0", "glDeleteProgram(0)"));
}

// One line per pending error, in the order GL returns them, then one more read ends the loop.
TEST_F(ProgramTest, CheckGlErrorLogsEachPendingError) {
    struct Case {
        std::vector<GLenum> pending;
        std::vector<LogLine> lines;
    };
    const Case cases[] = {
        {{}, {}},
        {{GL_INVALID_VALUE}, {errorLine(kGlErrorLog, "glDrawArrays", 0x501u)}},
        {{GL_INVALID_ENUM, GL_OUT_OF_MEMORY, GL_INVALID_OPERATION},
         {errorLine(kGlErrorLog, "glDrawArrays", 0x500u),
          errorLine(kGlErrorLog, "glDrawArrays", 0x505u),
          errorLine(kGlErrorLog, "glDrawArrays", 0x502u)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending.size());
        PlatformRecorder gl;
        gl.queueErrors(c.pending);
        checkGlError("glDrawArrays");
        EXPECT_THAT(log.lines(), ElementsAreArray(c.lines));
        EXPECT_EQ(countCalls(gl.calls(), "glGetError"), static_cast<int>(c.pending.size()) + 1);
        log.clear();
    }
}

// An error that Mesa really raised is reported after the named call and then cleared.
TEST_F(ProgramTest, CheckGlErrorReportsMesasError) {
    glEnable(0x1234);
    checkGlError("glEnable");
    EXPECT_THAT(log.lines(), ElementsAre(errorLine(kGlErrorLog, "glEnable", 0x500u)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
