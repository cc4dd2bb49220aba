#include "hosts/preview/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

bool openToRead(const std::string& path, std::ifstream& in, std::string& error) {
    // A folder opens as a stream that reads nothing.
    struct stat info;
    // A failed stat falls through to the open below, which then supplies the error text.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    in.open(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

namespace {

// The signals that end a run from outside (kill, Ctrl-C, a closed terminal): before the run
// ends, its temporary files are removed.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Holds the ending signals back while it lives, so that a handler finds the list of Outputs and
// their temporary files whole. The GL driver's threads block every signal, so the handler runs
// on this thread.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int s : kEndingSignals) {
            sigaddset(&ending, s);
        }
        pthread_sigmask(SIG_BLOCK, &ending, &saved_);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

// Whether a file of this mkstemp pattern can be made; it is removed at once. False with errno
// set. The probe is made and removed with the ending signals held, so that none ends the run
// between the two, before their handler is installed.
bool makesFile(std::string pattern) {
    const EndingSignalsHeld held;
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    close(fd);
    unlink(pattern.c_str());
    return true;
}

}  // namespace

bool prepareDirectory(const std::string& dir, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(dir, code);
    if (code) {
        error = "cannot create the folder " + dir + ": " + code.message();
        return false;
    }
    if (!makesFile(dir + "/.vantoquell-probe-XXXXXX")) {
        error = "cannot write into the folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// What a file of this mode is, as an error message names it.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// The file that writing path replaces: path itself, or the file a link at path leads to. False
// with error set when that is not a regular file (or nothing, for a path that does not exist).
bool targetOf(const std::string& path, std::string& target, std::string& error) {
    const std::string refused = "cannot write " + path + ": ";
    const std::string onlyFiles = " (only a regular file is replaced)";
    // The empty test comes first because back() needs at least one character.
    if (path.empty() || path.back() == '/') {
        error = refused + "it names a folder" + onlyFiles;
        return false;
    }
    struct stat info;
    // lstat looks at a link itself, where stat would follow it, so links reach their own branch
    // below.
    if (lstat(path.c_str(), &info) != 0) {
        // Nothing there, or no folder to hold it, which the folder's own check reports.
        if (errno != ENOENT && errno != ENOTDIR) {
            error = refused + std::strerror(errno);
            return false;
        }
        target = path;
        return true;
    }
    if (S_ISREG(info.st_mode)) {
        target = path;
        return true;
    }
    if (!S_ISLNK(info.st_mode)) {
        error = refused + "it is " + kindOf(info.st_mode) + onlyFiles;
        return false;
    }
    // Given a null buffer, realpath allocates the result, hence the free on both ways out (freeing
    // null does nothing). The stat refills info with the mode of the linked file, which the last
    // check tests.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr || stat(resolved, &info) != 0) {
        std::free(resolved);
        error = refused + "it is a link to nothing" + onlyFiles;
        return false;
    }
    target = resolved;
    std::free(resolved);
    if (!S_ISREG(info.st_mode)) {
        error = refused + "it is a link to " + kindOf(info.st_mode) + onlyFiles;
        return false;
    }
    return true;
}

// The mkstemp pattern of the temporary file that replaces target: a hidden name beside it, the
// target's own name cut short when a longer one would not fit in a folder entry.
std::string temporaryPattern(const std::string& target) {
    const std::filesystem::path to(target);
    const std::string suffix = ".XXXXXX";
    const std::string name = to.filename().string().substr(0, NAME_MAX - 1 - suffix.size());
    return (to.parent_path() / ("." + name + suffix)).string();
}

// Checks that target can be replaced before anything is made: its name fits in a folder entry
// and, once its folder exists, the temporary file beside it can be made there (a read-only
// filesystem, a folder without write permission). A folder still to be made is made and probed
// by prepareDirectory.
bool checkReplaceable(const std::string& path, const std::string& target, std::string& error) {
    const std::string refused = "cannot write " + path + ": ";
    const std::string folder = folderOf(target);
    struct stat info;
    const bool folderExists = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    const long named = folderExists ? pathconf(folder.c_str(), _PC_NAME_MAX) : -1;
    const long longest = named > 0 ? named : NAME_MAX;
    const size_t nameBytes = std::filesystem::path(target).filename().string().size();
    if (nameBytes > static_cast<size_t>(longest)) {
        error = refused + "its name is longer than the " + std::to_string(longest) +
                " bytes a file name may have";
        return false;
    }
    if (!folderExists) {
        return true;
    }
    if (!makesFile(temporaryPattern(target))) {
        error = refused + "cannot make a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Writes all of bytes to fd; false with errno set.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 go through, the next round
        // starts at byte 4096 with 5904 left.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool checkDestination(const std::string& path, std::string& error) {
    std::string target;
    return targetOf(path, target, error) && checkReplaceable(path, target, error);
}

bool checkDestinations(const std::vector<std::string>& paths, std::string& error) {
    // Each destination as the file it replaces, spelt one way: its folder resolved through
    // every link, "." and ".." (as far as the folder exists yet), and its name.
    std::vector<std::filesystem::path> files;
    for (const std::string& path : paths) {
        std::string target;
        if (!targetOf(path, target, error) || !checkReplaceable(path, target, error)) {
            return false;
        }
        std::error_code code;
        std::filesystem::path file = std::filesystem::absolute(target, code);
        if (!code) {
            file = std::filesystem::weakly_canonical(file, code);
        }
        if (code) {
            error = "cannot write " + path + ": " + code.message();
            return false;
        }
        const auto same = std::find(files.begin(), files.end(), file);
        if (same != files.end()) {
            const std::string& first = paths[static_cast<size_t>(same - files.begin())];
            error = "the run would write " + path + " twice" +
                    (first == path ? "" : ": it is also " + first);
            return false;
        }
        files.push_back(std::move(file));
    }
    return true;
}

// Every Output that lives, newest first: a plain list of pointers, which a signal handler may
// walk at any time, even after static objects are destroyed.
Output* Output::live_ = nullptr;

Output::Output() {
    const EndingSignalsHeld held;
    next_ = live_;
    live_ = this;
}

Output::~Output() {
    const EndingSignalsHeld held;
    removeTemporaries();
    Output** link = &live_;
    while (*link != this) {
        link = &(*link)->next_;
    }
    *link = next_;
}

void Output::removeTemporaries() const {
    for (const Pending& p : pending_) {
        unlink(p.temporary.c_str());
    }
}

void Output::endBySignal(int number) {
    for (const Output* output = live_; output != nullptr; output = output->next_) {
        output->removeTemporaries();
    }
    // Ends as the signal would have ended the program: the same status for whoever waits.
    std::signal(number, SIG_DFL);
    raise(number);
}

void Output::removeTemporariesOnSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    for (const int s : kEndingSignals) {
        sigaddset(&action.sa_mask, s);
    }
    for (const int s : kEndingSignals) {
        struct sigaction before;
        // A signal the program was started to ignore (nohup) stays ignored.
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(s, &action, nullptr);
        }
    }
}

bool Output::write(const std::string& path, const std::string& bytes, std::string& error) {
    std::string target;
    if (!targetOf(path, target, error)) {
        return false;
    }
    std::string temp = temporaryPattern(target);
    int fd = -1;
    {
        // The file and its place in the list are made together, for the signal handler.
        const EndingSignalsHeld held;
        fd = mkstemp(temp.data());
        if (fd >= 0) {
            pending_.push_back({target, temp});
        }
    }
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; pictures and traces are ordinary files.
    const mode_t mask = umask(0);
    umask(mask);
    const bool written = writeAll(fd, bytes) && fchmod(fd, 0666 & ~mask) == 0;
    const int writeErrno = errno;
    if (close(fd) != 0 || !written) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    paths_.push_back(path);
    return true;
}

bool Output::commit(std::string& error) {
    // A signal that comes now waits until the run's files are all in place or none is.
    const EndingSignalsHeld held;
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        if (std::rename(p.temporary.c_str(), p.target.c_str()) != 0) {
            error = "cannot write " + p.target + ": " + std::strerror(errno);
            return false;
        }
        pending_.erase(pending_.begin());
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    Output output;
    // If either call fails, output's destructor removes the temporary file on return.
    return output.write(path, bytes, error) && output.commit(error);
}
