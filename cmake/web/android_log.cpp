#include <android/log.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// logcat's letter for a priority.
char letterOf(int priority) {
    static const char kLetters[] = "??VDIWEFS";
    return priority >= 0 && priority <= ANDROID_LOG_SILENT ? kLetters[priority] : '?';
}

}  // namespace

// The console of the page, or Node's standard error.
EM_JS(void, consoleError, (const char* line), { console.error(UTF8ToString(line)); });

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    // liblog cuts a message to about 4 KB as well.
    char line[4096];
    const int prefix = std::snprintf(line, sizeof line, "%c/%s: ", letterOf(prio), tag ? tag : "");
    const size_t used = prefix < 0 ? 0 : std::min(static_cast<size_t>(prefix), sizeof line - 1);
    va_list args;
    va_start(args, fmt);
    const int length = std::vsnprintf(line + used, sizeof line - used, fmt, args);
    va_end(args);
    consoleError(line);
    return length < 0 ? -1 : static_cast<int>(used) + length;
}
