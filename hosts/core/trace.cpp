#include "hosts/core/trace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>

#include "hosts/core/options.h"

const char* const kTraceHeader = "vantoquell-trace 1";

namespace {

struct CallName {
    const char* name;
    int ints;    // integer arguments
    int floats;  // float arguments
};

// Each call's name and arguments, in the order of Call: the host's own two, then the library's.
#define VANTOQUELL_CALL_NAME(name, parameters) \
    {#name, decltype(host::name)::kInts, decltype(host::name)::kFloats},
const CallName kCallNames[] = {
    {"seed", 1, 0}, {"surface", 2, 0}, VANTOQUELL_NATIVE_METHODS(VANTOQUELL_CALL_NAME)};
#undef VANTOQUELL_CALL_NAME
static_assert(std::size(kCallNames) == kCallCount);

const CallName& nameOf(Call call) {
    return kCallNames[static_cast<size_t>(call)];
}

// A whole word as a finite float. strtof reports ERANGE for subnormal results as well as for
// overflow; a subnormal is a float like any other (formatFloat writes them), so only the
// infinity of an overflow is refused.
bool parseFinite(const std::string& word, float& value) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(value);
}

std::string plural(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Parses the words of one call line into call; false with error set to what is wrong.
bool parseCall(const std::vector<std::string>& words, HostCall& call, std::string& error) {
    size_t index = 0;
    while (index < std::size(kCallNames) && words[0] != kCallNames[index].name) {
        ++index;
    }
    if (index == std::size(kCallNames)) {
        error = "unknown call " + quoted(words[0]);
        return false;
    }
    const CallName* name = &kCallNames[index];
    const int given = static_cast<int>(words.size()) - 1;
    const int wanted = name->ints + name->floats;
    if (given != wanted) {
        error = std::string(name->name) + " takes " +
                plural(wanted, name->ints > 0 ? "integer" : "number") + ", got " +
                std::to_string(given);
        return false;
    }
    call = plainCall(static_cast<Call>(index));
    for (int i = 0; i < name->ints; ++i) {
        const std::string& word = words[static_cast<size_t>(i) + 1];
        long value = 0;
        if (call.call == Call::seed) {
            if (!parseInt(word, LONG_MIN, LONG_MAX, value)) {
                error = "seed is not an integer: " + quoted(word);
                return false;
            }
            call.seed = value;
        } else if (call.call == Call::surface) {
            if (!parseInt(word, 1, kMaxSurfaceSide, value)) {
                error = "surface side is not an integer from 1 to " +
                        std::to_string(kMaxSurfaceSide) + ": " + quoted(word);
                return false;
            }
            call.ints[i] = static_cast<int>(value);
        } else {
            if (!parseInt(word, INT_MIN, INT_MAX, value)) {
                error =
                    std::string(name->name) + " argument is not a 32-bit integer: " + quoted(word);
                return false;
            }
            call.ints[i] = static_cast<int>(value);
        }
    }
    for (int i = 0; i < name->floats; ++i) {
        const std::string& word = words[static_cast<size_t>(i) + 1];
        float value = 0.0f;
        if (!parseFinite(word, value)) {
            error = std::string(name->name) + " argument is not a finite number: " + quoted(word);
            return false;
        }
        call.floats[i] = value;
    }
    return true;
}

}  // namespace

HostCall seedCall(long seed) {
    HostCall c = plainCall(Call::seed);
    c.seed = seed;
    return c;
}

HostCall surfaceCall(int width, int height) {
    HostCall c = plainCall(Call::surface);
    c.ints[0] = width;
    c.ints[1] = height;
    return c;
}

HostCall scrollInfoCall(int worldWidth, int worldHeight, int viewWidth, int viewHeight,
                        int viewOffsetX) {
    HostCall c = plainCall(Call::setScrollInfo);
    c.ints[0] = worldWidth;
    c.ints[1] = worldHeight;
    c.ints[2] = viewWidth;
    c.ints[3] = viewHeight;
    c.ints[4] = viewOffsetX;
    return c;
}

HostCall plainCall(Call call) {
    return HostCall{call, 0, {}, {}};
}

HostCall stepCall(float dt) {
    HostCall c = plainCall(Call::step);
    c.floats[0] = dt;
    return c;
}

HostCall pointerCall(Call call, float x, float y) {
    HostCall c = plainCall(call);
    c.floats[0] = x;
    c.floats[1] = y;
    return c;
}

std::string formatFloat(float value) {
    // The shortest of the texts with the fewest digits that read back exactly, in plain and in
    // exponent notation; plain wins a tie.
    std::string best;
    char text[64];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            best = text;
            break;
        }
    }
    for (int decimals = 0; decimals <= 12; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            if (std::strlen(text) <= best.size()) {
                best = text;
            }
            break;
        }
    }
    return best;
}

std::string formatCall(const HostCall& call) {
    const CallName& name = nameOf(call.call);
    std::string line = name.name;
    if (call.call == Call::seed) {
        line += " " + std::to_string(call.seed);
    }
    for (int i = 0; i < name.ints && call.call != Call::seed; ++i) {
        line += " " + std::to_string(call.ints[i]);
    }
    for (int i = 0; i < name.floats; ++i) {
        line += " " + formatFloat(call.floats[i]);
    }
    return line;
}

TraceRecorder::TraceRecorder() : text_(std::string(kTraceHeader) + "\n") {}

void TraceRecorder::add(const HostCall& call) {
    text_ += formatCall(call);
    text_ += '\n';
}

namespace {

// The words of a line, split at spaces, tabs and a carriage return.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r\v\f", at)) != std::string::npos) {
        const size_t end = std::min(line.find_first_of(" \t\r\v\f", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

TextBuffer::TextBuffer(const char* text, size_t size) {
    char* begin = const_cast<char*>(text);  // only ever read
    setg(begin, begin, begin + size);
}

TraceReader::TraceReader(std::istream& in, std::vector<HostCall>& calls)
    : in_(in), calls_(calls), buffer_(static_cast<size_t>(kMaxTraceLine) + 1) {
    calls_.clear();
    // Room for as many calls as the bytes to come can hold, no line of a call being shorter than
    // "render\n": the vector never grows by copying, and pages it leaves unused are never touched.
    constexpr long long kShortestCallLine = 7;
    const long long available = in_.rdbuf()->in_avail();
    if (available > 0) {
        calls_.reserve(
            static_cast<size_t>(std::min(available, kMaxTraceBytes) / kShortestCallLine));
    }
}

bool TraceReader::read(std::size_t lines, std::string& error) {
    for (std::size_t line = 0; line < lines && !done_; ++line) {
        if (!readLine(error)) {
            return false;
        }
    }
    return true;
}

bool TraceReader::readLine(std::string& error) {
    if (in_.peek() == std::char_traits<char>::eof()) {
        done_ = true;
        if (!headerSeen_) {
            error = "1: not a trace: it is empty";
            return false;
        }
        return true;
    }
    ++number_;
    // One line and the terminating zero getline adds, read no further than its limit.
    if (!in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()))) {
        error = std::to_string(number_) + ": the line is longer than " +
                std::to_string(kMaxTraceLine) + " bytes, the most a trace line may hold";
        return false;
    }
    // gcount counts the newline too, unless the text ended first.
    bytes_ += in_.gcount();
    if (bytes_ > kMaxTraceBytes) {
        error = std::to_string(number_) + ": the trace is longer than " +
                std::to_string(kMaxTraceBytes) + " bytes (64 MiB), the most a trace may hold";
        return false;
    }
    const std::string line(buffer_.data(), static_cast<size_t>(in_.gcount() - (in_.eof() ? 0 : 1)));
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty() || words[0][0] == '#') {
        return true;
    }
    if (!headerSeen_) {
        if (words.size() != 2 || words[0] + " " + words[1] != kTraceHeader) {
            error = std::to_string(number_) + ": not a trace: the first line must be '" +
                    kTraceHeader + "'";
            return false;
        }
        headerSeen_ = true;
        return true;
    }
    HostCall call;
    if (!parseCall(words, call, error)) {
        error = std::to_string(number_) + ": " + error;
        return false;
    }
    // GL calls need the host's context, which comes with its surface.
    if ((call.call == Call::initRenderer || call.call == Call::render) && !surfaceSeen_) {
        error = std::to_string(number_) + ": " + words[0] +
                " before any surface line: there is no GL context yet";
        return false;
    }
    surfaceSeen_ = surfaceSeen_ || call.call == Call::surface;
    calls_.push_back(call);
    return true;
}

bool readTrace(std::istream& in, std::vector<HostCall>& calls, std::string& error) {
    TraceReader reader(in, calls);
    return reader.read(SIZE_MAX, error);
}

bool parseTrace(const std::string& text, std::vector<HostCall>& calls, std::string& error) {
    TextBuffer buffer(text.data(), text.size());
    std::istream in(&buffer);
    return readTrace(in, calls, error);
}
