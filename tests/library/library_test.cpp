// The shared library as its host sees it: loaded by path with the process's own search path,
// exporting exactly what bridge/exports.map lists, importing only the GL functions of
// render/gl_functions.h.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "render/gl_functions.h"
#include "support/command_lines.h"

namespace {

// The names that exports.map lists between "global:" and "local:", one a line.
std::set<std::string> mapExports() {
    std::ifstream map(EXPORTS_MAP);
    std::set<std::string> names;
    std::string line;
    bool global = false;
    while (std::getline(map, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "global:" || word == "local:") {
            global = word == "global:";
        } else if (global && !word.empty() && word.back() == ';') {
            names.insert(word.substr(0, word.size() - 1));
        }
    }
    return names;
}

const std::set<std::string> kExports = mapExports();

// The GL functions the library calls, from their one list.
const std::set<std::string> kGlImports = {
#define NAME(name) #name,
    VANTOQUELL_GL_FUNCTIONS(NAME)
#undef NAME
};

// The last whitespace-separated word of a line.
std::string lastWord(const std::string& line) {
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) {
        last = word;
    }
    return last;
}

TEST(Library, ExportsExactlyTheSymbolsOfTheExportMap) {
    // The map lists the eight JNI methods, factory() and the four globals.
    ASSERT_EQ(kExports.size(), 13u);
    std::set<std::string> exported;
    for (const std::string& line :
         commandLines(std::string("nm -D --defined-only ") + LIBRARY_PATH)) {
        exported.insert(lastWord(line));
    }
    EXPECT_EQ(exported, kExports);
}

// The data symbols are zero-initialised (nothing runs at load), the rest are functions.
TEST(Library, DataSymbolsAreZeroInitialised) {
    int data = 0;
    for (const std::string& line :
         commandLines(std::string("nm -D --defined-only ") + LIBRARY_PATH)) {
        std::istringstream fields(line);
        std::string address, type;
        fields >> address >> type;
        EXPECT_TRUE(type == "B" || type == "T") << line;
        data += type == "B" ? 1 : 0;
    }
    EXPECT_EQ(data, 4);
}

TEST(Library, LoadsWithoutLibraryPathAndResolvesEveryExport) {
    ASSERT_EQ(getenv("LD_LIBRARY_PATH"), nullptr) << "the test must run without LD_LIBRARY_PATH";
    void* library = dlopen(LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : kExports) {
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    }
    dlclose(library);
}

TEST(Library, LinksThePlatformAndFindsLiblogByRunpath) {
    std::vector<std::string> needed, runpath;
    for (const std::string& line : commandLines(std::string("readelf -dW ") + LIBRARY_PATH)) {
        if (line.find("(NEEDED)") != std::string::npos) {
            needed.push_back(lastWord(line));
        }
        if (line.find("(RUNPATH)") != std::string::npos) {
            runpath.push_back(lastWord(line));
        }
    }
    EXPECT_THAT(needed, testing::Contains("[libGLESv2.so.2]"));
    EXPECT_THAT(needed, testing::Contains("[liblog.so.0]"));
    EXPECT_THAT(needed, testing::Not(testing::Contains(testing::HasSubstr("EGL"))));
    ASSERT_EQ(runpath.size(), 1u);
    EXPECT_THAT(runpath[0], testing::HasSubstr("android"));
}

TEST(Library, ImportsOnlyOpenGlEs2CoreFunctionsAndNoEgl) {
    std::set<std::string> gl, egl;
    for (const std::string& line :
         commandLines(std::string("nm -D --undefined-only ") + LIBRARY_PATH)) {
        std::string name = lastWord(line);
        if (name.rfind("gl", 0) == 0) {
            gl.insert(name);
        }
        if (name.rfind("egl", 0) == 0) {
            egl.insert(name);
        }
    }
    EXPECT_EQ(gl, kGlImports);
    EXPECT_THAT(egl, testing::IsEmpty());
}

// The value of a readelf -dW line's entry, such as "0x13c70" or "8 (bytes)".
unsigned long dynamicValue(const std::string& line) {
    std::istringstream fields(line);
    std::string tag, name, value;
    fields >> tag >> name >> value;
    return std::stoul(value, nullptr, 0);
}

// Nothing of the library runs when it is loaded: no static object has a dynamic initialiser
// (the compiler would emit one _GLOBAL__sub_I_ function per source file that has any, called
// from the init array), and the init array holds no entry but the toolchain's own, crtbegin's
// frame_dummy. A sanitized build's init array also calls the sanitizers' constructors, one per
// source file: there only the initialisers are looked for.
TEST(Library, RunsNothingWhenLoaded) {
    std::vector<std::string> initialisers;
    unsigned long toolchainEntry = 0;
    for (const std::string& line : commandLines(std::string("readelf -sW ") + LIBRARY_PATH)) {
        const std::string name = lastWord(line);
        if (name.rfind("_GLOBAL__sub_I_", 0) == 0) {
            initialisers.push_back(name);
        }
        if (name == "__frame_dummy_init_array_entry") {
            std::istringstream fields(line);
            std::string number, value;
            fields >> number >> value;
            toolchainEntry = std::stoul(value, nullptr, 16);
        }
    }
    EXPECT_THAT(initialisers, testing::IsEmpty());
    if (LIBRARY_SANITIZED) {
        return;
    }

    unsigned long pointerBytes = 0;
    for (const std::string& line : commandLines(std::string("readelf -hW ") + LIBRARY_PATH)) {
        if (line.find("Class:") != std::string::npos) {
            pointerBytes = lastWord(line) == "ELF64" ? 8 : 4;
        }
    }
    ASSERT_NE(pointerBytes, 0u);
    unsigned long initArray = 0, initArrayBytes = 0;
    for (const std::string& line : commandLines(std::string("readelf -dW ") + LIBRARY_PATH)) {
        if (line.find("(INIT_ARRAY)") != std::string::npos) {
            initArray = dynamicValue(line);
        }
        if (line.find("(INIT_ARRAYSZ)") != std::string::npos) {
            initArrayBytes = dynamicValue(line);
        }
    }
    if (initArrayBytes > 0) {
        EXPECT_EQ(initArrayBytes, pointerBytes) << "one entry";
        EXPECT_EQ(initArray, toolchainEntry) << "the entry is crtbegin's";
    }
}

// Android 15 devices with 16 KB pages load only libraries whose segments are 16 KB aligned.
TEST(Library, LoadSegmentsAreAlignedTo16K) {
    int loads = 0;
    for (const std::string& line : commandLines(std::string("readelf -lW ") + LIBRARY_PATH)) {
        std::istringstream fields(line);
        std::string type;
        fields >> type;
        if (type == "LOAD") {
            ++loads;
            EXPECT_EQ(lastWord(line), "0x4000") << line;
        }
    }
    EXPECT_GT(loads, 0);
}

}  // namespace
