// Running a plan headless, on an EGL pbuffer, and keeping the frames it asks for.
#pragma once

#include <string>
#include <vector>

#include "hosts/core/plan.h"
#include "hosts/core/trace.h"

// Performs the plan's calls with a GL context current (a pbuffer the size of each surface the
// calls ask for), writes its files into dir and appends their paths to written.
bool runHeadless(const Plan& plan, const std::string& dir, TraceRecorder* recorder,
                 std::vector<std::string>& written, std::string& error);
