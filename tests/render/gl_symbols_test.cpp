// The built library calls no GL function outside this list of OpenGL ES 2.0 core functions,
// the same list that the test recorder wraps, and makes no EGL call.
#include <gmock/gmock.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

const std::set<std::string> kGlFunctions = {
    "glAttachShader",
    "glBlendFunc",
    "glClear",
    "glClearColor",
    "glCompileShader",
    "glCreateProgram",
    "glCreateShader",
    "glDeleteProgram",
    "glDeleteShader",
    "glDisableVertexAttribArray",
    "glDrawArrays",
    "glEnable",
    "glEnableVertexAttribArray",
    "glGetAttribLocation",
    "glGetError",
    "glGetProgramInfoLog",
    "glGetProgramiv",
    "glGetShaderInfoLog",
    "glGetShaderiv",
    "glGetUniformLocation",
    "glLinkProgram",
    "glShaderSource",
    "glUniform1f",
    "glUniform4f",
    "glUseProgram",
    "glVertexAttribPointer",
    "glViewport",
};

// The words that a command prints, one per line's last field.
std::set<std::string> lastFields(const std::string& command) {
    std::set<std::string> words;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return words;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        words.insert(text.substr(text.find_last_of(' ') + 1));
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return words;
}

TEST(LibraryGlCalls, AreTheEs2FunctionsTheRecorderSees) {
    std::set<std::string> gl, egl;
    for (const std::string& name :
         lastFields(std::string("nm -D --undefined-only ") + LIBRARY_PATH)) {
        if (name.rfind("gl", 0) == 0) {
            gl.insert(name);
        }
        if (name.rfind("egl", 0) == 0) {
            egl.insert(name);
        }
    }
    EXPECT_EQ(gl, kGlFunctions);
    EXPECT_THAT(egl, ::testing::IsEmpty());
    EXPECT_THAT(lastFields(std::string("readelf -dW ") + LIBRARY_PATH + " | grep NEEDED"),
                ::testing::Not(::testing::Contains(::testing::HasSubstr("EGL"))));
}

}  // namespace
