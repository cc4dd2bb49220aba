#include "render/program.h"

#include <android/log.h>

#include <cstdlib>

#include "render/log_texts.h"

namespace {

// A shader's info log is read into a buffer of this size; GL cuts a longer log short.
constexpr GLsizei kShaderLogSize = 4096;

}  // namespace

void checkGlError(const char* op) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        __android_log_print(ANDROID_LOG_ERROR, kLogTag, kGlErrorLog, op, error);
    }
}

GLuint compileShader(const char* label, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_FALSE) {
        return shader;
    }
    // Without a buffer the failure is still reported, with an empty log.
    char* log = static_cast<char*>(std::malloc(kShaderLogSize));
    if (log != nullptr) {
        log[0] = '\0';
        glGetShaderInfoLog(shader, kShaderLogSize, nullptr, log);
    }
    const char* kind = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
    __android_log_print(ANDROID_LOG_ERROR, kLogTag, kCompileFailedLog, kind, label,
                        log != nullptr ? log : "");
    std::free(log);
    glDeleteShader(shader);
    return 0;
}

GLuint linkProgram(const char* label, GLuint vertexShader, GLuint fragmentShader) {
    // The handle is not checked: without a usable context every call below fails inside GL and
    // the status stays false.
    GLuint program = glCreateProgram();
    if (vertexShader != 0) {
        glAttachShader(program, vertexShader);
    }
    if (fragmentShader != 0) {
        glAttachShader(program, fragmentShader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The shaders stay attached, and are not deleted, on purpose: they live as long as the program.
    if (linked != GL_FALSE) {
        return program;
    }
    __android_log_print(ANDROID_LOG_ERROR, kLogTag, kLinkFailedLog, label);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // A length of 1 is the terminator alone: an empty log.
    if (length > 1) {
        char* log = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
        if (log != nullptr) {
            log[0] = '\0';
            glGetProgramInfoLog(program, length, nullptr, log);
        }
        __android_log_print(ANDROID_LOG_ERROR, kLogTag, kLinkInfoLog, log != nullptr ? log : "");
        std::free(log);
    }
    glDeleteProgram(program);
    return 0;
}

GLuint createProgram(const char* label, const char* vertexSource, const char* fragmentSource) {
    GLuint vertexShader = compileShader(label, GL_VERTEX_SHADER, vertexSource);
    GLuint fragmentShader = compileShader(label, GL_FRAGMENT_SHADER, fragmentSource);
    return linkProgram(label, vertexShader, fragmentShader);
}
