// The eight shader sources: embedded unchanged from their files, declared as the programs'
// interface, with the clock in high precision in the vertex stages, and building on Mesa.
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "render/program.h"
#include "render/shaders.h"
#include "simulation/clock.h"
#include "support/context_and_log_test.h"
#include "support/files.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using vtest::readFileOrEmpty;

struct Source {
    std::string file;
    const char* text;
    bool vertex;
};

// The two sources of every program of the table.
std::vector<Source> allSources() {
    std::vector<Source> sources;
    for (const shaders::Program& p : shaders::kPrograms) {
        sources.push_back({std::string(p.name) + ".vert", p.vertex, true});
        sources.push_back({std::string(p.name) + ".frag", p.fragment, false});
    }
    return sources;
}

const std::vector<Source> kSources = allSources();

// The table holds the four programs, one for each pair of files, in the order of their names,
// and each program's named sources are its entry's.
TEST(ShaderSources, TableHoldsAProgramForEachPairOfFiles) {
    std::vector<std::string> files, table;
    for (const auto& entry : std::filesystem::directory_iterator(SHADER_DIR)) {
        files.push_back(entry.path().filename().string());
    }
    for (const Source& s : kSources) {
        table.push_back(s.file);
    }
    std::sort(files.begin(), files.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, files);
    ASSERT_EQ(shaders::kProgramCount, 4);
    const char* const names[] = {"DeadMicrobe", "Decoration", "Food", "Microbe"};
    const shaders::Program* named[] = {&shaders::DeadMicrobe_program, &shaders::Decoration_program,
                                       &shaders::Food_program, &shaders::Microbe_program};
    const char* const vertex[] = {shaders::DeadMicrobe_vert, shaders::Decoration_vert,
                                  shaders::Food_vert, shaders::Microbe_vert};
    const char* const fragment[] = {shaders::DeadMicrobe_frag, shaders::Decoration_frag,
                                    shaders::Food_frag, shaders::Microbe_frag};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(shaders::kPrograms[i].name, names[i]);
        EXPECT_EQ(named[i], &shaders::kPrograms[i]) << names[i];
        EXPECT_EQ(shaders::kPrograms[i].vertex, vertex[i]) << names[i];
        EXPECT_EQ(shaders::kPrograms[i].fragment, fragment[i]) << names[i];
    }
}

TEST(ShaderSources, AreTheShaderFilesUnchanged) {
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.file);
        std::string file = readFileOrEmpty(std::string(SHADER_DIR) + "/" + s.file);
        ASSERT_THAT(file, Not(IsEmpty()));
        EXPECT_EQ(s.text, file);
    }
}

// Every source starts with medium precision as the default for floats; the vertex stages take
// the clock, and the microbe's pulse start, in high precision so that differences and
// arguments formed from them keep their meaning at clock times of hours.
TEST(ShaderSources, DeclareTheClockInHighPrecision) {
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.file);
        EXPECT_THAT(s.text, StartsWith("precision mediump float;\n"));
        if (s.vertex) {
            EXPECT_THAT(s.text, HasSubstr("\nuniform highp float time;\n"));
        } else {
            EXPECT_THAT(s.text, Not(HasSubstr("time")));
        }
    }
    EXPECT_THAT(shaders::Microbe_vert, HasSubstr("\nattribute highp vec3 miscInfo;"));
}

// Whether code holds word as a whole identifier.
bool hasWord(const std::string& code, const std::string& word) {
    auto identifierChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    for (std::size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        std::size_t after = at + word.size();
        if ((at == 0 || !identifierChar(code[at - 1])) &&
            (after == code.size() || !identifierChar(code[after]))) {
            return true;
        }
    }
    return false;
}

// A vertex stage uses the clock only as a difference of two clock times or scaled by a rate
// that the source names, and every named rate's period divides the clock's rebase period: a
// rebase moves no sprite.
TEST(ShaderSources, ClockRatesDivideTheRebasePeriod) {
    const std::string declaration = "const highp float ";
    std::map<std::string, double> rates;
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.file);
        std::vector<std::string> own;
        std::istringstream lines(s.text);
        for (std::string line; std::getline(lines, line);) {
            const std::string code = line.substr(0, line.find("//"));
            if (code.rfind(declaration, 0) == 0) {
                // const highp float kNameRate = value;
                std::istringstream words(code.substr(declaration.size()));
                std::string name, equals;
                double value = 0.0;
                words >> name >> equals >> value;
                ASSERT_EQ(equals, "=") << line;
                own.push_back(name);
                rates[name] = value;
            } else if (hasWord(code, "time") && code != "uniform highp float time;") {
                bool scaled = false;
                for (const std::string& name : own) {
                    scaled = scaled || hasWord(code, name);
                }
                bool difference = code.find("time - ") != std::string::npos;
                EXPECT_TRUE(scaled || difference) << line;
            }
        }
    }
    // The food's flicker and the decorations' drift.
    EXPECT_EQ(rates, (std::map<std::string, double>{{"kDriftRate", 0.1}, {"kFlickerRate", 2.0}}));
    for (const auto& [name, rate] : rates) {
        double turns = kClockPeriod * rate / (2.0 * 3.14159265358979323846);
        EXPECT_NEAR(turns, std::round(turns), 1e-9) << name;
    }
}

struct Interface {
    const shaders::Program& program;
    std::map<std::string, GLenum> attributes;
    std::map<std::string, GLenum> uniforms;  // the active ones
};

// By its label: GoogleTest would otherwise print the case's bytes.
void PrintTo(const Interface& c, std::ostream* out) {
    *out << c.program.name;
}

class ProgramInterfaceTest : public ContextAndLogTest,
                             public ::testing::WithParamInterface<Interface> {};

std::map<std::string, GLenum> active(GLuint program, GLenum countName,
                                     void (*query)(GLuint, GLuint, GLsizei, GLsizei*, GLint*,
                                                   GLenum*, GLchar*)) {
    GLint count = 0;
    glGetProgramiv(program, countName, &count);
    std::map<std::string, GLenum> found;
    for (GLint i = 0; i < count; ++i) {
        char name[64];
        GLint size = 0;
        GLenum type = 0;
        query(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        found[name] = type;
    }
    return found;
}

// Each pair builds on Mesa without a log line, with the attributes and uniforms that the
// renderer looks up. The dead microbe's time is declared but unread, so GL does not list it.
TEST_P(ProgramInterfaceTest, BuildsWithItsInterface) {
    const Interface& p = GetParam();
    GLuint program = createProgram(p.program.name, p.program.vertex, p.program.fragment);
    ASSERT_NE(program, 0u);
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(active(program, GL_ACTIVE_ATTRIBUTES, glGetActiveAttrib), p.attributes);
    EXPECT_EQ(active(program, GL_ACTIVE_UNIFORMS, glGetActiveUniform), p.uniforms);
    glDeleteProgram(program);
}

// The interface of every program of the table.
const Interface kInterfaces[] = {
    {shaders::DeadMicrobe_program, {{"aPosition", GL_FLOAT_VEC4}}, {{"uTrans", GL_FLOAT_VEC4}}},
    {shaders::Decoration_program,
     {{"pos", GL_FLOAT_VEC4}},
     {{"uTrans", GL_FLOAT_VEC4}, {"time", GL_FLOAT}}},
    {shaders::Food_program,
     {{"aPosition", GL_FLOAT_VEC3}},
     {{"uTrans", GL_FLOAT_VEC4}, {"time", GL_FLOAT}}},
    {shaders::Microbe_program,
     {{"aPosition", GL_FLOAT_VEC3}, {"miscInfo", GL_FLOAT_VEC3}, {"aColor", GL_FLOAT_VEC3}},
     {{"uTrans", GL_FLOAT_VEC4}, {"time", GL_FLOAT}}},
};
static_assert(std::size(kInterfaces) == shaders::kProgramCount);

INSTANTIATE_TEST_SUITE_P(Programs, ProgramInterfaceTest, ::testing::ValuesIn(kInterfaces),
                         [](const auto& param) { return std::string(param.param.program.name); });

}  // namespace
