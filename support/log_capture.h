// Captures what the library writes to the Android log, in place of liblog's stderr output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

bool operator==(const LogLine& a, const LogLine& b);
void PrintTo(const LogLine& line, std::ostream* out);

// While one exists, every log line is kept here instead of printed; at the end liblog prints to
// stderr again.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const;
    void clear();
};

// A line as the library writes it from one of its formats (render/log_texts.h): priority error,
// tag kLogTag.
LogLine errorLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
