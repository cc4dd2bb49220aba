/*
 * Diverts Android's log into one list for as long as a LogCapture lives. The constructor empties
 * the list and installs keepLine; the destructor installs the stderr logger, whichever logger was
 * set before. The list is shared by the whole process, so two captures must not overlap.
 */
#include "tests/support/log_capture.h"

#include <android/log.h>

namespace {

std::vector<LogLine> captured;

void keepLine(const struct __android_logger_data* data, const char* message) {
    captured.push_back({data->priority, data->tag != nullptr ? data->tag : "", message});
}

}  // namespace

bool operator==(const LogLine& a, const LogLine& b) {
    return a.priority == b.priority && a.tag == b.tag && a.text == b.text;
}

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

// The reference is to the live list, so later log lines and clear() change what the caller sees.
const std::vector<LogLine>& LogCapture::lines() const {
    return captured;
}

void LogCapture::clear() {
    captured.clear();
}

LogLine errorLine(const std::string& text) {
    return {ANDROID_LOG_ERROR, "vantoquell", text};
}
