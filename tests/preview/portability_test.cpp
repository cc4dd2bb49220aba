// The core library is portable: besides its own functions it calls the C++ standard library,
// a few standard C functions, srand48 (the generator the library draws from) and the library's
// entry points. Nothing of GL, EGL, a window, libpng, libwebp or POSIX.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "hosts/core/host_calls.h"
#include "support/command_lines.h"

namespace {

// The symbol names of nm's lines ("[ADDRESS] TYPE NAME"), demangled; object file headers and
// blank lines are skipped.
std::set<std::string> symbolNames(const std::string& nmOptions) {
    std::set<std::string> names;
    for (const std::string& line :
         commandLines(std::string(NM_PATH) + " -C " + nmOptions + " " + CORE_ARCHIVE)) {
        if (line.empty() || line.back() == ':') {
            continue;
        }
        // The type is a single letter between spaces; the name, which may hold spaces, follows.
        const size_t type = line.find_first_not_of(' ', line[0] == ' ' ? 0 : line.find(' '));
        if (type != std::string::npos && type + 2 <= line.size()) {
            names.insert(line.substr(type + 2));
        }
    }
    return names;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A symbol of the C++ standard library, its runtime, or a sanitizer's runtime.
bool fromTheCxxRuntime(const std::string& name) {
    for (const char* prefix :
         {"std::", "typeinfo for std::", "vtable for std::", "VTT for std::", "operator new",
          "operator delete", "vtable for __cxxabiv1::", "typeinfo for __cxxabiv1::", "__cxa_",
          "__gxx_personality", "_Unwind_", "__stack_chk_fail", "_GLOBAL_OFFSET_TABLE_",
          "__dso_handle", "__asan", "__ubsan", "__sanitizer"}) {
        if (startsWith(name, prefix)) {
            return true;
        }
    }
    return false;
}

TEST(PreviewCorePortability, CallsOnlyTheStandardLibrariesAndTheEntryPoints) {
    const std::set<std::string> standardC = {
        "memcpy",           "memmove",  "memset", "memcmp", "strlen", "strtol", "strtod",
        "strtof",           "snprintf", "round",  "lround", "floor",  "ceil",
        "__errno_location",  // errno
    };
    const std::set<std::string> defined = symbolNames("-g --defined-only");
    const std::set<std::string> used = symbolNames("-u");
    ASSERT_FALSE(used.empty());
    int entryPoints = 0;
    for (const std::string& name : used) {
        if (startsWith(name, "Java_com_vantoquell_wallpaper_Native_")) {
            ++entryPoints;
            continue;
        }
        EXPECT_TRUE(defined.count(name) == 1 || fromTheCxxRuntime(name) ||
                    standardC.count(name) == 1 || name == "srand48")
            << "the core calls " << name;
    }
    EXPECT_EQ(entryPoints, host::kMethodCount);
}

}  // namespace
