#include "render/renderer.h"

#include <cstddef>

#include "render/program.h"
#include "render/shaders.h"
#include "simulation/world.h"

namespace {

// One float vertex attribute read from a record array, at a byte offset in each record.
struct Attrib {
    const char* name;
    GLint components;
    GLboolean normalized;
    std::size_t offset;
};

// In the order in which bind enables them and unbind disables them.
constexpr Attrib kMicrobeAttribs[] = {
    {"aPosition", 3, GL_FALSE, offsetof(Microbe, x)},  // x, y, angle
    // GL does not normalise float data: the flag changes nothing.
    {"aColor", 3, GL_TRUE, offsetof(Microbe, red)},       // red, green, blue
    {"miscInfo", 3, GL_FALSE, offsetof(Microbe, scale)},  // scale, energy, pulseStart
};
constexpr Attrib kFoodAttribs[] = {
    {"aPosition", 3, GL_FALSE, offsetof(Food, x)},  // x, y, phase
};
constexpr Attrib kDeadMicrobeAttribs[] = {
    {"aPosition", 4, GL_FALSE, offsetof(DeadMicrobe, x)},  // x, y, angle, scale
};
constexpr Attrib kDecorationAttribs[] = {
    // x, y, depth; the shader's vec4 reads 1 as its fourth component.
    {"pos", 3, GL_FALSE, offsetof(Decoration, x)},
};

// Sets the frame's uniforms, then points each attribute into the records and enables it.
template <std::size_t N>
void bindAttribs(AttribBinding binding, const void* records, const Attrib (&attribs)[N]) {
    binding.setTrans(viewTransform.scaleX, viewTransform.scaleY, viewTransform.offsetX,
                     viewTransform.offsetY);
    binding.setTime(t);
    const char* bytes = static_cast<const char*>(records);
    for (const Attrib& a : attribs) {
        binding.enableAttrib(a.name, a.components, a.normalized, bytes + a.offset);
    }
}

// Disables each attribute's array, in the order in which bindAttribs enabled them.
template <std::size_t N>
void unbindAttribs(AttribBinding binding, const Attrib (&attribs)[N]) {
    for (const Attrib& a : attribs) {
        binding.disableAttrib(a.name);
    }
}

}  // namespace

void AttribBinding::enableAttrib(const char* name, GLint components, GLboolean normalized,
                                 const void* pointer) const {
    GLuint location = static_cast<GLuint>(glGetAttribLocation(program, name));
    glVertexAttribPointer(location, components, GL_FLOAT, normalized, stride, pointer);
    glEnableVertexAttribArray(location);
}

void AttribBinding::disableAttrib(const char* name) const {
    glDisableVertexAttribArray(static_cast<GLuint>(glGetAttribLocation(program, name)));
}

void AttribBinding::setTrans(float x, float y, float z, float w) const {
    glUniform4f(glGetUniformLocation(program, "uTrans"), x, y, z, w);
}

void AttribBinding::setTime(float value) const {
    glUniform1f(glGetUniformLocation(program, "time"), value);
}

void MicrobeLayout::bind(AttribBinding binding, const Microbe* records) const {
    bindAttribs(binding, records, kMicrobeAttribs);
}
void MicrobeLayout::unbind(AttribBinding binding) const {
    unbindAttribs(binding, kMicrobeAttribs);
}

void FoodLayout::bind(AttribBinding binding, const Food* records) const {
    bindAttribs(binding, records, kFoodAttribs);
}
void FoodLayout::unbind(AttribBinding binding) const {
    unbindAttribs(binding, kFoodAttribs);
}

void DeadMicrobeLayout::bind(AttribBinding binding, const DeadMicrobe* records) const {
    bindAttribs(binding, records, kDeadMicrobeAttribs);
}
void DeadMicrobeLayout::unbind(AttribBinding binding) const {
    unbindAttribs(binding, kDeadMicrobeAttribs);
}

void DecorationLayout::bind(AttribBinding binding, const Decoration* records) const {
    bindAttribs(binding, records, kDecorationAttribs);
}
void DecorationLayout::unbind(AttribBinding binding) const {
    unbindAttribs(binding, kDecorationAttribs);
}

template <typename Layout>
void PointLayer<Layout>::draw(const typename Layout::Record* records) const {
    if (program == 0) {
        return;
    }
    glUseProgram(program);
    checkGlError("glUseProgram");
    const AttribBinding binding = {program, static_cast<GLsizei>(sizeof(typename Layout::Record))};
    layout.bind(binding, records);
    glDrawArrays(GL_POINTS, 0, Layout::kPoints);
    checkGlError("glDrawArrays");
    layout.unbind(binding);
}

Renderer::Renderer() {
    microbeLayer.program = createProgram("Microbe", shaders::Microbe_vert, shaders::Microbe_frag);
    foodLayer.program = createProgram("Food", shaders::Food_vert, shaders::Food_frag);
    deadMicrobeLayer.program =
        createProgram("DeadMicrobe", shaders::DeadMicrobe_vert, shaders::DeadMicrobe_frag);
    decorationLayer.program =
        createProgram("Decoration", shaders::Decoration_vert, shaders::Decoration_frag);
}

void Renderer::draw(const Scene& scene) {
    glViewport(0, 0, scrollInfo.viewWidth, scrollInfo.viewHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Additive: each fragment adds its colour times its alpha to what is there.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    decorationLayer.draw(scene.decorations);
    deadMicrobeLayer.draw(scene.deadMicrobes);
    foodLayer.draw(scene.food);
    microbeLayer.draw(scene.microbes);
}

Renderer::~Renderer() = default;
