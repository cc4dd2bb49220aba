// The eight GLSL ES 1.00 sources of the four programs, one vertex and one fragment stage each.
// They are the files in render/shaders/, embedded as text when the library is built.
#pragma once

namespace shaders {

extern const char* const Microbe_vert;
extern const char* const Microbe_frag;
extern const char* const Food_vert;
extern const char* const Food_frag;
extern const char* const DeadMicrobe_vert;
extern const char* const DeadMicrobe_frag;
extern const char* const Decoration_vert;
extern const char* const Decoration_frag;

}  // namespace shaders
