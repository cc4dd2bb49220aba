/*
 * Passes host calls, recorded or scripted, on to the wallpaper library. One function hands a
 * single call to the JNI entry point it stands for. The other plays a Playback in stretches:
 * position, clock and render count live in that object, so each new call resumes where the last
 * one stopped.
 */
#include "tools/preview/play.h"

#include <cstdlib>

#include "bridge/bridge.h"

void perform(const HostCall& c, TraceRecorder* recorder) {
    if (recorder != nullptr) {
        recorder->add(c);
    }
    // The library ignores the JNI environment and the class, as a static native method's
    // implementation may: the preview calls in without a VM.
    switch (c.call) {
        case Call::Seed:
            srand48(c.seed);
            break;
        // Nothing goes to the library here: sizing the GL surface is the caller's job, and
        // runHeadless() does it before performing the call.
        case Call::Surface:
            break;
        case Call::SetScrollInfo:
            Java_com_vantoquell_wallpaper_Native_setScrollInfo(
                nullptr, nullptr, c.ints[0], c.ints[1], c.ints[2], c.ints[3], c.ints[4]);
            break;
        case Call::InitScene:
            Java_com_vantoquell_wallpaper_Native_initScene(nullptr, nullptr);
            break;
        case Call::ClearScene:
            Java_com_vantoquell_wallpaper_Native_clearScene(nullptr, nullptr);
            break;
        case Call::InitRenderer:
            Java_com_vantoquell_wallpaper_Native_initRenderer(nullptr, nullptr);
            break;
        case Call::Step:
            Java_com_vantoquell_wallpaper_Native_step(nullptr, nullptr, c.x);
            break;
        case Call::Render:
            Java_com_vantoquell_wallpaper_Native_render(nullptr, nullptr);
            break;
        case Call::Touch:
            Java_com_vantoquell_wallpaper_Native_touch(nullptr, nullptr, c.x, c.y);
            break;
        case Call::Motion:
            Java_com_vantoquell_wallpaper_Native_motion(nullptr, nullptr, c.x, c.y);
            break;
    }
}

// Stops after a render or surface call, so the caller can show the frame or resize before the next
// call runs. The result points into p.calls; nullptr means the list is used up, with any trailing
// calls performed.
const HostCall* playToHostTurn(Playback& p, TraceRecorder* recorder) {
    while (p.next < p.calls.size()) {
        const HostCall& c = p.calls[p.next++];
        perform(c, recorder);
        if (c.call == Call::Step) {
            p.clock += static_cast<double>(c.x);
        } else if (c.call == Call::Render) {
            ++p.renders;
            return &c;
        } else if (c.call == Call::Surface) {
            return &c;
        }
    }
    return nullptr;
}
