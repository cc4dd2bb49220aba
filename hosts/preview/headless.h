// Running a plan headless, on an EGL pbuffer, and keeping the frames it asks for.
#pragma once

#include <string>
#include <vector>

#include "hosts/core/plan.h"
#include "hosts/core/trace.h"
#include "hosts/preview/files.h"

// Performs the plan's calls with a GL context current (a pbuffer the size of each surface the
// calls ask for) and writes its files into dir, to the run's output.
bool runHeadless(Plan plan, const std::string& dir, TraceRecorder* recorder, Output& output,
                 std::string& error);
