// Stands between the library and its platform in a test binary: records the GL calls made, in
// order and with their arguments, while each call goes on to Mesa unchanged, and plays the
// platform's faults on request (GL errors, info log lengths, failing mallocs). The binary is linked
// with --wrap for each GL function the library calls (render/gl_functions.h), so the calls land in
// this file's __wrap_ functions first.
//
// A call is kept as one line of text, for example
//   glVertexAttribPointer(1, 3, GL_FLOAT, GL_TRUE, 52, scene+24)
//   glGetAttribLocation(3, "aColor") = 1
// with GL's result after " = ", enums by name, floats with all their digits, and pointers into
// the block given to the constructor as offsets from its start.
//
// The faults are the few that Mesa and the C library cannot be made to show on request.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <string>
#include <vector>

class PlatformRecorder {
  public:
    // Starts recording. Pointers into [base, base + size) are written as name+offset.
    explicit PlatformRecorder(const void* base = nullptr, std::size_t size = 0,
                              const std::string& name = "scene");
    // Stops recording and forgets every fault still queued.
    ~PlatformRecorder();
    PlatformRecorder(const PlatformRecorder&) = delete;
    PlatformRecorder& operator=(const PlatformRecorder&) = delete;

    const std::vector<std::string>& calls() const { return calls_; }
    // The texts that glGetShaderInfoLog and glGetProgramInfoLog returned, in call order.
    const std::vector<std::string>& infoLogs() const { return infoLogs_; }
    void clear();

    // A source text passed to glShaderSource is written as this name.
    void nameText(const char* text, const std::string& name);

    // The next glGetError calls return these errors, in order, before GL is asked again.
    void queueErrors(const std::vector<GLenum>& errors);
    // Every later glGetProgramiv(GL_INFO_LOG_LENGTH) reports this length.
    void reportLogLength(GLint length);
    // The next count calls of malloc return null.
    void failMallocs(int count);

    // Used by the wrappers.
    static PlatformRecorder* current;
    void record(std::string call);
    void recordInfoLog(const char* text);
    std::string pointer(const void* p) const;
    std::string text(const char* s) const;
    // Each is true when the recorder replaces GL's answer, which it then writes to its argument.
    bool queuedError(GLenum& error);
    bool reportedLogLength(GLint& length) const;
    bool failingMalloc();

  private:
    const char* base_;
    std::size_t size_;
    std::string name_;
    std::vector<std::pair<const char*, std::string>> names_;
    std::vector<std::string> calls_;
    std::vector<std::string> infoLogs_;
    std::vector<GLenum> queuedErrors_;
    bool overrideLogLength_ = false;
    GLint logLength_ = 0;
    int failingMallocs_ = 0;
};

// The name of an enum that the library passes, or an error code, else its hexadecimal value.
// 0 and 1 are named where they are used (GL_NO_ERROR, GL_POINTS, GL_ONE).
std::string glEnumName(GLenum value);
// A float with all the digits that tell it apart.
std::string glFloat(float value);
