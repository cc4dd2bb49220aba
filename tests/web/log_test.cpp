// The web build's Android log: each line reaches the console in logcat's shape, whole.
#include <android/log.h>
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps console.error's lines instead of printing them.
EM_JS(void, captureConsole, (), {
    globalThis.capturedLines = [];
    console.error = function(line) {
        globalThis.capturedLines.push(String(line));
    };
});
EM_JS(int, capturedCount, (), { return globalThis.capturedLines.length; });
EM_JS(void, capturedLine, (int index, char* out, int size),
      { stringToUTF8(globalThis.capturedLines[index], out, size); });

// Fetches the lines one at a time, since a JavaScript string has to be copied into C++ memory as
// UTF-8.
std::vector<std::string> captured() {
    std::vector<std::string> lines;
    // Twice the longest line expected here, so a message that was not cut at four kilobytes would
    // show up as too long instead of being cut by this buffer.
    static char line[8192];
    for (int i = 0; i < capturedCount(); ++i) {
        capturedLine(i, line, sizeof line);
        lines.push_back(line);
    }
    return lines;
}

TEST(WebLog, EachMessageIsOneConsoleLineInLogcatsShape) {
    captureConsole();
    __android_log_print(ANDROID_LOG_ERROR, "vantoquell", "after %s() glError (0x%x)",
                        "glDrawArrays", 0x501);
    // The newlines inside and at the end of the message must survive, and must not split it into
    // several console calls.
    __android_log_print(ANDROID_LOG_ERROR, "vantoquell", "Error compilering %s shader %s:\n%s",
                        "vertex", "Microbe", "ERROR: 0:3: 'x' : undeclared identifier\n");
    __android_log_print(ANDROID_LOG_WARN, "other", "%d", 7);
    EXPECT_EQ(captured(), (std::vector<std::string>{
                              "E/vantoquell: after glDrawArrays() glError (0x501)",
                              "E/vantoquell: Error compilering vertex shader Microbe:\n"
                              "ERROR: 0:3: 'x' : undeclared identifier\n",
                              "W/other: 7",
                          }));
}

TEST(WebLog, ALongMessageIsCutAtFourKilobytes) {
    // Starts a fresh list, so lines kept by an earlier test do not count here.
    captureConsole();
    const std::string longText(10000, 'x');
    __android_log_print(ANDROID_LOG_ERROR, "vantoquell", "%s", longText.c_str());
    const std::vector<std::string> lines = captured();
    ASSERT_EQ(lines.size(), 1u);
    // The prefix "E/vantoquell: " is 14 characters and counts towards the limit of 4095, which
    // leaves 4081 of the 10000 x's.
    EXPECT_EQ(lines[0], "E/vantoquell: " + longText.substr(0, 4095 - 14));
}

}  // namespace
