#include "bench/instruction_counter.h"

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#endif

namespace {

// Adds a callgrind dump's own costs to the object file they ran in. The dump names an object
// "ob=(id) name" or "cob=(id) name" the first time and by "(id)" alone after; a cost line
// ("position cost") belongs to the object of the last "ob=", except the line after "calls=",
// which is a call's inclusive cost.
void addByObject(std::istream& dump, std::map<std::string, long long>& byObject) {
    std::map<std::string, std::string> names;
    std::string object;
    bool callCost = false;
    std::string line;
    while (std::getline(dump, line)) {
        const bool ob = line.compare(0, 3, "ob=") == 0;
        if (ob || line.compare(0, 4, "cob=") == 0) {
            const size_t open = line.find('=') + 1;
            const size_t close = line.find(')', open);
            const std::string id = line.substr(
                open, close == std::string::npos ? std::string::npos : close + 1 - open);
            if (close != std::string::npos && close + 2 <= line.size()) {
                names[id] = line.substr(close + 2);
            }
            if (ob) {
                object = names.count(id) != 0 ? names[id] : id;
            }
        } else if (line.compare(0, 6, "calls=") == 0) {
            callCost = true;
        } else if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0 ||
                                     line[0] == '+' || line[0] == '-' || line[0] == '*')) {
            std::istringstream words(line);
            std::string position;
            long long cost = 0;
            words >> position >> cost;
            if (!callCost) {
                byObject[object] += cost;
            }
            callCost = false;
        }
    }
}

}  // namespace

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

long long InstructionCounter::take(const std::string& label,
                                   std::map<std::string, long long>* byObject) {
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
        if (byObject != nullptr) {
            dump.clear();
            dump.seekg(0);
            addByObject(dump, *byObject);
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
