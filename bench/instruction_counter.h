// Counts the instructions the program runs between start() and stop(), a yardstick that, unlike
// time, does not move with the load of the machine or with where the linker puts the code:
// under callgrind (valgrind --tool=callgrind --collect-atstart=no, run in a folder it may write)
// through its client requests, reading back the dumps it writes; elsewhere with the processor's
// own counter, where the kernel lends one.
#pragma once

#include <map>
#include <string>

class InstructionCounter {
  public:
    InstructionCounter();
    ~InstructionCounter();
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    // Whether instructions can be counted here; if not, error() says why.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // "callgrind" or "hardware counter".
    const char* source() const;
    bool callgrind() const { return callgrind_; }

    // Counting runs between start() and stop(), which may come many times.
    void start();
    void stop();
    // The instructions counted since the last take (or since the counter was made), and
    // counting starts again from zero; -1, with error() set, if the count could not be read.
    // Under callgrind, byObject (when given) gets them split by the file they ran in (the
    // program, each shared library); a hardware counter cannot split them.
    long long take(const std::string& label, std::map<std::string, long long>* byObject = nullptr);

  private:
    bool callgrind_ = false;
    int dumps_ = 0;  // callgrind's dumps so far: the next one is part dumps_ + 1
    int fd_ = -1;    // the hardware counter
    std::string error_;
};
