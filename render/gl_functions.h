// Every GL function the library calls, once: OpenGL ES 2.0 core functions only, and no EGL (the
// host owns the context). The build reads this list for the tests' --wrap options, the tests'
// GL recorder checks that it has a wrapper of the same type for each, and the library test
// checks the shared library's imports against it.
#pragma once

// X(name) for each function, in alphabetical order.
#define VANTOQUELL_GL_FUNCTIONS(X) \
    X(glAttachShader)              \
    X(glBlendFunc)                 \
    X(glClear)                     \
    X(glClearColor)                \
    X(glCompileShader)             \
    X(glCreateProgram)             \
    X(glCreateShader)              \
    X(glDeleteProgram)             \
    X(glDeleteShader)              \
    X(glDisableVertexAttribArray)  \
    X(glDrawArrays)                \
    X(glEnable)                    \
    X(glEnableVertexAttribArray)   \
    X(glGetAttribLocation)         \
    X(glGetError)                  \
    X(glGetProgramInfoLog)         \
    X(glGetProgramiv)              \
    X(glGetShaderInfoLog)          \
    X(glGetShaderiv)               \
    X(glGetUniformLocation)        \
    X(glLinkProgram)               \
    X(glShaderSource)              \
    X(glUniform1f)                 \
    X(glUniform4f)                 \
    X(glUseProgram)                \
    X(glVertexAttribPointer)       \
    X(glViewport)
