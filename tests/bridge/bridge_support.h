// The host's calls, made directly from C++ as the VM would make them (the JNI environment and
// class are unused), and a fixture that puts every global back to its state at load.
#pragma once

#include <gtest/gtest.h>

#include "bridge/bridge.h"
#include "simulation/world.h"
#include "tests/simulation/test_support.h"

namespace host {

inline void initScene() {
    Java_com_vantoquell_wallpaper_Native_initScene(nullptr, nullptr);
}
inline void clearScene() {
    Java_com_vantoquell_wallpaper_Native_clearScene(nullptr, nullptr);
}
inline void initRenderer() {
    Java_com_vantoquell_wallpaper_Native_initRenderer(nullptr, nullptr);
}
inline void setScrollInfo(int worldWidth, int worldHeight, int viewWidth, int viewHeight,
                          int viewOffsetX) {
    Java_com_vantoquell_wallpaper_Native_setScrollInfo(nullptr, nullptr, worldWidth, worldHeight,
                                                       viewWidth, viewHeight, viewOffsetX);
}
inline void step(float dt) {
    Java_com_vantoquell_wallpaper_Native_step(nullptr, nullptr, dt);
}
inline void render() {
    Java_com_vantoquell_wallpaper_Native_render(nullptr, nullptr);
}
inline void touch(float x, float y) {
    Java_com_vantoquell_wallpaper_Native_touch(nullptr, nullptr, x, y);
}
inline void motion(float x, float y) {
    Java_com_vantoquell_wallpaper_Native_motion(nullptr, nullptr, x, y);
}

}  // namespace host

// Every global as the library leaves it at load, lrand48 at vtest::kSeed; the scene is
// released after each test.
class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::clearScene();
        ASSERT_EQ(renderer, nullptr);
        t = 0.0f;
        scrollInfo = {0, 0, 0, 0, 0};
        worldBounds = {0.0f, 800.0f, 1440.0f, 0.0f};
        viewTransform = {0.0f, 0.0f, 0.0f, 0.0f};
        vtest::setRandomState(vtest::kSeed);
    }
    void TearDown() override { host::clearScene(); }
};
