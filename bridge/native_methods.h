// The native methods of the host's Java class com.vantoquell.wallpaper.Native, once, in the
// order the class declares them, each with its own parameters (those after the JNI environment
// and class). Made from this list: the C declarations of bridge.h, whose definitions in
// bridge.cpp must then match; the C++ hosts' calls (hosts/core/host_calls.h); the preview's
// trace calls, their reader, writer and dispatch (hosts/core); and the host fuzzer's op table.
// A test checks Native.java and exports.map against it.
#pragma once

// X(name, parameters) for each method; parameters are in parentheses, each a jint or a jfloat.
#define VANTOQUELL_NATIVE_METHODS(X)                                                          \
    X(initScene, ())                                                                          \
    X(clearScene, ())                                                                         \
    X(initRenderer, ())                                                                       \
    X(setScrollInfo,                                                                          \
      (jint worldWidth, jint worldHeight, jint viewWidth, jint viewHeight, jint viewOffsetX)) \
    X(step, (jfloat dt))                                                                      \
    X(render, ())                                                                             \
    X(touch, (jfloat x, jfloat y))                                                            \
    X(motion, (jfloat x, jfloat y))

// The C function of a method, by its standard JNI name: "Java_", the class's package and name
// with '.' and '/' as '_', then the method's name.
#define VANTOQUELL_NATIVE(name) Java_com_vantoquell_wallpaper_Native_##name
