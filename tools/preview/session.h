// Running a list of host calls headless, on an EGL pbuffer, and keeping chosen frames.
#pragma once

#include <string>
#include <vector>

#include "tools/preview/host.h"
#include "tools/preview/trace.h"

// A still to keep: the frame of the given render call (counted from 0), saved as a PNG.
struct Still {
    int frame;
    std::string file;
};

// A headless run: the calls in the order the host makes them and what to keep of the frames.
struct Plan {
    std::string label;  // names the work in the progress line
    std::vector<HostCall> calls;
    std::vector<Still> stills;
    std::string animation;  // file name for an animation of every rendered frame; empty: none
};

// The number of render calls in calls.
int countRenders(const std::vector<HostCall>& calls);

// Performs the plan's calls with a GL context current (one pbuffer as large as the largest
// surface), writes its files into dir and appends their paths to written.
bool runHeadless(const Plan& plan, const std::string& dir, Recorder* recorder,
                 std::vector<std::string>& written, std::string& error);

// A progress line on stderr for work that takes longer than a second.
class Progress {
  public:
    Progress(std::string label, int total);
    ~Progress();
    void update(int done);

  private:
    std::string label_;
    int total_;
    double start_;
    double lastShown_ = 0.0;
    bool shown_ = false;
    bool terminal_;
};

// Seconds on a monotonic clock.
double secondsNow();
