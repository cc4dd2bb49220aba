// Traces: every call written as a line and read back to the same call, bit for bit, and a
// malformed trace refused with the line and what is wrong.
#include "hosts/core/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>

namespace {

// Expectations compare floats through their bits because == takes -0 and 0 as equal, so a sign
// lost on the way through the text would go unnoticed.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The inverse of bitsOf. A pattern may also stand for an infinity or a NaN, so a caller that needs
// a finite value has to test for it.
float floatOf(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void expectSameCall(const HostCall& actual, const HostCall& expected, const std::string& what) {
    EXPECT_EQ(actual.call, expected.call) << what;
    EXPECT_EQ(actual.seed, expected.seed) << what;
    for (int i = 0; i < kCallInts; ++i) {
        EXPECT_EQ(actual.ints[i], expected.ints[i]) << what << " ints[" << i << "]";
    }
    for (int i = 0; i < kCallFloats; ++i) {
        EXPECT_EQ(bitsOf(actual.floats[i]), bitsOf(expected.floats[i]))
            << what << " floats[" << i << "]";
    }
}

// The trace text of the calls, through the recorder.
std::string traceOf(const std::vector<HostCall>& calls) {
    // The recorder puts the header first, so the text can go straight to parseTrace.
    TraceRecorder recorder;
    for (const HostCall& c : calls) {
        recorder.add(c);
    }
    return recorder.text();
}

// The calls' trace reads back as the same calls.
void expectReadBackAsWritten(const std::vector<HostCall>& calls) {
    std::vector<HostCall> read;
    std::string error;
    ASSERT_TRUE(parseTrace(traceOf(calls), read, error)) << error;
    ASSERT_EQ(read.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        expectSameCall(read[i], calls[i], formatCall(calls[i]));
    }
}

TEST(TraceFloat, IsTheShortestTextThatReadsBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // Shortest means the fewest digits that still round to the same float: the smallest subnormal
    // is about 1.4e-45, yet "1e-45" is enough, since no other float lies nearer to it.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {540.0f, "540"},
        {-300.0f, "-300"},
        {0.1f, "0.1"},
        {1.0f / 30.0f, "0.033333335"},
        {1.0f / 3.0f, "0.33333334"},
        {123456.79f, "123456.79"},
        {1e-7f, "1e-07"},
        {1e20f, "1e+20"},
        {16777216.0f, "16777216"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_MIN, "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatFloat(c.value), c.text);
    }
}

TEST(TraceFloat, EveryKindOfFiniteFloatReadsBackBitForBit) {
    // Bit patterns spread over every exponent, subnormals and both signs included.
    std::vector<float> values;
    std::uint32_t state = 12345;
    while (values.size() < 20000) {
        state = state * 1664525u + 1013904223u;
        const float value = floatOf(state);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (std::uint32_t bits : {0x00000001u, 0x007fffffu, 0x80000001u, 0x00800000u, 0x7f7fffffu}) {
        values.push_back(floatOf(bits));
    }
    std::vector<HostCall> calls;
    for (float value : values) {
        calls.push_back(pointerCall(Call::touch, value, -value));
    }
    std::vector<HostCall> read;
    std::string error;
    ASSERT_TRUE(parseTrace(traceOf(calls), read, error)) << error;
    ASSERT_EQ(read.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(bitsOf(read[i].floats[0]), bitsOf(values[i])) << formatFloat(values[i]);
        ASSERT_EQ(bitsOf(read[i].floats[1]), bitsOf(-values[i])) << formatFloat(-values[i]);
    }
}

TEST(TraceLine, NamesTheCallAndItsArguments) {
    struct Case {
        HostCall call;
        const char* line;
    };
    const Case cases[] = {
        {seedCall(1), "seed 1"},
        {seedCall(LONG_MIN), "seed -9223372036854775808"},
        {surfaceCall(540, 960), "surface 540 960"},
        {scrollInfoCall(1080, 960, 540, 960, -540), "setScrollInfo 1080 960 540 960 -540"},
        {scrollInfoCall(INT_MIN, INT_MAX, 0, -1, 7), "setScrollInfo -2147483648 2147483647 0 -1 7"},
        {plainCall(Call::initScene), "initScene"},
        {plainCall(Call::clearScene), "clearScene"},
        {plainCall(Call::initRenderer), "initRenderer"},
        {plainCall(Call::render), "render"},
        {stepCall(1.0f / 30.0f), "step 0.033333335"},
        {stepCall(-0.25f), "step -0.25"},
        {pointerCall(Call::touch, 540.0f, 144.0f), "touch 540 144"},
        {pointerCall(Call::motion, -12.5f, 1e30f), "motion -12.5 1e+30"},
    };
    std::vector<HostCall> calls;
    for (const Case& c : cases) {
        EXPECT_EQ(formatCall(c.call), c.line);
        calls.push_back(c.call);
    }
    // A surface line ahead of the GL calls, as every trace has one.
    calls.insert(calls.begin(), surfaceCall(64, 64));
    expectReadBackAsWritten(calls);
}

// Each method of the list, made with a different value in every argument it takes: written as
// its name and those values in order, and read back to the same call. A method added to the
// list is checked here with however many arguments it has.
TEST(TraceLine, KeepsEveryArgumentOfEveryMethodOfTheList) {
    struct Shape {
        const char* name;
        int ints, floats;
    };
    const Shape shapes[] = {
#define SHAPE(name, parameters) {#name, decltype(host::name)::kInts, decltype(host::name)::kFloats},
        VANTOQUELL_NATIVE_METHODS(SHAPE)
#undef SHAPE
    };
    std::vector<HostCall> calls = {surfaceCall(64, 64)};
    for (int k = 0; k < host::kMethodCount; ++k) {
        HostCall c = plainCall(static_cast<Call>(kFirstNativeCall + k));
        std::string line = shapes[k].name;
        for (int i = 0; i < shapes[k].ints; ++i) {
            c.ints[i] = -1000 * (k + 1) - i;
            line += " " + std::to_string(c.ints[i]);
        }
        for (int i = 0; i < shapes[k].floats; ++i) {
            c.floats[i] = static_cast<float>(k + 1) + 0.25f * static_cast<float>(i + 1);
            line += " " + formatFloat(c.floats[i]);
        }
        EXPECT_EQ(formatCall(c), line);
        calls.push_back(c);
    }
    expectReadBackAsWritten(calls);
}

TEST(TraceRecorder, StartsWithTheHeaderAndAddsALineACall) {
    TraceRecorder recorder;
    EXPECT_EQ(recorder.text(), std::string(kTraceHeader) + "\n");
    // The literal pins the header itself: the line above would still pass if the constant changed,
    // though traces already written would then no longer match.
    EXPECT_EQ(recorder.text(), "vantoquell-trace 1\n");
    recorder.add(seedCall(7));
    recorder.add(stepCall(0.5f));
    EXPECT_EQ(recorder.text(), "vantoquell-trace 1\nseed 7\nstep 0.5\n");
}

TEST(TraceParse, SkipsCommentsBlankLinesAndSpacing) {
    const std::string text =
        "# recorded by hand\n"
        "\n"
        "  vantoquell-trace   1  \r\n"
        "seed\t-3\n"
        "   # a comment after spaces\n"
        "surface 4096 1\r\n"
        "setScrollInfo 1 2 3 4 5\n"
        "step 1e-50\n"
        "touch 0x1p3 -7.25\n"
        "render";
    std::vector<HostCall> calls;
    std::string error;
    ASSERT_TRUE(parseTrace(text, calls, error)) << error;
    ASSERT_EQ(calls.size(), 6u);
    expectSameCall(calls[0], seedCall(-3), "seed");
    expectSameCall(calls[1], surfaceCall(4096, 1), "surface");
    expectSameCall(calls[2], scrollInfoCall(1, 2, 3, 4, 5), "setScrollInfo");
    // Below the smallest subnormal: the nearest float, 0.
    expectSameCall(calls[3], stepCall(0.0f), "step");
    expectSameCall(calls[4], pointerCall(Call::touch, 8.0f, -7.25f), "touch");
    expectSameCall(calls[5], plainCall(Call::render), "the last line without a newline");
}

TEST(TraceParse, RefusesAMalformedLineWithItsNumberAndWhatIsWrong) {
    // Two good lines, so a line appended to them is number 3, and the surface line keeps the GL
    // context rule from being what refuses it.
    const std::string head = "vantoquell-trace 1\nsurface 64 64\n";
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "1: not a trace: it is empty"},
        {"# only a comment\n\n", "1: not a trace: it is empty"},
        {"vantoquell-trace 1 extra\n",
         "1: not a trace: the first line must be 'vantoquell-trace 1'"},
        {"\nVantoquell-trace 1\n", "2: not a trace: the first line must be 'vantoquell-trace 1'"},
        {head + "Render\n", "3: unknown call 'Render'"},
        {head + "seed\n", "3: seed takes 1 integer, got 0"},
        {head + "seed 1 2\n", "3: seed takes 1 integer, got 2"},
        {head + "seed 9223372036854775808\n", "3: seed is not an integer: '9223372036854775808'"},
        {head + "seed 0x10\n", "3: seed is not an integer: '0x10'"},
        {head + "surface 64\n", "3: surface takes 2 integers, got 1"},
        {head + "surface 4097 64\n", "3: surface side is not an integer from 1 to 4096: '4097'"},
        {head + "surface 64 -1\n", "3: surface side is not an integer from 1 to 4096: '-1'"},
        {head + "setScrollInfo 1 2 3 4 2147483648\n",
         "3: setScrollInfo argument is not a 32-bit integer: '2147483648'"},
        {head + "setScrollInfo 1 2 3 4 5.0\n",
         "3: setScrollInfo argument is not a 32-bit integer: '5.0'"},
        {head + "initScene 1\n", "3: initScene takes 0 numbers, got 1"},
        {head + "touch 1\n", "3: touch takes 2 numbers, got 1"},
        {head + "motion 1 2 3\n", "3: motion takes 2 numbers, got 3"},
        {head + "step inf\n", "3: step argument is not a finite number: 'inf'"},
        {head + "step -nan\n", "3: step argument is not a finite number: '-nan'"},
        {head + "step 1e39\n", "3: step argument is not a finite number: '1e39'"},
        {head + "step 0.1s\n", "3: step argument is not a finite number: '0.1s'"},
        {head + "touch 1,5 2\n", "3: touch argument is not a finite number: '1,5'"},
        {"vantoquell-trace 1\ninitRenderer\n",
         "2: initRenderer before any surface line: there is no GL context yet"},
        {"vantoquell-trace 1\n# no surface yet\nseed 1\nrender\n",
         "4: render before any surface line: there is no GL context yet"},
    };
    for (const Case& c : cases) {
        std::vector<HostCall> calls;
        std::string error;
        EXPECT_FALSE(parseTrace(c.text, calls, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(TraceParse, QuotesABadWordShortWithUnprintableBytesEscaped) {
    const std::string head = "vantoquell-trace 1\nsurface 64 64\n";
    // The longest word quoted whole; with one more byte the quote keeps the first 40 and ends in
    // "...".
    const std::string forty(40, 'a');
    struct Case {
        std::string text;
        std::string error;
    };
    // A backslash is escaped as well, so a quoted \x7f can't be mistaken for those four characters
    // typed in the trace. The last case gives its length, 8, because a string made from the bare
    // literal would end at the zero byte.
    const Case cases[] = {
        {head + "step " + forty + "\n", "3: step argument is not a finite number: '" + forty + "'"},
        {head + "step " + forty + "b\n",
         "3: step argument is not a finite number: '" + forty + "...'"},
        {head + "\x1b[2J\n", "3: unknown call '\\x1b[2J'"},
        {head + "seed 1\x7f\xff\\\n", "3: seed is not an integer: '1\\x7f\\xff\\x5c'"},
        {head + std::string("step 1\0\n", 8), "3: step argument is not a finite number: '1\\x00'"},
    };
    for (const Case& c : cases) {
        std::vector<HostCall> calls;
        std::string error;
        EXPECT_FALSE(parseTrace(c.text, calls, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(TraceParse, HoldsItsLimitsOnALineAndOnTheWhole) {
    const std::string head = "vantoquell-trace 1\nsurface 64 64\n";
    // A comment line of exactly the longest length, and one byte longer.
    const std::string longest = "#" + std::string(kMaxTraceLine - 1, 'x');
    std::vector<HostCall> calls;
    std::string error;
    EXPECT_TRUE(parseTrace(head + longest + "\nrender\n", calls, error)) << error;
    EXPECT_EQ(calls.size(), 2u);
    // The limit holds for comments too and doesn't count the newline: the '#' and 1023 x's fit,
    // and one more x doesn't.
    EXPECT_FALSE(parseTrace(head + longest + "x\nrender\n", calls, error));
    EXPECT_EQ(error, "3: the line is longer than 1024 bytes, the most a trace line may hold");
    // A line without end stops at its limit: nothing past it is read.
    EXPECT_FALSE(parseTrace(head + std::string(size_t{1} << 20, '\0'), calls, error));
    EXPECT_EQ(error, "3: the line is longer than 1024 bytes, the most a trace line may hold");

    // A trace of exactly the most bytes, in lines of the longest length, and one byte more.
    std::string whole = head + "render\n";
    const std::string line = longest + "\n";
    // Comment lines fill the trace because they add bytes without adding calls.
    while (whole.size() + line.size() <= static_cast<size_t>(kMaxTraceBytes)) {
        whole += line;
    }
    // Pads to the exact size, with one byte kept for the newline. The first three lines take 40
    // bytes and 65472 comment lines of 1025 bytes follow, which leaves 24: 23 '#' and the newline.
    // If the lengths change, at least one byte must be left over, or the subtraction wraps.
    whole += std::string(static_cast<size_t>(kMaxTraceBytes) - whole.size() - 1, '#') + "\n";
    ASSERT_EQ(whole.size(), static_cast<size_t>(kMaxTraceBytes));
    EXPECT_TRUE(parseTrace(whole, calls, error)) << error;
    // The extra byte is a blank line, harmless in itself, so only the limit on the whole can
    // refuse it.
    EXPECT_FALSE(parseTrace(whole + "\n", calls, error));
    // Compared from the first colon on, which leaves the reported line number out of the check.
    EXPECT_EQ(error.substr(error.find(':')),
              ": the trace is longer than 67108864 bytes (64 MiB), the most a trace may hold");
}

TEST(TraceReader, ReadsInSlicesWhatReadTraceReadsAtOnce) {
    const std::string head = "vantoquell-trace 1\nsurface 64 64\n";
    const std::string texts[] = {
        "",
        "# only a comment\n\n",
        head + "# a comment\n\nstep 0.5\nrender\nstep 0.25\nrender",
        head + "step 0.5\nRender\n",
        "vantoquell-trace 1\ninitRenderer\n",
        head + std::string(kMaxTraceLine + 1, '#'),
    };
    for (const std::string& text : texts) {
        std::vector<HostCall> whole;
        std::string wholeError;
        const bool read = parseTrace(text, whole, wholeError);
        for (const std::size_t lines : {1, 2, 5}) {
            TextBuffer buffer(text.data(), text.size());
            std::istream in(&buffer);
            std::vector<HostCall> calls = {plainCall(Call::render)};  // cleared first
            TraceReader reader(in, calls);
            std::string error;
            int slices = 0;
            bool ok = true;
            while (ok && !reader.done() && slices < 100) {
                ok = reader.read(lines, error);
                ++slices;
            }
            EXPECT_EQ(ok, read) << text;
            EXPECT_EQ(error, wholeError) << text;
            if (read) {
                EXPECT_EQ(reader.bytes(), static_cast<long long>(text.size()));
                EXPECT_EQ(traceOf(calls), traceOf(whole)) << text;
                // A slice reads its lines, and finding the end takes one more.
                const auto reads =
                    static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') + 1 +
                                             (!text.empty() && text.back() != '\n' ? 1 : 0));
                EXPECT_EQ(static_cast<std::size_t>(slices), (reads + lines - 1) / lines) << text;
            }
        }
    }
}

}  // namespace
