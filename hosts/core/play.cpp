#include "hosts/core/play.h"

#include <cstdlib>
#include <utility>

#include "hosts/core/host_calls.h"

namespace {

// The call's arguments as the library's method takes them: its ints in order for a method of
// int parameters, its floats in order for one of float parameters.
template <typename Parameter>
Parameter argument(const HostCall& c, std::size_t i);
template <>
jint argument<jint>(const HostCall& c, std::size_t i) {
    return c.ints[i];
}
template <>
jfloat argument<jfloat>(const HostCall& c, std::size_t i) {
    return c.floats[i];
}

template <typename... Parameters, std::size_t... I>
void callWith(const host::NativeMethod<Parameters...>& method, const HostCall& c,
              std::index_sequence<I...>) {
    method(argument<Parameters>(c, I)...);
}

template <typename... Parameters>
void callWith(const host::NativeMethod<Parameters...>& method, const HostCall& c) {
    callWith(method, c, std::index_sequence_for<Parameters...>{});
}

// The library's calls, in the order of Call from Call::initScene on.
void (*const kNativeCalls[])(const HostCall&) = {
#define VANTOQUELL_PERFORM(name, parameters) [](const HostCall& c) { callWith(host::name, c); },
    VANTOQUELL_NATIVE_METHODS(VANTOQUELL_PERFORM)
#undef VANTOQUELL_PERFORM
};

}  // namespace

void perform(const HostCall& c, TraceRecorder* recorder) {
    if (recorder != nullptr) {
        recorder->add(c);
    }
    if (c.call == Call::seed) {
        srand48(c.seed);
    } else if (c.call != Call::surface) {
        kNativeCalls[static_cast<int>(c.call) - kFirstNativeCall](c);
    }
}

const HostCall* playToHostTurn(Playback& p, TraceRecorder* recorder, std::size_t most) {
    for (std::size_t performed = 0; performed < most && p.next < p.calls.size(); ++performed) {
        const HostCall& c = p.calls[p.next++];
        perform(c, recorder);
        if (c.call == Call::step) {
            p.sinceRender += static_cast<double>(c.floats[0]);
        } else if (c.call == Call::render) {
            ++p.renders;
            p.frameSeconds = p.sinceRender;
            p.sinceRender = 0.0;
            return &c;
        } else if (c.call == Call::surface) {
            return &c;
        }
    }
    return nullptr;
}
