// The host calls a preview session is made of, and the plain-text trace that records them.
//
// A trace has one call a line: the call's name and its arguments separated by spaces, floats
// written so that reading them back gives the same bits. Besides the library's calls it
// holds the two things the host itself does that shape what is drawn: seeding lrand48 and
// sizing its GL surface. Blank lines and lines starting with '#' are ignored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "hosts/core/host_calls.h"
#include "hosts/core/limits.h"

// What a trace line does, named as the trace writes it: the host's own two, then the library's
// calls, in the order of VANTOQUELL_NATIVE_METHODS (bridge/native_methods.h).
#define VANTOQUELL_CALL_ENUMERATOR(name, parameters) name,
enum class Call {
    seed,     // srand48(seed)
    surface,  // the host's GL surface is now ints[0] x ints[1] pixels
    VANTOQUELL_NATIVE_METHODS(VANTOQUELL_CALL_ENUMERATOR)
};
#undef VANTOQUELL_CALL_ENUMERATOR

// Call::initScene + i is the library's method i of VANTOQUELL_NATIVE_METHODS.
constexpr int kFirstNativeCall = static_cast<int>(Call::initScene);
constexpr int kCallCount = kFirstNativeCall + host::kMethodCount;

// Room for the arguments of every call: surface's two ints, and the most ints and the most
// floats that a method of the list takes (an array holds at least one).
constexpr int kCallInts = std::max(2, host::kMostInts);
constexpr int kCallFloats = std::max(1, host::kMostFloats);

// One call with its arguments. A method takes ints or floats (host_calls.h), each kind in the
// order of its parameters: setScrollInfo's five in ints, step's dt in floats[0], touch's and
// motion's x and y in floats[0] and floats[1].
struct HostCall {
    Call call;
    long seed;  // seed's argument
    int ints[kCallInts];
    float floats[kCallFloats];
};

HostCall seedCall(long seed);
HostCall surfaceCall(int width, int height);
HostCall scrollInfoCall(int worldWidth, int worldHeight, int viewWidth, int viewHeight,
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

// readTrace in slices of lines, for a host that must not stay away from its own work for long
// (the web page, between animation frames). Reads from in into calls, which it clears first.
class TraceReader {
  public:
    TraceReader(std::istream& in, std::vector<HostCall>& calls);
    TraceReader(const TraceReader&) = delete;
    TraceReader& operator=(const TraceReader&) = delete;

    // Reads at most `lines` more lines; false with error set as readTrace sets it. Once the text
    // has ended (and been found a trace), done() holds.
    bool read(std::size_t lines, std::string& error);
    bool done() const { return done_; }
    // The bytes read so far.
    long long bytes() const { return bytes_; }

  private:
    bool readLine(std::string& error);

    std::istream& in_;
    std::vector<HostCall>& calls_;
    std::vector<char> buffer_;  // one line and the zero getline adds
    long long bytes_ = 0;
    int number_ = 0;  // the line last read, from 1
    bool headerSeen_ = false, surfaceSeen_ = false, done_ = false;
};

// A text in memory read in place, without a copy, as the stream of a trace.
struct TextBuffer : std::streambuf {
    TextBuffer(const char* text, std::size_t size);
};

// readTrace of a whole trace's text.
bool parseTrace(const std::string& text, std::vector<HostCall>& calls, std::string& error);
