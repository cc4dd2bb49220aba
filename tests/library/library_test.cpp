// The shared library as its host sees it: loaded by path with the process's own search path,
// exporting exactly what bridge/exports.map lists, importing only the GL functions of
// render/gl_functions.h; and the host's Java class and the export map declaring exactly the
// native methods of bridge/native_methods.h.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/native_methods.h"
#include "render/gl_functions.h"
#include "support/command_lines.h"
#include "support/files.h"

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

// The Java type of a JNI parameter type.
template <typename Parameter>
const char* javaType() {
    static_assert(std::is_same_v<Parameter, jint> || std::is_same_v<Parameter, jfloat>);
    return std::is_same_v<Parameter, jint> ? "int" : "float";
}

// A static native method's Java declaration, as nativeDeclarations writes it, for the C
// function that implements it.
// The parameter types, each after a comma but the first.
std::string typeList(const std::vector<std::string>& types) {
    std::string list;
    for (const std::string& type : types) {
        list += (list.empty() ? "" : ", ") + type;
    }
    return list;
}

template <typename... Parameters>
std::string javaDeclaration(const std::string& name, void (*)(JNIEnv*, jclass, Parameters...)) {
    return "static native void " + name + "(" + typeList({javaType<Parameters>()...}) + ")";
}

// The name of a method's C function, as text.
#define TEXT_OF(text) #text
#define EXPANDED_TEXT_OF(text) TEXT_OF(text)
#define SYMBOL_OF(name) EXPANDED_TEXT_OF(VANTOQUELL_NATIVE(name))

// The methods of the list as Native.java must declare them, in the list's order.
const std::vector<std::string> kJavaDeclarations = {
#define DECLARATION(name) \
    javaDeclaration(#name, static_cast<decltype(&VANTOQUELL_NATIVE(name))>(nullptr)),
    VANTOQUELL_NATIVE_METHODS(DECLARATION)
#undef DECLARATION
};

// The C functions of the list's methods, by the symbol each is exported under.
const std::set<std::string> kNativeSymbols = {
#define SYMBOL(name) SYMBOL_OF(name),
    VANTOQUELL_NATIVE_METHODS(SYMBOL)
#undef SYMBOL
};

// A Java source without its comments (none of Native.java's holds a quote).
std::string withoutComments(const std::string& source) {
    return std::regex_replace(source, std::regex(R"(/\*[^]*?\*/|//[^\n]*)"), " ");
}

// Each native method that the source declares, in its order, as "static native void
// name(int, float)": the modifiers but static, and the parameters' names, left out.
std::vector<std::string> nativeDeclarations(const std::string& source) {
    const std::regex declaration(R"(((?:\w+\s+)*)native\s+(\w+)\s+(\w+)\s*\(([^)]*)\)\s*;)");
    const std::regex parameter(R"((\w+)\s+\w+\s*(,|$))");
    std::vector<std::string> found;
    for (std::sregex_iterator m(source.begin(), source.end(), declaration), end; m != end; ++m) {
        const std::string modifiers = " " + (*m)[1].str();
        const std::string parameters = (*m)[4].str();
        std::vector<std::string> types;
        for (std::sregex_iterator p(parameters.begin(), parameters.end(), parameter); p != end;
             ++p) {
            types.push_back((*p)[1].str());
        }
        const bool isStatic = std::regex_search(modifiers, std::regex(R"(\sstatic\s)"));
        found.push_back(std::string(isStatic ? "static " : "") + "native " + (*m)[2].str() + " " +
                        (*m)[3].str() + "(" + typeList(types) + ")");
    }
    return found;
}

TEST(NativeMethods, JavaClassDeclaresTheListsMethodsInOrderWithTheirParameters) {
    const std::string source = withoutComments(vtest::readFileOrEmpty(NATIVE_JAVA));
    ASSERT_FALSE(source.empty()) << "cannot read " << NATIVE_JAVA;
    EXPECT_EQ(nativeDeclarations(source), kJavaDeclarations);
    // Every native method of the class was read above.
    const std::regex native(R"(\bnative\b)");
    EXPECT_EQ(std::distance(std::sregex_iterator(source.begin(), source.end(), native),
                            std::sregex_iterator()),
              static_cast<std::ptrdiff_t>(kJavaDeclarations.size()));
}

TEST(NativeMethods, CFunctionsAreNamedForTheJavaClassAsJniBindsThem) {
    const std::string source = withoutComments(vtest::readFileOrEmpty(NATIVE_JAVA));
    std::smatch package, javaClass;
    ASSERT_TRUE(std::regex_search(source, package, std::regex(R"(\bpackage\s+([\w.]+)\s*;)")));
    ASSERT_TRUE(std::regex_search(source, javaClass, std::regex(R"(\bclass\s+(\w+))")));
    // JNI's short name: "Java_", the package with '_' for '.', '_', the class, '_', the method;
    // no name holds a '_' or another character that JNI would escape.
    std::string prefix = "Java_" + package[1].str() + "_" + javaClass[1].str() + "_";
    std::replace(prefix.begin(), prefix.end(), '.', '_');
#define EXPECT_JNI_NAME(name) EXPECT_EQ(SYMBOL_OF(name), prefix + #name);
    VANTOQUELL_NATIVE_METHODS(EXPECT_JNI_NAME)
#undef EXPECT_JNI_NAME
    EXPECT_TRUE(std::regex_match(prefix, std::regex("Java_([A-Za-z0-9]+_)+")));
}

TEST(NativeMethods, ExportMapListsEachMethodAndNoOtherJniFunction) {
    std::set<std::string> jni;
    for (const std::string& name : kExports) {
        if (name.rfind("Java_", 0) == 0) {
            jni.insert(name);
        }
    }
    EXPECT_EQ(jni, kNativeSymbols);
}

}  // namespace
