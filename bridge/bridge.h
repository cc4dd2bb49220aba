// The library's whole interface towards its host: the JNI methods of the Java class
// com.vantoquell.wallpaper.Native, factory() and the process-wide globals they share.
#pragma once

#include <jni.h>

#include "simulation/clock.h"
#include "simulation/scene.h"
#include "simulation/world.h"

// Keeps a definition visible to the linker under -fvisibility=hidden. Which symbols the library
// exports is said in one place, exports.map; a symbol it lists must be visible.
#define VANTOQUELL_EXPORT __attribute__((visibility("default")))

class Renderer;

// The current scene and renderer; null when there is none.
extern VANTOQUELL_EXPORT Scene* scene;
extern VANTOQUELL_EXPORT Renderer* renderer;

// A newly seeded scene for the caller to own (null when it cannot be allocated). Changes no
// global, but draws random numbers.
VANTOQUELL_EXPORT Scene* factory();

// The native methods of native_methods.h, in its order.
extern "C" {
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_initScene(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_clearScene(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_initRenderer(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_setScrollInfo(JNIEnv*, jclass, jint,
                                                                          jint, jint, jint, jint);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_step(JNIEnv*, jclass, jfloat);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_render(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_touch(JNIEnv*, jclass, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_vantoquell_wallpaper_Native_motion(JNIEnv*, jclass, jfloat, jfloat);
}
