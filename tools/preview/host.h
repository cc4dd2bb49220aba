// The host's side of the library: each call goes to its JNI entry point, as the wallpaper
// service's calls do, and into the trace when one is being recorded.
#pragma once

#include <string>

#include "tools/preview/trace.h"

// Collects the calls of a run as trace text.
class Recorder {
  public:
    Recorder();
    void add(const HostCall& call);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Performs one call: seeds lrand48 or calls the library; a surface call is the host's own
// business and does nothing here. Records it first when recorder is not null.
void perform(const HostCall& call, Recorder* recorder);
