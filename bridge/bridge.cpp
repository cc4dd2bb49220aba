#include "bridge/bridge.h"

#include <new>

#include "render/renderer.h"
#include "simulation/clock.h"
#include "simulation/input.h"
#include "simulation/seeding.h"
#include "simulation/step.h"

// Zero-initialised; nothing runs when the library is loaded.
Scene* scene = nullptr;
Renderer* renderer = nullptr;

// The block is zero-filled, so the fields seeding does not write start at 0. Nothing may throw
// across JNI: a failed allocation yields null.
static Scene* newSeededScene() {
    Scene* s = new (std::nothrow) Scene();
    if (s != nullptr) {
        seedScene(*s);
    }
    return s;
}

Scene* factory() {
    return newSeededScene();
}

extern "C" {

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_initScene(JNIEnv*, jclass) {
    resetClock();
    // The old block goes before the new one is made; scene gets the new one once it is seeded.
    delete scene;
    scene = newSeededScene();
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_clearScene(JNIEnv*, jclass) {
    delete scene;
    scene = nullptr;
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_initRenderer(JNIEnv*, jclass) {
    delete renderer;
    renderer = new (std::nothrow) Renderer();
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_setScrollInfo(
    JNIEnv*, jclass, jint worldWidth, jint worldHeight, jint viewWidth, jint viewHeight,
    jint viewOffsetX) {
    scrollInfo = {worldWidth, worldHeight, viewWidth, viewHeight, viewOffsetX};
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_step(JNIEnv*, jclass, jfloat dt) {
    stepWorld(scene, dt);
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_render(JNIEnv*, jclass) {
    if (renderer == nullptr || scene == nullptr) {
        return;
    }
    renderer->draw(*scene);
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_touch(JNIEnv*, jclass, jfloat x,
                                                                  jfloat y) {
    if (scene != nullptr) {
        touchScene(*scene, x, y);
    }
}

JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_motion(JNIEnv*, jclass, jfloat x,
                                                                   jfloat y) {
    if (scene != nullptr) {
        motionScene(*scene, x, y);
    }
}

}  // extern "C"
