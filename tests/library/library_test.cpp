// The shared library as its host sees it: loaded by path with the process's own search path,
// exporting exactly what bridge/exports.map lists, importing only the GL functions of
// render/gl_functions.h; and the host's Java class and the export map declaring exactly the
// native methods of bridge/native_methods.h.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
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

// The name of a method's C function, as text.
#define TEXT_OF(text) #text
#define EXPANDED_TEXT_OF(text) TEXT_OF(text)
#define SYMBOL_OF(name) EXPANDED_TEXT_OF(VANTOQUELL_NATIVE(name))

// The C functions of the list's methods, by the symbol each is exported under.
const std::set<std::string> kNativeSymbols = {
#define SYMBOL(name, parameters) SYMBOL_OF(name),
    VANTOQUELL_NATIVE_METHODS(SYMBOL)
#undef SYMBOL
};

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
    // The map lists the list's methods, factory() and the four globals.
    std::set<std::string> listed = kNativeSymbols;
    listed.insert({"_Z7factoryv", "scene", "renderer", "scrollInfo", "t"});
    ASSERT_EQ(kExports, listed);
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

// The Java type of a JNI parameter type.
template <typename Parameter>
const char* javaType() {
    static_assert(std::is_same_v<Parameter, jint> || std::is_same_v<Parameter, jfloat>);
    return std::is_same_v<Parameter, jint> ? "int" : "float";
}

// The parameter types, each after a comma but the first.
std::string typeList(const std::vector<std::string>& types) {
    std::string list;
    for (const std::string& type : types) {
        list += (list.empty() ? "" : ", ") + type;
    }
    return list;
}

// A static native method's Java declaration, as nativeDeclarations writes it, for the C
// function that implements it.
template <typename... Parameters>
std::string javaDeclaration(const std::string& name, void (*)(JNIEnv*, jclass, Parameters...)) {
    return "static native void " + name + "(" + typeList({javaType<Parameters>()...}) + ")";
}

// The methods of the list as Native.java must declare them, in the list's order.
const std::vector<std::string> kJavaDeclarations = {
#define DECLARATION(name, parameters) \
    javaDeclaration(#name, static_cast<decltype(&VANTOQUELL_NATIVE(name))>(nullptr)),
    VANTOQUELL_NATIVE_METHODS(DECLARATION)
#undef DECLARATION
};

// The words and the punctuation of a Java source, its comments left out: a word is a run of
// letters, digits, '_' and '.' (so a package name is one word), every other character but
// white space is a token of its own. None of Native.java's strings holds a comment's opening.
std::vector<std::string> javaTokens(const std::string& source) {
    auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    };
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < source.size();) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? end : end + 2;
        } else if (wordChar(source[i])) {
            std::size_t end = i;
            while (end < source.size() && wordChar(source[end])) {
                ++end;
            }
            tokens.push_back(source.substr(i, end - i));
            i = end;
        } else {
            if (!std::isspace(static_cast<unsigned char>(source[i]))) {
                tokens.push_back(std::string(1, source[i]));
            }
            ++i;
        }
    }
    return tokens;
}

// The token after the first given one ("package", "class"); empty when there is none.
std::string tokenAfter(const std::vector<std::string>& tokens, const std::string& first) {
    const auto at = std::find(tokens.begin(), tokens.end(), first);
    return at == tokens.end() || at + 1 == tokens.end() ? "" : *(at + 1);
}

// Each native method that the source declares, in its order, as "static native void
// name(int, float)": the modifiers but static, and the parameters' names, left out; a parameter
// that is not a type and a name reads as "?", a declaration cut short as "native ?".
std::vector<std::string> nativeDeclarations(const std::vector<std::string>& tokens) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "native") {
            continue;
        }
        bool isStatic = false;
        for (std::size_t j = i; j > 0 && std::isalpha(static_cast<unsigned char>(tokens[j - 1][0]));
             --j) {
            isStatic = isStatic || tokens[j - 1] == "static";
        }
        const std::size_t close =
            std::find(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end(), ")") -
            tokens.begin();
        if (close + 1 >= tokens.size() || i + 3 >= close || tokens[i + 3] != "(" ||
            tokens[close + 1] != ";") {
            found.push_back("native ?");
            continue;
        }
        std::vector<std::string> types, parameter;
        for (std::size_t k = i + 4; k <= close; ++k) {
            if (tokens[k] == "," || tokens[k] == ")") {
                if (!parameter.empty() || tokens[k] == ",") {
                    types.push_back(parameter.size() == 2 ? parameter[0] : "?");
                }
                parameter.clear();
            } else {
                parameter.push_back(tokens[k]);
            }
        }
        found.push_back(std::string(isStatic ? "static " : "") + "native " + tokens[i + 1] + " " +
                        tokens[i + 2] + "(" + typeList(types) + ")");
    }
    return found;
}

TEST(NativeMethods, JavaClassDeclaresTheListsMethodsInOrderWithTheirParameters) {
    const std::vector<std::string> tokens = javaTokens(vtest::readFileOrEmpty(NATIVE_JAVA));
    ASSERT_FALSE(tokens.empty()) << "cannot read " << NATIVE_JAVA;
    EXPECT_EQ(nativeDeclarations(tokens), kJavaDeclarations);
}

TEST(NativeMethods, CFunctionsAreNamedForTheJavaClassAsJniBindsThem) {
    const std::vector<std::string> tokens = javaTokens(vtest::readFileOrEmpty(NATIVE_JAVA));
    const std::string package = tokenAfter(tokens, "package");
    const std::string javaClass = tokenAfter(tokens, "class");
    ASSERT_FALSE(package.empty());
    ASSERT_FALSE(javaClass.empty());
    // JNI's short name: "Java_", the package with '_' for '.', '_', the class, '_', the method.
    // No name may hold a '_' or another character that JNI would escape.
    std::string prefix = "Java_" + package + "_" + javaClass + "_";
    std::replace(prefix.begin(), prefix.end(), '.', '_');
#define EXPECT_JNI_NAME(name, parameters)       \
    EXPECT_EQ(SYMBOL_OF(name), prefix + #name); \
    EXPECT_EQ(std::string(#name).find('_'), std::string::npos);
    VANTOQUELL_NATIVE_METHODS(EXPECT_JNI_NAME)
#undef EXPECT_JNI_NAME
    for (const std::string& name : {package, javaClass}) {
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.';
        })) << name;
    }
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
