// The simulation is reproducible bit for bit: a scripted minute of a seeded pond, driven through
// the host interface, hashes to the same value on every build, sanitized or not, that uses the
// same maths library. A change that moves one float by one ulp changes the hash; if a change of
// behaviour is intended, the new values are taken only after the behaviour tests say the change
// is right.
#include <gtest/gtest.h>

#include <cstdint>

#include "bridge/bridge.h"
#include "hosts/core/host_calls.h"
#include "support/random_control.h"

namespace {

// The hash of the scripted minute, per maths library. The simulation calls the platform's sinf,
// cosf, atan2f and hypotf, and maths libraries do not all round them alike; 0 when no hash is
// pinned for this one.
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__arm__))
// glibc on x86-64 and on 32-bit ARM: the same results for every call the minute makes. (x86-64's
// glibc picks a sinf for the processor, with fused multiply-adds or without; the two differ for
// 2 of 20 million arguments tried, none of them the minute's: with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA the minute gives this hash too.)
constexpr uint64_t kPinnedHash = 0x2974eec3506852d5ull;
#elif defined(__GLIBC__) && defined(__aarch64__)
// glibc on arm64 rounds atan2f correctly where x86-64's returns one ulp less, for about 0.1 % of
// the arguments a pond asks for; the first value to differ is a microbe's heading after step 174.
constexpr uint64_t kPinnedHash = 0xa32be0b96b29bc60ull;
#elif defined(__EMSCRIPTEN__)
// Emscripten's maths library (musl's), in the web build, at every optimisation level: about 1 %
// of sinf and cosf results and 13 % of hypotf results differ from x86-64 glibc's in the last bit.
constexpr uint64_t kPinnedHash = 0x7d994109ad17b811ull;
#else
constexpr uint64_t kPinnedHash = 0;
#endif

// FNV-1a over raw bytes.
uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// Hash of the scene, the clock and the state of lrand48 after a scripted run.
uint64_t scriptedRunHash(int frames) {
    vtest::setRandomState({{0x1234, 0x5678, 0x9abc}});
    host::setScrollInfo(2160, 1920, 1080, 1920, 0);
    host::initScene();
    uint64_t h = 14695981039346656037ull;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame % 90 == 30) {
            host::touch(static_cast<float>(100 + frame % 900),
                        static_cast<float>(300 + frame % 1200));
        }
        if (frame % 7 == 0) {
            host::motion(500.0f, 900.0f);
        }
        if (frame == frames / 2) {
            // Slide to the second home-screen page.
            host::setScrollInfo(2160, 1920, 1080, 1920, -1080);
        }
        host::step(1.0f / 60.0f);
        if (frame % 60 == 59) {
            h = hashBytes(h, scene, sizeof(Scene));
            h = hashBytes(h, &t, sizeof t);
        }
    }
    const vtest::RandomState state = vtest::currentRandomState();
    h = hashBytes(h, state.words, sizeof state.words);
    host::clearScene();
    return h;
}

TEST(Determinism, ScriptedMinuteHashesToKnownValue) {
    if (kPinnedHash == 0) {
        GTEST_SKIP() << "no hash is pinned for this maths library";
    }
    EXPECT_EQ(scriptedRunHash(3600), kPinnedHash);
}

TEST(Determinism, SameCallsGiveSameBytes) {
    EXPECT_EQ(scriptedRunHash(600), scriptedRunHash(600));
}

}  // namespace
