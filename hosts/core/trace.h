// The host calls a preview session is made of, and the plain-text trace that records them.
//
// A trace has one call a line: the call's name and its arguments separated by spaces, floats
// written so that reading them back gives the same bits. Besides the eight library calls it
// holds the two things the host itself does that shape what is drawn: seeding lrand48 and
// sizing its GL surface. Blank lines and lines starting with '#' are ignored.
#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "bridge/native_methods.h"
#include "hosts/core/limits.h"

// What a trace line does, named as the trace writes it: the host's own two, then the library's
// calls, in the order of VANTOQUELL_NATIVE_METHODS (bridge/native_methods.h), with their int
// arguments in ints and their float arguments in x and y (setScrollInfo: ints[0..4]; step: dt in
// x; touch, motion: x, y).
#define VANTOQUELL_CALL_ENUMERATOR(name) name,
enum class Call {
    seed,     // srand48(seed)
    surface,  // the host's GL surface is now ints[0] x ints[1] pixels
    VANTOQUELL_NATIVE_METHODS(VANTOQUELL_CALL_ENUMERATOR)
};
#undef VANTOQUELL_CALL_ENUMERATOR

// Call::initScene + i is the library's method i of VANTOQUELL_NATIVE_METHODS.
constexpr int kFirstNativeCall = static_cast<int>(Call::initScene);
#define VANTOQUELL_COUNT_ONE(name) +1
constexpr int kCallCount = kFirstNativeCall VANTOQUELL_NATIVE_METHODS(VANTOQUELL_COUNT_ONE);
#undef VANTOQUELL_COUNT_ONE

struct HostCall {
    Call call;
    long seed;
    int ints[5];
    float x, y;
};

HostCall seedCall(long seed);
HostCall surfaceCall(int width, int height);
HostCall scrollCall(int worldWidth, int worldHeight, int viewWidth, int viewHeight,
                    int viewOffsetX);
HostCall plainCall(Call call);
HostCall stepCall(float dt);
HostCall pointerCall(Call call, float x, float y);

// The first line of every trace.
extern const char* const kTraceHeader;

// One trace line for the call, without the newline.
std::string formatCall(const HostCall& call);

// The shortest decimal text that reads back as exactly this float.
std::string formatFloat(float value);

// Collects calls as the text of a trace, header first.
class TraceRecorder {
  public:
    TraceRecorder();
    void add(const HostCall& call);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Reads a trace line by line, within the limits of a trace (limits.h). On a malformed line, or
// past a limit, returns false with error set to "LINE: what is wrong" (the line number counts
// from 1) and calls left unspecified; a bad word is quoted short, unprintable bytes escaped.
bool readTrace(std::istream& in, std::vector<HostCall>& calls, std::string& error);

// A text in memory read in place, without a copy, as the stream of a trace.
struct TextBuffer : std::streambuf {
    TextBuffer(const char* text, std::size_t size);
};

// readTrace of a whole trace's text.
bool parseTrace(const std::string& text, std::vector<HostCall>& calls, std::string& error);
