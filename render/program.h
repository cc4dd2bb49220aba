// Building GL programs from source texts, and reporting GL errors to the Android log.
//
// The log lines written here (render/log_texts.h) are the library's only output. Every function
// needs an OpenGL ES 2.0 context current on the calling thread.
#pragma once

#include <GLES2/gl2.h>

// Logs one line for each pending GL error flag, op being the GL function just called.
void checkGlError(const char* op);

// Compiles one shader of the given type; logs the info log and returns 0 on failure.
GLuint compileShader(const char* label, GLenum type, const char* source);

// Links the two shaders (a 0 handle is not attached) into a program; logs and returns 0 on
// failure. The shaders stay alive either way.
GLuint linkProgram(const char* label, GLuint vertexShader, GLuint fragmentShader);

// Builds a program from two sources: both compiles, then the link, which runs even when a
// compile failed. Returns 0 on failure, after logging.
GLuint createProgram(const char* label, const char* vertexSource, const char* fragmentSource);
