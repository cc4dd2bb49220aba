/*
 * Implements the linker's __wrap_ functions for GL and malloc, and the recorder they report to. A
 * wrapper calls its __real_ function, formats the call as text and passes it to note, which stores
 * it in PlatformRecorder::current, or drops it when no recorder exists. Faults take the other
 * direction: a test queues them on the recorder, and the wrappers for glGetError, glGetProgramiv
 * and malloc ask for them. Wrappers stay linked in for the whole process, so each must also work
 * with current null.
 */
#include "support/platform_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "render/gl_functions.h"

PlatformRecorder* PlatformRecorder::current = nullptr;

// The block is remembered by address alone and not owned. current is a single pointer, which any
// recorder's destructor sets to null, so keep one recorder at a time.
PlatformRecorder::PlatformRecorder(const void* base, std::size_t size, const std::string& name)
    : base_(static_cast<const char*>(base)), size_(size), name_(name) {
    current = this;
}

PlatformRecorder::~PlatformRecorder() {
    current = nullptr;
}

// Drops what was recorded, while text names and pending faults stay, so a test can clear after its
// setup and keep both.
void PlatformRecorder::clear() {
    calls_.clear();
    infoLogs_.clear();
}

// Keyed by address, not contents: the library must pass this very pointer to glShaderSource for
// the name to appear.
void PlatformRecorder::nameText(const char* text, const std::string& name) {
    names_.emplace_back(text, name);
}

void PlatformRecorder::queueErrors(const std::vector<GLenum>& errors) {
    // Appended behind errors still waiting, so successive calls build one queue.
    queuedErrors_.insert(queuedErrors_.end(), errors.begin(), errors.end());
}

void PlatformRecorder::reportLogLength(GLint length) {
    // A separate flag, since 0 is itself a length worth reporting and could not also mean "no
    // override".
    overrideLogLength_ = true;
    logLength_ = length;
}

void PlatformRecorder::failMallocs(int count) {
    // Replaces the count still left and does not add to it.
    failingMallocs_ = count;
}

void PlatformRecorder::record(std::string call) {
    calls_.push_back(std::move(call));
}

void PlatformRecorder::recordInfoLog(const char* text) {
    infoLogs_.emplace_back(text);
}

// Leaves error untouched when the queue is empty, so the caller must then get a value from GL.
bool PlatformRecorder::queuedError(GLenum& error) {
    if (queuedErrors_.empty()) {
        return false;
    }
    error = queuedErrors_.front();
    // Taken from the front, so errors come out in the order they were queued.
    queuedErrors_.erase(queuedErrors_.begin());
    return true;
}

bool PlatformRecorder::reportedLogLength(GLint& length) const {
    if (overrideLogLength_) {
        length = logLength_;
    }
    return overrideLogLength_;
}

// Each true answer uses up one failure: after failMallocs(2) two calls get true, and the third
// gets false.
bool PlatformRecorder::failingMalloc() {
    if (failingMallocs_ == 0) {
        return false;
    }
    --failingMallocs_;
    return true;
}

std::string PlatformRecorder::pointer(const void* p) const {
    if (p == nullptr) {
        return "null";
    }
    const char* c = static_cast<const char*>(p);
    // The end is exclusive: for a block of 100 bytes, base + 99 gives "scene+99" and base + 100
    // gives "other". Offsets keep recordings equal between runs, where addresses may differ.
    if (base_ != nullptr && c >= base_ && c < base_ + size_) {
        return name_ + "+" + std::to_string(c - base_);
    }
    return "other";
}

std::string PlatformRecorder::text(const char* s) const {
    // Compares pointers, so the first name registered for an address wins; an unnamed text is
    // quoted in full.
    for (const auto& [t, name] : names_) {
        if (t == s) {
            return name;
        }
    }
    return "\"" + std::string(s) + "\"";
}

// Matches whole values, so a mask of several bits gets no name: color and depth together come out
// as 0x4100.
std::string glEnumName(GLenum value) {
    switch (value) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_ONE:
            return "GL_ONE";
        case GL_SRC_ALPHA:
            return "GL_SRC_ALPHA";
        case GL_BLEND:
            return "GL_BLEND";
        case GL_FLOAT:
            return "GL_FLOAT";
        case GL_COLOR_BUFFER_BIT:
            return "GL_COLOR_BUFFER_BIT";
        case GL_VERTEX_SHADER:
            return "GL_VERTEX_SHADER";
        case GL_FRAGMENT_SHADER:
            return "GL_FRAGMENT_SHADER";
        case GL_COMPILE_STATUS:
            return "GL_COMPILE_STATUS";
        case GL_LINK_STATUS:
            return "GL_LINK_STATUS";
        case GL_INFO_LOG_LENGTH:
            return "GL_INFO_LOG_LENGTH";
        default:
            break;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", value);
    return hex;
}

std::string glFloat(float value) {
    char digits[32];
    // Nine significant digits tell any two floats apart: 0.1f gives 0.100000001, while 0.5f stays
    // 0.5.
    std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(value));
    return digits;
}

namespace {

// A value other than 0 or 1 is shown as its number, so an odd flag is not mistaken for GL_TRUE.
std::string boolean(GLboolean b) {
    return b == GL_FALSE ? "GL_FALSE" : b == GL_TRUE ? "GL_TRUE" : std::to_string(b);
}

// long long holds both GLint and GLuint values, so ids print unsigned and locations keep their
// sign.
std::string n(long long value) {
    return std::to_string(value);
}

// Records when a recorder is running.
void note(const std::string& call) {
    if (PlatformRecorder::current != nullptr) {
        PlatformRecorder::current->record(call);
    }
}

// The empty result without a recorder does no harm, as note then drops the whole line.
std::string pointer(const void* p) {
    return PlatformRecorder::current != nullptr ? PlatformRecorder::current->pointer(p) : "";
}

}  // namespace

// The wrappers: each forwards to the real function, then records the call and its result.
// Locations and indices are written signed, so that -1 shows as -1.
extern "C" {

GLenum __real_glGetError();
GLenum __wrap_glGetError() {
    GLenum error;
    // A queued error is returned without asking GL, so an error GL holds itself stays pending for
    // a later call.
    if (PlatformRecorder::current == nullptr || !PlatformRecorder::current->queuedError(error)) {
        error = __real_glGetError();
    }
    // GL_NO_ERROR is 0, the same value as GL_POINTS, so it is named here and not in glEnumName.
    note("glGetError() = " + (error == GL_NO_ERROR ? "GL_NO_ERROR" : glEnumName(error)));
    return error;
}

GLuint __real_glCreateShader(GLenum type);
GLuint __wrap_glCreateShader(GLenum type) {
    GLuint shader = __real_glCreateShader(type);
    note("glCreateShader(" + glEnumName(type) + ") = " + n(shader));
    return shader;
}

void __real_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                           const GLint* length);
void __wrap_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                           const GLint* length) {
    __real_glShaderSource(shader, count, string, length);
    // Tested here as well as in note, because building the list needs the recorder's text names.
    // Two named sources appear as {name1, name2}.
    if (PlatformRecorder::current != nullptr) {
        std::string texts;
        for (GLsizei i = 0; i < count; ++i) {
            texts += (i > 0 ? ", " : "") + PlatformRecorder::current->text(string[i]);
        }
        note("glShaderSource(" + n(shader) + ", " + n(count) + ", {" + texts + "}, " +
             (length == nullptr ? "null" : "lengths") + ")");
    }
}

void __real_glCompileShader(GLuint shader);
void __wrap_glCompileShader(GLuint shader) {
    __real_glCompileShader(shader);
    note("glCompileShader(" + n(shader) + ")");
}

void __real_glGetShaderiv(GLuint shader, GLenum pname, GLint* params);
// The value recorded is GL's own even for GL_INFO_LOG_LENGTH: reportLogLength acts on program
// queries, not shader ones.
void __wrap_glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    __real_glGetShaderiv(shader, pname, params);
    note("glGetShaderiv(" + n(shader) + ", " + glEnumName(pname) + ") = " + n(*params));
}

void __real_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void __wrap_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    __real_glGetShaderInfoLog(shader, bufSize, length, infoLog);
    note("glGetShaderInfoLog(" + n(shader) + ", " + n(bufSize) + ", " +
         (length == nullptr ? "null" : "length") + ")");
    // Read after the real call, which fills the buffer. The text goes into a list of its own, so
    // the call line holds just the sizes and does not vary with the driver's wording.
    if (PlatformRecorder::current != nullptr) {
        PlatformRecorder::current->recordInfoLog(infoLog);
    }
}

void __real_glDeleteShader(GLuint shader);
void __wrap_glDeleteShader(GLuint shader) {
    __real_glDeleteShader(shader);
    note("glDeleteShader(" + n(shader) + ")");
}

GLuint __real_glCreateProgram();
GLuint __wrap_glCreateProgram() {
    GLuint program = __real_glCreateProgram();
    note("glCreateProgram() = " + n(program));
    return program;
}

void __real_glAttachShader(GLuint program, GLuint shader);
void __wrap_glAttachShader(GLuint program, GLuint shader) {
    __real_glAttachShader(program, shader);
    note("glAttachShader(" + n(program) + ", " + n(shader) + ")");
}

void __real_glLinkProgram(GLuint program);
void __wrap_glLinkProgram(GLuint program) {
    __real_glLinkProgram(program);
    note("glLinkProgram(" + n(program) + ")");
}

void __real_glGetProgramiv(GLuint program, GLenum pname, GLint* params);
void __wrap_glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    __real_glGetProgramiv(program, pname, params);
    if (PlatformRecorder::current != nullptr && pname == GL_INFO_LOG_LENGTH) {
        // Overwrites GL's answer before the line is built, so the caller and the recording see the
        // same length. The result can be ignored: without an override *params keeps GL's value.
        PlatformRecorder::current->reportedLogLength(*params);
    }
    note("glGetProgramiv(" + n(program) + ", " + glEnumName(pname) + ") = " + n(*params));
}

void __real_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void __wrap_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    __real_glGetProgramInfoLog(program, bufSize, length, infoLog);
    note("glGetProgramInfoLog(" + n(program) + ", " + n(bufSize) + ", " +
         (length == nullptr ? "null" : "length") + ")");
    // Stored as in the shader case, in the same list, so shader and program logs stay in call
    // order.
    if (PlatformRecorder::current != nullptr) {
        PlatformRecorder::current->recordInfoLog(infoLog);
    }
}

void __real_glDeleteProgram(GLuint program);
void __wrap_glDeleteProgram(GLuint program) {
    __real_glDeleteProgram(program);
    note("glDeleteProgram(" + n(program) + ")");
}

void __real_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    __real_glViewport(x, y, width, height);
    note("glViewport(" + n(x) + ", " + n(y) + ", " + n(width) + ", " + n(height) + ")");
}

void __real_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __wrap_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    __real_glClearColor(r, g, b, a);
    note("glClearColor(" + glFloat(r) + ", " + glFloat(g) + ", " + glFloat(b) + ", " + glFloat(a) +
         ")");
}

void __real_glClear(GLbitfield mask);
void __wrap_glClear(GLbitfield mask) {
    __real_glClear(mask);
    note("glClear(" + glEnumName(mask) + ")");
}

void __real_glEnable(GLenum cap);
void __wrap_glEnable(GLenum cap) {
    __real_glEnable(cap);
    note("glEnable(" + glEnumName(cap) + ")");
}

void __real_glBlendFunc(GLenum sfactor, GLenum dfactor);
void __wrap_glBlendFunc(GLenum sfactor, GLenum dfactor) {
    __real_glBlendFunc(sfactor, dfactor);
    note("glBlendFunc(" + glEnumName(sfactor) + ", " + glEnumName(dfactor) + ")");
}

void __real_glUseProgram(GLuint program);
void __wrap_glUseProgram(GLuint program) {
    __real_glUseProgram(program);
    note("glUseProgram(" + n(program) + ")");
}

GLint __real_glGetUniformLocation(GLuint program, const GLchar* name);
GLint __wrap_glGetUniformLocation(GLuint program, const GLchar* name) {
    GLint location = __real_glGetUniformLocation(program, name);
    // A name that GL does not find gives -1, which is recorded as such and returned unchanged.
    note("glGetUniformLocation(" + n(program) + ", \"" + name + "\") = " + n(location));
    return location;
}

void __real_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void __wrap_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    __real_glUniform4f(location, x, y, z, w);
    note("glUniform4f(" + n(location) + ", " + glFloat(x) + ", " + glFloat(y) + ", " + glFloat(z) +
         ", " + glFloat(w) + ")");
}

void __real_glUniform1f(GLint location, GLfloat x);
void __wrap_glUniform1f(GLint location, GLfloat x) {
    __real_glUniform1f(location, x);
    note("glUniform1f(" + n(location) + ", " + glFloat(x) + ")");
}

GLint __real_glGetAttribLocation(GLuint program, const GLchar* name);
GLint __wrap_glGetAttribLocation(GLuint program, const GLchar* name) {
    GLint location = __real_glGetAttribLocation(program, name);
    note("glGetAttribLocation(" + n(program) + ", \"" + name + "\") = " + n(location));
    return location;
}

void __real_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                  GLsizei stride, const void* pointer);
// The last parameter is p, not pointer, which would hide the helper pointer() called below.
void __wrap_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                  GLsizei stride, const void* p) {
    __real_glVertexAttribPointer(index, size, type, normalized, stride, p);
    // An attribute location of -1 passed on as an index arrives as 4294967295; the cast turns it
    // back into -1.
    note("glVertexAttribPointer(" + n(static_cast<GLint>(index)) + ", " + n(size) + ", " +
         glEnumName(type) + ", " + boolean(normalized) + ", " + n(stride) + ", " + pointer(p) +
         ")");
}

void __real_glEnableVertexAttribArray(GLuint index);
void __wrap_glEnableVertexAttribArray(GLuint index) {
    __real_glEnableVertexAttribArray(index);
    note("glEnableVertexAttribArray(" + n(static_cast<GLint>(index)) + ")");
}

void __real_glDisableVertexAttribArray(GLuint index);
void __wrap_glDisableVertexAttribArray(GLuint index) {
    __real_glDisableVertexAttribArray(index);
    note("glDisableVertexAttribArray(" + n(static_cast<GLint>(index)) + ")");
}

void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    __real_glDrawArrays(mode, first, count);
    // GL_POINTS is 0, which glEnumName would write as 0x0, so the mode is named here.
    note("glDrawArrays(" + (mode == GL_POINTS ? "GL_POINTS" : glEnumName(mode)) + ", " + n(first) +
         ", " + n(count) + ")");
}

void* __real_malloc(std::size_t size);
// Failures are used up only while a recorder exists, and a failed request never reaches the real
// malloc. Nothing is recorded for malloc.
void* __wrap_malloc(std::size_t size) {
    if (PlatformRecorder::current != nullptr && PlatformRecorder::current->failingMalloc()) {
        return nullptr;
    }
    return __real_malloc(size);
}

}  // extern "C"

// Every GL function the library calls has a wrapper above, and the real function behind it, of
// the function's own type.
#define CHECK_WRAPPED(name)                                                        \
    static_assert(std::is_same_v<decltype(__wrap_##name), decltype(name)>, #name); \
    static_assert(std::is_same_v<decltype(__real_##name), decltype(name)>, #name);
// A function added to the list without a wrapper stops the build here. The types are compared
// because extern "C" symbols carry no signature, so the linker would accept a wrapper with the
// wrong parameters.
VANTOQUELL_GL_FUNCTIONS(CHECK_WRAPPED)
#undef CHECK_WRAPPED
