/*
 * Swaps liblog's logger for one that stores each line in a file-wide vector, which every
 * LogCapture shares and empties when it starts and ends. errorLine builds the expected line for
 * comparison with the captured ones.
 */
#include "support/log_capture.h"

#include <android/log.h>

#include <cstdarg>
#include <cstdio>

#include "render/log_texts.h"

namespace {

std::vector<LogLine> captured;

// A missing tag becomes an empty string, as a std::string cannot be built from null.
void keepLine(const struct __android_logger_data* data, const char* message) {
    captured.push_back({data->priority, data->tag != nullptr ? data->tag : "", message});
}

}  // namespace

bool operator==(const LogLine& a, const LogLine& b) {
    return a.priority == b.priority && a.tag == b.tag && a.text == b.text;
}

// GoogleTest finds this by its name and prints lines with it when a comparison fails.
void PrintTo(const LogLine& line, std::ostream* out) {
    *out << "{" << line.priority << ", \"" << line.tag << "\", \"" << line.text << "\"}";
}

LogCapture::LogCapture() {
    captured.clear();
    __android_log_set_logger(keepLine);
}

LogCapture::~LogCapture() {
    __android_log_set_logger(__android_log_stderr_logger);
    captured.clear();
}

const std::vector<LogLine>& LogCapture::lines() const {
    return captured;
}

void LogCapture::clear() {
    captured.clear();
}

LogLine errorLine(const char* format, ...) {
    // The measuring call uses up args, so the second pass needs its own copy. For "%d" with 42 the
    // first returns 2, and the second writes 3 bytes, the last being the terminator.
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    std::string text(static_cast<std::size_t>(std::vsnprintf(nullptr, 0, format, args)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return {ANDROID_LOG_ERROR, kLogTag, text};
}
