// The host's calls, made directly from C++ as the VM would make them: the JNI environment and
// class are unused, as a static native method's implementation may leave them. The tests call
// the library's objects this way, and the preview the shared library.
#pragma once

#include <algorithm>
#include <type_traits>

#include "bridge/bridge.h"
#include "bridge/native_methods.h"

namespace host {

// One native method, called with the method's own arguments: host::setScrollInfo(1080, 1920,
// 1080, 1920, 0) calls Java_..._setScrollInfo(nullptr, nullptr, 1080, 1920, 1080, 1920, 0).
template <typename... Parameters>
class NativeMethod {
  public:
    constexpr explicit NativeMethod(void (*method)(JNIEnv*, jclass, Parameters...))
        : method_(method) {}

    void operator()(Parameters... arguments) const { method_(nullptr, nullptr, arguments...); }

    // How many of the method's parameters are ints and how many floats: each takes only one kind.
    static constexpr int kInts = (0 + ... + (std::is_same_v<Parameters, jint> ? 1 : 0));
    static constexpr int kFloats = (0 + ... + (std::is_same_v<Parameters, jfloat> ? 1 : 0));
    static_assert(kInts == 0 || kFloats == 0, "a method takes ints or floats, not both");
    static_assert(kInts + kFloats == sizeof...(Parameters),
                  "a parameter is neither jint nor jfloat");

  private:
    void (*method_)(JNIEnv*, jclass, Parameters...);
};

// host::initScene, host::clearScene ... host::motion.
#define VANTOQUELL_HOST_CALL(name, parameters) \
    inline constexpr NativeMethod name{&VANTOQUELL_NATIVE(name)};
VANTOQUELL_NATIVE_METHODS(VANTOQUELL_HOST_CALL)
#undef VANTOQUELL_HOST_CALL

// How many methods the list has, and the most int and the most float parameters of any one.
#define VANTOQUELL_ONE(name, parameters) +1
inline constexpr int kMethodCount = 0 VANTOQUELL_NATIVE_METHODS(VANTOQUELL_ONE);
#undef VANTOQUELL_ONE
#define VANTOQUELL_INTS(name, parameters) , decltype(name)::kInts
#define VANTOQUELL_FLOATS(name, parameters) , decltype(name)::kFloats
inline constexpr int kMostInts = std::max({0 VANTOQUELL_NATIVE_METHODS(VANTOQUELL_INTS)});
inline constexpr int kMostFloats = std::max({0 VANTOQUELL_NATIVE_METHODS(VANTOQUELL_FLOATS)});
#undef VANTOQUELL_INTS
#undef VANTOQUELL_FLOATS

}  // namespace host
