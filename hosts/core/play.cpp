#include "hosts/core/play.h"

#include <cstdlib>

#include "support/host_calls.h"

void perform(const HostCall& c, TraceRecorder* recorder) {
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

const HostCall* playToHostTurn(Playback& p, TraceRecorder* recorder) {
    while (p.next < p.calls.size()) {
        const HostCall& c = p.calls[p.next++];
        perform(c, recorder);
        if (c.call == Call::Step) {
            p.steppedSeconds += static_cast<double>(c.x);
        } else if (c.call == Call::Render) {
            ++p.renders;
            return &c;
        } else if (c.call == Call::Surface) {
            return &c;
        }
    }
    return nullptr;
}
