// The host's calls, made directly from C++ as the VM would make them: the JNI environment and
// class are unused, as a static native method's implementation may leave them. The tests call
// the library's objects this way, and the preview the shared library.
#pragma once

#include "bridge/bridge.h"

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
