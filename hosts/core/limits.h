// The limits of what the hosts accept, in one place: the command line, a trace and the
// animation of a headless run. Input past a limit is refused before anything is rendered or
// written, with a message that names the limit; each bounds the memory or the time a run takes.
#pragma once

#include <climits>

// A trace file holds at most 64 MiB, in lines of at most 1024 bytes before the newline (the
// longest line the preview writes has under 80). It is read line by line: memory grows with its
// calls, 48 bytes each, never with a line (64 MiB of "step 0" lines: 9.6 million calls, 460 MB).
constexpr long long kMaxTraceBytes = 64LL * 1024 * 1024;
constexpr int kMaxTraceLine = 1024;
// A trace makes at most 64 renderers. The library never deletes a renderer's GL objects (they
// belong to the context that was current), and a replay draws every frame on one context, where
// each initRenderer adds about 1 MB.
constexpr int kMaxRenderers = 64;
// A message quotes at most this many bytes of a bad word, unprintable ones escaped.
constexpr int kMaxQuotedBytes = 40;

// The sides of a GL surface: a trace's surface line takes 1 to 4096 pixels, --size 16 to 4096.
constexpr int kMinSizeSide = 16;
constexpr int kMaxSurfaceSide = 4096;

// --seconds and --warmup: at most an hour of the pond's clock; --fps: at most 240.
constexpr double kMaxSeconds = 3600.0;
constexpr int kMaxFps = 240;

// A headless run renders at most 100000 frames (55 minutes at 30 fps) and 2^32 pixels over all
// of them (8285 frames of 540 x 960, 2071 of 1080 x 1920): a few minutes of work on a desktop
// (600 frames of 540 x 960 take 20 s), and some 50 MB of animation held by the encoder. A frame
// of an animation counts the animation's canvas, which it is encoded on.
constexpr int kMaxFrames = 100000;
constexpr long long kMaxPixels = 1LL << 32;

// An animated WebP frame lasts at most 2^24 - 1 ms (4 h 40 min); a longer one is cut to that,
// and the frames after it keep their own lengths.
// The whole animation lasts at most INT_MAX ms (24 days), the encoder's timestamps being ints.
constexpr int kMaxFrameMs = (1 << 24) - 1;
constexpr long long kMaxAnimationMs = INT_MAX;
