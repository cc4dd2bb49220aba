// The renderer: draws one frame of a scene with OpenGL ES 2.0, each of the scene's record arrays
// as one batch of point sprites with additive blending over black.
//
// The arrays are the vertex data: attribute pointers go straight into the scene in client
// memory, no buffer object or texture exists, and uniform and attribute locations are looked
// up by name at every use. Nothing is kept from one frame to the next.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

#include "simulation/scene.h"

// What a layout's bind and unbind work with: the layer's program, in which every name is looked
// up, and the byte size of one record of the layer's array. Each operation looks its location up
// at every call and passes GL's answer on unchanged: for a name the program lacks that is -1,
// which makes an attribute call raise a GL error and a uniform call do nothing.
struct AttribBinding {
    GLuint program;
    GLsizei stride;

    void enableAttrib(const char* name, GLint components, GLboolean normalized,
                      const void* pointer) const;
    void disableAttrib(const char* name) const;
    void setTrans(float x, float y, float z, float w) const;
    void setTime(float value) const;
};

// One float vertex attribute read from a record array, at a byte offset in each record.
struct VertexAttrib {
    const char* name;
    GLint components;
    GLboolean normalized;
    std::size_t offset;
};

// A layout feeds one program from one scene array: bind sets the uniforms and enables the
// attributes, pointed into the records; unbind disables them again, in the same order. Layouts
// hold no data: the record type, the point count and the attribute list are the layout's type.
template <typename R, GLsizei Points, const auto& Attribs>
struct RecordLayout {
    using Record = R;
    static constexpr GLsizei kPoints = Points;
    void bind(AttribBinding binding, const Record* records) const;
    void unbind(AttribBinding binding) const;
};

// The attribute lists, in the order in which bind enables them and unbind disables them.
inline constexpr VertexAttrib kMicrobeAttribs[] = {
    {"aPosition", 3, GL_FALSE, offsetof(Microbe, x)},  // x, y, angle
    // GL does not normalise float data: the flag changes nothing.
    {"aColor", 3, GL_TRUE, offsetof(Microbe, red)},       // red, green, blue
    {"miscInfo", 3, GL_FALSE, offsetof(Microbe, scale)},  // scale, energy, pulseStart
};
inline constexpr VertexAttrib kFoodAttribs[] = {
    {"aPosition", 3, GL_FALSE, offsetof(Food, x)},  // x, y, phase
};
inline constexpr VertexAttrib kDeadMicrobeAttribs[] = {
    {"aPosition", 4, GL_FALSE, offsetof(DeadMicrobe, x)},  // x, y, angle, scale
};
inline constexpr VertexAttrib kDecorationAttribs[] = {
    // x, y, depth; the shader's vec4 reads 1 as its fourth component.
    {"pos", 3, GL_FALSE, offsetof(Decoration, x)},
};

using MicrobeLayout = RecordLayout<Microbe, kMaxMicrobes, kMicrobeAttribs>;
using FoodLayout = RecordLayout<Food, kMaxFood, kFoodAttribs>;
using DeadMicrobeLayout = RecordLayout<DeadMicrobe, kMaxDeadMicrobes, kDeadMicrobeAttribs>;
using DecorationLayout = RecordLayout<Decoration, kMaxDecorations, kDecorationAttribs>;

// One scene array drawn by one program as a single GL_POINTS call over every slot, vacant ones
// included: a vacant slot stays unseen because its marker coordinate lies far outside the view.
template <typename Layout>
struct PointLayer {
    GLuint program = 0;  // 0 when the program failed to build: the layer then draws nothing
    Layout layout;

    // GL reads the records while it draws: nothing may change them meanwhile.
    void draw(const typename Layout::Record* records) const;
};

class Renderer {
  public:
    // Builds the four programs; needs a current GL context. A program that fails to build
    // stays 0 and its layer is skipped.
    Renderer();
    // Reads scrollInfo for the viewport now, but the view transform as the last step left it:
    // new scroll info reaches the sprites' positions only after the next step. Virtual with no
    // subclass on purpose: the library's contract puts draw first in the virtual table.
    virtual void draw(const Scene& scene);
    // Makes no GL call: the programs live on until the context ends.
    virtual ~Renderer();

    // Built in this order, drawn in another (see draw).
    PointLayer<MicrobeLayout> microbeLayer;
    PointLayer<FoodLayout> foodLayer;
    PointLayer<DeadMicrobeLayout> deadMicrobeLayer;
    PointLayer<DecorationLayout> decorationLayer;
};
