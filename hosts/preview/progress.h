// Telling the user how far long work has got.
#pragma once

#include <string>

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
