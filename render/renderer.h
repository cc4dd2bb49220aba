// The renderer: draws one frame of a scene with OpenGL ES 2.0.
#pragma once

#include "simulation/scene.h"

class Renderer {
  public:
    // Needs a current GL context.
    Renderer();
    virtual void draw(const Scene& scene);
    virtual ~Renderer();
};
