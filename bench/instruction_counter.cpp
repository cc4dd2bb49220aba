#include "bench/instruction_counter.h"

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#endif

InstructionCounter::InstructionCounter() {
    if (RUNNING_ON_VALGRIND) {
        callgrind_ = true;
        return;
    }
#if defined(__linux__)
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ < 0) {
        error_ = std::string("no hardware instruction counter (") + std::strerror(errno) + ")";
    }
#else
    error_ = "no hardware instruction counter on this platform";
#endif
    if (!ok()) {
        error_ += "; run under valgrind --tool=callgrind --collect-atstart=no, as make bench does";
    }
}

InstructionCounter::~InstructionCounter() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

const char* InstructionCounter::source() const {
    return callgrind_ ? "callgrind" : "hardware counter";
}

void InstructionCounter::start() {
    if (callgrind_) {
        CALLGRIND_TOGGLE_COLLECT;
    }
#if defined(__linux__)
    else if (fd_ >= 0) {
        ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
#endif
}

void InstructionCounter::stop() {
    if (callgrind_) {
        CALLGRIND_TOGGLE_COLLECT;
    }
#if defined(__linux__)
    else if (fd_ >= 0) {
        ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    }
#endif
}

long long InstructionCounter::take(const std::string& label) {
    long long count = -1;
    if (callgrind_) {
        // Each dump goes to callgrind.out.PID.PART in the working folder and zeroes the counts;
        // its "totals:" line holds the instructions collected since the dump before.
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        std::string name =
            "callgrind.out." + std::to_string(getpid()) + "." + std::to_string(++dumps_);
        std::ifstream dump(name);
        std::string line;
        while (std::getline(dump, line)) {
            if (line.compare(0, 7, "totals:") == 0) {
                count = std::stoll(line.substr(7));
            }
        }
        dump.close();
        std::remove(name.c_str());
        if (count < 0) {
            error_ = "no totals in callgrind's dump " + name +
                     " (is it writing callgrind.out.PID in the working folder?)";
        }
    }
#if defined(__linux__)
    else if (fd_ >= 0) {
        if (read(fd_, &count, sizeof count) != sizeof count) {
            error_ = "the hardware instruction counter could not be read";
            count = -1;
        }
        ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    }
#endif
    return count;
}
