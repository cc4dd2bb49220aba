/*
 * Draws a frame by handing the scene's record arrays to GL as vertex data. Renderer::draw sets the
 * viewport, clears and turns on blending, then runs the four layers back to front; each layer
 * makes its program current, lets its layout bind uniforms and attributes, draws one batch and
 * unbinds. The program has to be current before the layout binds, because glUniform calls act on
 * the current program.
 */
#include "render/renderer.h"

#include <cstddef>

#include "render/program.h"
#include "render/shaders.h"
#include "simulation/clock.h"
#include "simulation/world.h"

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

template <typename R, GLsizei Points, const auto& Attribs>
void RecordLayout<R, Points, Attribs>::bind(AttribBinding binding, const R* records) const {
    binding.setTrans(viewTransform.scaleX, viewTransform.scaleY, viewTransform.offsetX,
                     viewTransform.offsetY);
    binding.setTime(t);
    const char* bytes = reinterpret_cast<const char*>(records);
    for (const VertexAttrib& a : Attribs) {
        // With no buffer object bound, GL takes the pointer as a client address and reads this
        // attribute of record i at bytes + a.offset + i * stride.
        binding.enableAttrib(a.name, a.components, a.normalized, bytes + a.offset);
    }
}

template <typename R, GLsizei Points, const auto& Attribs>
void RecordLayout<R, Points, Attribs>::unbind(AttribBinding binding) const {
    for (const VertexAttrib& a : Attribs) {
        binding.disableAttrib(a.name);
    }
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
    // GL keeps error flags until they are read, so an error raised while binding is also logged
    // here, under glDrawArrays.
    checkGlError("glDrawArrays");
    // Enabled arrays are context state, not program state: left on, the microbe layout's three
    // arrays would still be enabled, with old pointers, when a layer with a single attribute
    // draws.
    layout.unbind(binding);
}

static GLuint buildProgram(const shaders::Program& p) {
    return createProgram(p.name, p.vertex, p.fragment);
}

Renderer::Renderer() {
    microbeLayer.program = buildProgram(shaders::Microbe_program);
    foodLayer.program = buildProgram(shaders::Food_program);
    deadMicrobeLayer.program = buildProgram(shaders::DeadMicrobe_program);
    decorationLayer.program = buildProgram(shaders::Decoration_program);
}

void Renderer::draw(const Scene& scene) {
    glViewport(0, 0, scrollInfo.viewWidth, scrollInfo.viewHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Additive: each fragment adds its color times its alpha to what is there.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    decorationLayer.draw(scene.decorations);
    deadMicrobeLayer.draw(scene.deadMicrobes);
    foodLayer.draw(scene.food);
    microbeLayer.draw(scene.microbes);
}

Renderer::~Renderer() = default;
