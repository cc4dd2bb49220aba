/*
 * Works out on the CPU the frame the shaders should draw, as a reference for pixels read back from
 * GL. Each kind of record becomes a Sprite: a window centre, a size in pixels, and a closure
 * giving color and alpha at a point measured from the centre in sprite sizes. ModelFrame adds the
 * sprites up over black, and modelScene feeds it layer by layer. Because the edges depend on
 * subpixel position, modelRange repeats the scene at small offsets and keeps the lowest and
 * highest level per channel; compare reports how far a drawn picture leaves that range.
 */
#include "tests/render/sprite_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

float clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

// A color channel as an RGBA8 framebuffer stores it.
int unorm8(float v) {
    return static_cast<int>(std::lround(clamp(v, 0.0f, 1.0f) * 255.0f));
}

float mix(float a, float b, float f) {
    return a + (b - a) * f;
}

// A scene point to window pixels, through the clip coordinates p * uTrans.xy + uTrans.zw.
void toWindow(float x, float y, const Frame& f, float scale, float& wx, float& wy) {
    // The scale applies after the offset, so it draws points towards the view's centre rather than
    // the scene's origin. An all-zero transform gives clip 0, the middle of the window.
    float cx = (x * f.trans.scaleX + f.trans.offsetX) * scale;
    float cy = (y * f.trans.scaleY + f.trans.offsetY) * scale;
    wx = (cx + 1.0f) * 0.5f * static_cast<float>(f.width);
    wy = (cy + 1.0f) * 0.5f * static_cast<float>(f.height);
}

// The membrane term of the oriented ellipse, and the rotated coordinate it is built from.
struct Ellipse {
    float rx, ry, ring;
};
Ellipse ellipse(float gx, float gy, float c, float s, float widthScale) {
    // With gy running downwards, this rotation puts the heading on rx: the point (cos, -sin) maps
    // to (1, 0).
    float rx = gx * c - gy * s;
    float ry = gx * s + gy * c;
    float h = 2.0f * std::hypot(rx, ry * widthScale);
    // Peaks at 0.5 where h is 0.4, a radius of 0.2 sprite sizes, and reaches 0 about 0.13 to
    // either side in h. At the centre -0.16 * 30 + 0.5 is negative, so the ring leaves it empty.
    float hyperb = -((h - 0.4f) * (h - 0.4f));
    return {rx, ry, clamp(hyperb * 30.0f + 0.5f, 0.0f, 0.5f)};
}

}  // namespace

float pulseOf(float p) {
    // Rises at 2p and falls at (1 - p) / 2; the two meet at p = 0.2 with 0.4. Both a pulse still
    // ahead and one older than 1 clamp to 0.
    return clamp(std::min(2.0f * p, -(p - 1.0f) * 0.5f), 0.0f, 1.0f);
}

Sprite microbeSprite(const Microbe& m, const Frame& frame) {
    Sprite sprite;
    toWindow(m.x, m.y, frame, 1.0f, sprite.x, sprite.y);
    sprite.size = 30.0f * m.scale;
    float pulse = pulseOf(frame.time - m.pulseStart);
    Rgba color = {m.red * 1.1f + pulse, m.green * 1.1f + pulse, m.blue * 1.1f + pulse, 0.0f};
    float c = std::cos(m.angle), s = std::sin(m.angle);
    // Energy 0.75 gives 1 / 0.8 = 1.25, a membrane 0.16 sizes across the heading against 0.2 along
    // it; energy 0 gives 2 and narrows it to 0.1.
    float widthScale = 1.0f / mix(0.5f, 0.9f, m.energy);
    // The body takes only a fifth of the membrane's flattening: 1.25 becomes 1.05.
    float k = (widthScale - 1.0f) * 0.2f + 1.0f;
    // Captures by value, since the closure runs after these locals are gone.
    sprite.fragment = [=](float gx, float gy) {
        Ellipse e = ellipse(gx, gy, c, s, widthScale);
        float body = clamp(1.0f - 2.0f * std::hypot(e.rx, e.ry * k), 0.0f, 0.5f);
        return Rgba{color.r, color.g, color.b, e.ring + body};
    };
    return sprite;
}

Sprite foodSprite(const Food& f, const Frame& frame) {
    Sprite sprite;
    toWindow(f.x, f.y, frame, 1.0f, sprite.x, sprite.y);
    float scale = std::cos(2.0f * frame.time + 10.0f * f.phase) * 0.2f + 0.7f;
    sprite.size = 20.0f * scale;
    sprite.fragment = [](float gx, float gy) {
        float h = 2.0f * std::hypot(gx, gy);
        // Alpha is 1 at the centre but still 1 / 2.81^4, about 0.016 or 4 levels, at h = 1, so the
        // blob is cut off by its square instead of fading to 0.
        return Rgba{1.0f, 1.0f, 1.0f, std::pow(2.81f, -std::pow(h * 2.0f, 2.0f))};
    };
    return sprite;
}

Sprite deadMicrobeSprite(const DeadMicrobe& d, const Frame& frame) {
    Sprite sprite;
    toWindow(d.x, d.y, frame, 1.0f, sprite.x, sprite.y);
    sprite.size = 30.0f * d.scale;
    float c = std::cos(d.angle), s = std::sin(d.angle);
    sprite.fragment = [=](float gx, float gy) {
        return Rgba{1.0f, 1.0f, 1.0f, ellipse(gx, gy, c, s, 7.0f / 3.0f).ring};
    };
    return sprite;
}

Sprite decorationSprite(const Decoration& d, const Frame& frame) {
    Sprite sprite;
    float amplitude = mix(50.0f, 200.0f, d.depth);
    float ox = std::sin((frame.time + d.x) * 0.1f) * amplitude;
    float oy = std::cos((frame.time + d.y) * 0.1f) * amplitude;
    // The drift is added before the depth scale, so it shrinks with distance too: up to 50 * 0.1 =
    // 5 scene units at depth 0, 200 * 0.9 = 180 at depth 1.
    toWindow(d.x + ox, d.y + oy, frame, mix(0.1f, 0.9f, d.depth), sprite.x, sprite.y);
    sprite.size = 200.0f * mix(0.5f, 1.0f, d.depth);
    float alpha = mix(0.03f, 0.08f, d.depth);
    sprite.fragment = [=](float gx, float gy) {
        float h = 2.0f * std::hypot(gx, gy);
        return Rgba{0.6f, 0.6f, 1.0f, alpha * clamp((1.0f - h) * 2.0f, 0.0f, 2.0f)};
    };
    return sprite;
}

int Picture::brightness(int x, int y) const {
    const unsigned char* p = at(x, y);
    return std::max({p[0], p[1], p[2]});
}

ModelFrame::ModelFrame(int width, int height, Blending blending)
    : width_(width),
      height_(height),
      blending_(blending),
      rgb_(static_cast<std::size_t>(3 * width * height), 0.0f) {}

void ModelFrame::draw(const Sprite& sprite) {
    // GL clamps the size to its point size range, 1 to 255 pixels on Mesa. A pixel belongs to
    // the sprite when its centre lies inside the sprite's square; gl_PointCoord is measured at
    // that centre, with t running downwards.
    float size = clamp(sprite.size, 1.0f, 255.0f);
    float half = size * 0.5f;
    // A generous box clipped to the frame; the tests on pixel centres below decide exactly. A
    // sprite wholly outside leaves an empty range.
    int x0 = std::max(0, static_cast<int>(std::floor(sprite.x - half)));
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(sprite.x + half)));
    int y0 = std::max(0, static_cast<int>(std::floor(sprite.y - half)));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(sprite.y + half)));
    for (int y = y0; y <= y1; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        // Size 18 centred on 120 covers the pixel centres 111.5 to 128.5, 18 rows.
        if (std::fabs(py - sprite.y) >= half) {
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            if (std::fabs(px - sprite.x) >= half) {
                continue;
            }
            // Window y runs upwards, hence the minus sign.
            Rgba f = sprite.fragment((px - sprite.x) / size, -(py - sprite.y) / size);
            // The fragment's color and alpha are clamped to [0, 1] as an RGBA8 target
            // stores them; the sum saturates at 1.
            float* dst = &rgb_[static_cast<std::size_t>(3 * (y * width_ + x))];
            const float src[3] = {f.r, f.g, f.b};
            // Unorm8 rounds every sprite's contribution to a whole level, so the rounding adds up
            // where sprites overlap: color 1 at alpha 0.03 adds 8, where Float adds 7.65.
            for (int i = 0; i < 3; ++i) {
                float added = blending_ == Blending::Unorm8
                                  ? static_cast<float>((unorm8(src[i]) * unorm8(f.a) + 127) / 255)
                                  : clamp(src[i], 0.0f, 1.0f) * clamp(f.a, 0.0f, 1.0f) * 255.0f;
                dst[i] = std::min(255.0f, dst[i] + added);
            }
        }
    }
}

Picture ModelFrame::picture() const {
    Picture p;
    p.width = width_;
    p.height = height_;
    p.rgba.resize(static_cast<std::size_t>(4 * width_ * height_));
    for (int i = 0; i < width_ * height_; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Float sums are rounded only here, once; draw keeps them at or below 255, so they fit
            // a byte.
            p.rgba[static_cast<std::size_t>(4 * i + c)] =
                static_cast<unsigned char>(std::lround(rgb_[static_cast<std::size_t>(3 * i + c)]));
        }
        // The alpha channel blends too, with the same factors, from the cleared 1: it stays 1.
        p.rgba[static_cast<std::size_t>(4 * i + 3)] = 255;
    }
    return p;
}

Picture modelScene(const Scene& scene, const Frame& frame, DrawnLayers layers, float dx, float dy) {
    ModelFrame model(frame.width, frame.height, frame.blending);
    // One layer's records, each as its sprite, moved by the jitter.
    auto drawLayer = [&](bool drawn, const auto& records, auto spriteOf) {
        if (!drawn) {
            return;
        }
        for (const auto& record : records) {
            Sprite sprite = spriteOf(record, frame);
            // The jitter is in window pixels and leaves size and fragment unchanged.
            sprite.x += dx;
            sprite.y += dy;
            model.draw(sprite);
        }
    };
    // Back to front, as the renderer draws them.
    drawLayer(layers.decorations, scene.decorations, decorationSprite);
    drawLayer(layers.deadMicrobes, scene.deadMicrobes, deadMicrobeSprite);
    drawLayer(layers.food, scene.food, foodSprite);
    drawLayer(layers.microbes, scene.microbes, microbeSprite);
    return model.picture();
}

ModelRange modelRange(const Scene& scene, const Frame& frame, DrawnLayers layers) {
    // Both bounds start as complete pictures, so the minimum and maximum below can only widen
    // them.
    ModelRange range{modelScene(scene, frame, layers), modelScene(scene, frame, layers)};
    for (float dx : {-kJitter, 0.0f, kJitter}) {
        for (float dy : {-kJitter, 0.0f, kJitter}) {
            Picture p = modelScene(scene, frame, layers, dx, dy);
            for (std::size_t i = 0; i < p.rgba.size(); ++i) {
                range.low.rgba[i] = std::min(range.low.rgba[i], p.rgba[i]);
                range.high.rgba[i] = std::max(range.high.rgba[i], p.rgba[i]);
            }
        }
    }
    return range;
}

Difference compare(const Picture& actual, const ModelRange& range) {
    Difference d;
    for (int y = 0; y < range.low.height; ++y) {
        for (int x = 0; x < range.low.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int v = actual.at(x, y)[c];
                // For a range of 40 to 44, a drawn 47 is 3 outside, 38 is 2, and 42 is 0.
                int outside = std::max({0, range.low.at(x, y)[c] - v, v - range.high.at(x, y)[c]});
                // The strict comparison keeps the first of equally bad pixels in row order.
                if (outside > d.largest) {
                    d = {outside, x, y};
                }
            }
        }
    }
    return d;
}

std::string Difference::describe(const Picture& actual, const ModelRange& range) const {
    // Expects the same pictures that compare was given, since x and y index into them.
    const unsigned char* a = actual.at(x, y);
    const unsigned char* lo = range.low.at(x, y);
    const unsigned char* hi = range.high.at(x, y);
    char text[200];
    std::snprintf(text, sizeof text,
                  "%d levels off at (%d, %d): drawn %d %d %d %d, model %d-%d %d-%d %d-%d %d-%d",
                  largest, x, y, a[0], a[1], a[2], a[3], lo[0], hi[0], lo[1], hi[1], lo[2], hi[2],
                  lo[3], hi[3]);
    return text;
}
