// The interactive window: the pond in a desktop window, driven by mouse and keys.
#pragma once

#include <string>
#include <vector>

#include "hosts/core/options.h"
#include "hosts/core/trace.h"
#include "hosts/preview/files.h"

// Runs the window until Escape, closing, or --seconds of pond time. With --out it writes the
// last frame shown as pond.png, to the run's output.
bool runWindow(const Options& options, TraceRecorder* recorder, Output& output, std::string& error);
