/*
 * Carries out host calls given as data, so that a run can be written down and played again.
 * perform is the one place where a call is both recorded and made, which keeps the trace in the
 * order of the calls.
 */
#include "tools/preview/host.h"

#include <cstdlib>

#include "support/host_calls.h"

// The header line is there from the start, so even a run without calls gives a trace with its
// header.
Recorder::Recorder() : text_(std::string(kTraceHeader) + "\n") {}

void Recorder::add(const HostCall& call) {
    text_ += formatCall(call);
    text_ += '\n';
}

void perform(const HostCall& c, Recorder* recorder) {
    if (recorder != nullptr) {
        recorder->add(c);
    }
    switch (c.call) {
        case Call::Seed:
            srand48(c.seed);
            break;
        case Call::Surface:
            break;
        case Call::SetScrollInfo:
            host::setScrollInfo(c.ints[0], c.ints[1], c.ints[2], c.ints[3], c.ints[4]);
            break;
        case Call::InitScene:
            host::initScene();
            break;
        case Call::ClearScene:
            host::clearScene();
            break;
        case Call::InitRenderer:
            host::initRenderer();
            break;
        // A step carries its single argument in x.
        case Call::Step:
            host::step(c.x);
            break;
        case Call::Render:
            host::render();
            break;
        case Call::Touch:
            host::touch(c.x, c.y);
            break;
        case Call::Motion:
            host::motion(c.x, c.y);
            break;
    }
}
