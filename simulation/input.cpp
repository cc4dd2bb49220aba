#include "simulation/input.h"

#include "simulation/clock.h"
#include "simulation/random.h"
#include "simulation/world.h"

namespace {
constexpr int kFoodPerTouch = 5;
constexpr float kScatterHalfWidth = 35.0f;
constexpr float kTouchPointLifetime = 0.5f;
}  // namespace

float sceneYFromSurface(float y, int viewHeight) {
    // In a view 800 high, surface y 100 becomes scene y 700.
    return static_cast<float>(viewHeight) - y;
}

void touchScene(Scene& scene, float x, float y) {
    touchScene(scene, x, y, scrollInfo.viewHeight, t);
}

void motionScene(Scene& scene, float x, float y) {
    motionScene(scene, x, y, scrollInfo.viewHeight, t);
}

void touchScene(Scene& scene, float x, float y, int viewHeight, float now) {
    float sceneY = sceneYFromSurface(y, viewHeight);
    for (int i = 0; i < kFoodPerTouch; ++i) {
        // A full food array sends the whole burst to slot 0.
        Food* slot = firstVacantSlot(scene.food);
        Food& f = slot != nullptr ? *slot : scene.food[0];
        float u = randomRange(-1.0f, 1.0f);
        float v = randomRange(-1.0f, 1.0f);
        f.x = x + kScatterHalfWidth * u;
        f.y = sceneY + kScatterHalfWidth * v;
    }
    placeTouchPoint(scene, x, sceneY, now);
}

void motionScene(Scene& scene, float x, float y, int viewHeight, float now) {
    placeTouchPoint(scene, x, sceneYFromSurface(y, viewHeight), now);
}

void placeTouchPoint(Scene& scene, float x, float sceneY, float now) {
    TouchPoint* slot =
        firstVacantSlot(scene.touchPoints, [now](const TouchPoint& p) { return isActive(p, now); });
    // When every touch point is still active, slot 0 is overwritten.
    TouchPoint& p = slot != nullptr ? *slot : scene.touchPoints[0];
    // The third value is the expiry: placed at clock 10, the point lasts until 10.5.
    p = {x, sceneY, now + kTouchPointLifetime};
}
