// The four shader programs written out on the CPU, for checking Mesa's pixels against the
// formulas: where each record's sprite lands, how large it is, and what each of its fragments
// adds to the frame under additive blending. An independent restatement of the shaders on
// purpose: it shares no code with them, so a fault in either shows as a difference.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simulation/scene.h"
#include "simulation/world.h"

struct Rgba {
    float r, g, b, a;
};

// One point sprite: its centre in window pixels (y up), its size in pixels, and its fragment
// color as a function of the sprite coordinate given = gl_PointCoord - 0.5.
struct Sprite {
    float x, y;
    float size;
    std::function<Rgba(float gx, float gy)> fragment;
};

// How the driver adds a fragment into the RGBA8 frame. llvmpipe's blend unit works in 8 bits at
// every fragment: the fragment's color and alpha are rounded to 8 bits, their product rounded,
// and the sum saturated. softpipe keeps the frame's tiles in floats while it draws and rounds to
// 8 bits once, when the frame is read, so sprites stacked on one spot differ from llvmpipe's by
// up to half a level per sprite.
enum class Blending { Unorm8, Float };

// The inputs every draw of a frame shares: the uTrans uniform, the time uniform, the viewport
// and the driver's blending.
struct Frame {
    ViewTransform trans;
    float time;
    int width, height;
    Blending blending = Blending::Unorm8;
};

Sprite microbeSprite(const Microbe& m, const Frame& frame);
Sprite foodSprite(const Food& f, const Frame& frame);
Sprite deadMicrobeSprite(const DeadMicrobe& d, const Frame& frame);
Sprite decorationSprite(const Decoration& d, const Frame& frame);

// The microbe's pulse for a pulse progress p = time - pulseStart.
float pulseOf(float p);

// An RGBA picture of 8-bit channels, rows from the bottom as glReadPixels gives them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const {
        return &rgba[static_cast<std::size_t>(4 * (y * width + x))];
    }
    // The brightest of the red, green and blue channels.
    int brightness(int x, int y) const;
};

// A frame cleared to opaque black with the sprites blended over it in order, each fragment
// adding its color times its alpha, read back as an RGBA8 framebuffer.
class ModelFrame {
  public:
    ModelFrame(int width, int height, Blending blending);
    void draw(const Sprite& sprite);
    Picture picture() const;

  private:
    int width_, height_;
    Blending blending_;
    // Levels of 255 per channel: whole levels with Unorm8, unrounded with Float.
    std::vector<float> rgb_;
};

// Draws every slot of the scene's arrays, in the renderer's order: decorations, dead microbes,
// food, microbes, each layer only when its flag says it has a program.
struct DrawnLayers {
    bool decorations = true, deadMicrobes = true, food = true, microbes = true;
};
// Every sprite is moved by (dx, dy) pixels.
Picture modelScene(const Scene& scene, const Frame& frame, DrawnLayers layers = {}, float dx = 0.0f,
                   float dy = 0.0f);

// Where Mesa's pixels can lie for a scene: between the lowest and the highest value of the
// model with every sprite moved by up to kJitter pixels in x and y. Mesa's rasteriser places a
// point to within about a tenth of a pixel (it snaps and biases wide points), and the
// membrane's edge is so steep that a tenth of a pixel there is worth over 10 levels.
constexpr float kJitter = 0.125f;
struct ModelRange {
    Picture low, high;
};
ModelRange modelRange(const Scene& scene, const Frame& frame, DrawnLayers layers = {});

// The largest distance of any channel of a picture outside the range, and where it is.
struct Difference {
    int largest = 0;
    int x = 0, y = 0;
    std::string describe(const Picture& actual, const ModelRange& range) const;
};
Difference compare(const Picture& actual, const ModelRange& range);
