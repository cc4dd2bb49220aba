#include "render/renderer.h"

Renderer::Renderer() = default;

void Renderer::draw(const Scene&) {}

Renderer::~Renderer() = default;
