// The eight native methods of the host's Java class com.vantoquell.wallpaper.Native, once, in
// the order the class declares them. bridge.h declares the C function of each, whose parameters
// after the JNI environment and class are the method's own. The C++ hosts' calls
// (support/host_calls.h), the preview's trace and its dispatch (hosts/core) and the host fuzzer
// are built from this list, and a test checks Native.java and exports.map against it.
#pragma once

// X(name) for each method.
#define VANTOQUELL_NATIVE_METHODS(X) \
    X(initScene)                     \
    X(clearScene)                    \
    X(initRenderer)                  \
    X(setScrollInfo)                 \
    X(step)                          \
    X(render)                        \
    X(touch)                         \
    X(motion)

// The C function of a method, by its standard JNI name: "Java_", the class's package and name
// with '.' and '/' as '_', then the method's name.
#define VANTOQUELL_NATIVE(name) Java_com_vantoquell_wallpaper_Native_##name
