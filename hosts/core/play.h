// Performing host calls as the wallpaper service makes them: each call goes to its JNI entry
// point, and into the trace when one is being recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/core/trace.h"

// Performs one call: seeds lrand48 or calls the library; a surface call is the host's own
// business and does nothing here. Records it first when recorder is not null.
void perform(const HostCall& call, TraceRecorder* recorder);

// A list of calls performed in order, with what the host counts on the way.
struct Playback {
    std::vector<HostCall> calls;
    std::size_t next = 0;       // the next call to perform
    int renders = 0;            // render calls performed so far
    double sinceRender = 0.0;   // the sum of the steps performed since the last render
    double frameSeconds = 0.0;  // at a render: the sum of the steps since the render before
};

// Performs calls from the next one on, up to and including the next one that leaves the host
// work of its own: a surface call (size the GL surface before the next GL call) or a render
// (show or keep the frame), and at most `most` calls (a host that must not stay away long plays
// a long run of steps in slices). Returns that call, or null once every call has been performed
// or `most` were performed without reaching one.
const HostCall* playToHostTurn(Playback& playback, TraceRecorder* recorder,
                               std::size_t most = SIZE_MAX);
