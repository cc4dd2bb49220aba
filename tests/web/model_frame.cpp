// A frame drawn by the library with the browser's WebGL, for the browser test to hold against
// the CPU model of the shaders (tests/render/sprite_model.h), as the pixel tests do on Mesa: a
// freshly seeded pond, touched at the centre and stepped once, so that every kind of record is
// on screen; with its decorations or without them.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/core/host_calls.h"
#include "hosts/core/view.h"
#include "render/program.h"
#include "tests/render/sprite_model.h"

namespace {

std::string result;

}  // namespace

// Draws the frame on the page's canvas, width x height pixels, and compares it with the model.
// Returns "N: description", N being how many levels the farthest channel lies outside the
// model's range; or "error: what".
extern "C" EMSCRIPTEN_KEEPALIVE const char* compareFrameWithModel(int width, int height,
                                                                  int decorations) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    emscripten_set_canvas_element_size("#frame", width, height);
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#frame", &attributes);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return (result = "error: no WebGL context").c_str();
    }

    srand48(1);
    host::setScrollInfo(kPagesPerWorld * width, height, width, height, 0);
    host::initScene();
    host::initRenderer();
    host::touch(0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height));
    host::step(1.0f / 30.0f);
    if (decorations == 0) {
        for (Decoration& d : scene->decorations) {
            d.x = kVacant;
            d.y = kVacant;
        }
    }
    host::render();

    Picture actual;
    actual.width = width;
    actual.height = height;
    actual.rgba.resize(static_cast<std::size_t>(4 * width * height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, actual.rgba.data());
    const ModelRange expected = modelRange(*scene, {viewTransform, t, width, height});
    const Difference d = compare(actual, expected);
    host::clearScene();
    result = std::to_string(d.largest) + ": " + d.describe(actual, expected);
    return result.c_str();
}

// Builds a program whose vertex stage does not compile, on the canvas's context: the library's
// log lines for it go to the browser's console. Returns the program handle, 0.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned brokenProgram() {
    return createProgram("Broken", "void main() { gl_Position = undeclared; }",
                         "void main() { gl_FragColor = vec4(1.0); }");
}
