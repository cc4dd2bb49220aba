// The library's whole interface towards its host: the JNI methods of the Java class
// com.vantoquell.wallpaper.Native, factory() and the process-wide globals they share.
#pragma once

#include <jni.h>

#include "bridge/native_methods.h"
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

// The C function type of a method whose own parameters make the signature void(Parameters...):
// the JNI environment and class come first.
template <typename Signature>
struct JniFunction;
template <typename... Parameters>
struct JniFunction<void(Parameters...)> {
    using Type = void JNICALL(JNIEnv*, jclass, Parameters...);
};

// The native methods of native_methods.h, in its order. bridge.cpp defines each; a definition
// whose parameters differ from the list's is a conflicting declaration of a C function.
extern "C" {
#define VANTOQUELL_DECLARE_NATIVE(name, parameters) \
    JNIEXPORT JniFunction<void parameters>::Type VANTOQUELL_NATIVE(name);
VANTOQUELL_NATIVE_METHODS(VANTOQUELL_DECLARE_NATIVE)
#undef VANTOQUELL_DECLARE_NATIVE
}
