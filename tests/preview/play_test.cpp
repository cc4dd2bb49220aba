// Performing host calls: each reaches its entry point with its arguments in order, is recorded
// as it is performed, and a playback stops where the host has work of its own.
#include "hosts/core/play.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "hosts/core/host_calls.h"

namespace {

// A few steps of a pond on its second page, touched and stirred: every call that needs no GL.
const std::vector<HostCall> kCalls = {
    seedCall(42),
    surfaceCall(540, 960),
    scrollInfoCall(1080, 900, 540, 960, -540),
    plainCall(Call::initScene),
    pointerCall(Call::touch, 700.0f, 200.0f),
    stepCall(1.0f / 30.0f),
    pointerCall(Call::motion, 650.5f, 310.25f),
    stepCall(0.25f),
    plainCall(Call::render),  // no renderer: nothing to draw
    stepCall(1.0f / 30.0f),
};

// The scene is reached through a global pointer that outlives a test, so it is cleared after each
// one, also when an ASSERT has ended the body early. Otherwise the next test would start with a
// scene left over from the last.
class PreviewPlay : public testing::Test {
  protected:
    void TearDown() override { host::clearScene(); }
};

// The session runs twice over the same globals, first by direct calls and then through perform,
// and the two end states are compared. The direct run leaves out the surface and render calls of
// kCalls, so those two must change neither the scene nor the clock nor the generator.
TEST_F(PreviewPlay, EachCallReachesItsEntryPointWithItsArguments) {
    // The same session made directly.
    srand48(42);
    host::setScrollInfo(1080, 900, 540, 960, -540);
    host::initScene();
    host::touch(700.0f, 200.0f);
    host::step(1.0f / 30.0f);
    host::motion(650.5f, 310.25f);
    host::step(0.25f);
    host::step(1.0f / 30.0f);
    ASSERT_NE(scene, nullptr);
    // Copied by value, because the second run works through the same global pointer.
    const auto direct = std::make_unique<Scene>(*scene);
    const float directClock = t;
    // Drawing a number also advances the generator, so it has to come after the last step in both
    // runs. The seed call at the head of kCalls then restarts the sequence for the second run.
    const long directNext = lrand48();
    // Wipes the values of the direct run. Without this the scrollInfo checks below would pass even
    // if the scroll call never arrived.
    host::setScrollInfo(0, 0, 0, 0, 0);

    for (const HostCall& c : kCalls) {
        perform(c, nullptr);
    }
    EXPECT_EQ(scrollInfo.worldWidth, 1080);
    EXPECT_EQ(scrollInfo.worldHeight, 900);
    EXPECT_EQ(scrollInfo.viewWidth, 540);
    EXPECT_EQ(scrollInfo.viewHeight, 960);
    EXPECT_EQ(scrollInfo.viewOffsetX, -540);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(std::memcmp(scene, direct.get(), sizeof(Scene)), 0) << "the scenes differ";
    EXPECT_EQ(t, directClock);
    EXPECT_EQ(lrand48(), directNext) << "lrand48 is in another state";

    perform(plainCall(Call::clearScene), nullptr);
    EXPECT_EQ(scene, nullptr);
}

// The expected text is built by adding the calls straight to a second recorder, so equality shows
// that perform records the same calls in the same order. Parsing it back shows that the text is
// also a valid trace.
TEST_F(PreviewPlay, EveryPerformedCallIsRecordedFirst) {
    TraceRecorder recorder;
    TraceRecorder expected;
    for (const HostCall& c : kCalls) {
        perform(c, &recorder);
        expected.add(c);
    }
    EXPECT_EQ(recorder.text(), expected.text());
    std::vector<HostCall> read;
    std::string error;
    ASSERT_TRUE(parseTrace(recorder.text(), read, error)) << error;
    EXPECT_EQ(read.size(), kCalls.size());
}

TEST_F(PreviewPlay, PlaybackStopsAtEachSurfaceAndRender) {
    Playback playback;
    playback.calls = {
        seedCall(1),
        surfaceCall(64, 32),
        scrollInfoCall(128, 32, 64, 32, 0),
        plainCall(Call::initScene),
        stepCall(0.5f),
        plainCall(Call::render),
        stepCall(0.25f),
        surfaceCall(32, 64),
        stepCall(0.125f),
        plainCall(Call::render),
        plainCall(Call::clearScene),
    };
    struct Turn {
        Call call;
        std::size_t next;
        int renders;
        double sinceRender, frameSeconds;
    };
    const Turn turns[] = {
        {Call::surface, 2, 0, 0.0, 0.0},
        {Call::render, 6, 1, 0.0, 0.5},
        {Call::surface, 8, 1, 0.25, 0.5},
        {Call::render, 10, 2, 0.0, 0.375},
    };
    TraceRecorder recorder;
    for (const Turn& turn : turns) {
        const HostCall* c = playToHostTurn(playback, &recorder);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->call, turn.call);
        EXPECT_EQ(c, &playback.calls[turn.next - 1]);
        EXPECT_EQ(playback.next, turn.next);
        EXPECT_EQ(playback.renders, turn.renders);
        EXPECT_EQ(playback.sinceRender, turn.sinceRender);
        EXPECT_EQ(playback.frameSeconds, turn.frameSeconds);
    }
    EXPECT_NE(scene, nullptr) << "clearScene is still to come";
    EXPECT_EQ(playToHostTurn(playback, &recorder), nullptr);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(playback.next, playback.calls.size());
    EXPECT_EQ(playToHostTurn(playback, &recorder), nullptr) << "done stays done";
    // Each call was performed once.
    TraceRecorder expected;
    for (const HostCall& c : playback.calls) {
        expected.add(c);
    }
    EXPECT_EQ(recorder.text(), expected.text());
}

TEST_F(PreviewPlay, PlaybackInSlicesPerformsAtMostItsCallsAndFindsTheSameTurns) {
    Playback playback;
    playback.calls = {
        surfaceCall(64, 32), stepCall(1e15f), plainCall(Call::render), stepCall(0.25f),
        stepCall(0.125f),    stepCall(0.5f),  plainCall(Call::render), plainCall(Call::clearScene),
    };
    struct Slice {
        std::size_t most;
        int turn;  // the call returned, by index; -1: none
        std::size_t next;
    };
    const Slice slices[] = {
        {0, -1, 0}, {1, 0, 1}, {5, 2, 3}, {2, -1, 5}, {1, -1, 6}, {1, 6, 7}, {9, -1, 8}, {9, -1, 8},
    };
    for (const Slice& slice : slices) {
        const HostCall* c = playToHostTurn(playback, nullptr, slice.most);
        EXPECT_EQ(c, slice.turn < 0 ? nullptr : &playback.calls[slice.turn]) << slice.next;
        EXPECT_EQ(playback.next, slice.next);
    }
    // The frame after a step of 1e15 s lasts its own steps, not what a sum with 1e15 keeps.
    EXPECT_EQ(playback.frameSeconds, 0.875);
    EXPECT_EQ(playback.renders, 2);
}

}  // namespace
