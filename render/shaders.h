// The eight GLSL ES 1.00 sources of the four programs, one vertex and one fragment stage each.
// They are the files in render/shaders/, embedded as text when the library is built: each pair
// <Name>.vert and <Name>.frag is the program <Name>.
#pragma once

namespace shaders {

// A program's label, as the program builder takes it, and its two sources.
struct Program {
    const char* name;
    const char* vertex;
    const char* fragment;
};

}  // namespace shaders

// Written from the file names when the build is configured: for each program <Name>, the
// sources shaders::<Name>_vert and shaders::<Name>_frag and its entry shaders::<Name>_program
// of the table shaders::kPrograms, which lists every program in the order of the names.
#include "render/shader_programs.h"
