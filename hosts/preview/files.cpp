/*
 * Opens inputs, checks destinations and stages output so that finished files replace old ones by
 * rename. Output::write resolves the destination with targetOf, fills a temporary file beside it
 * and queues the pair; commit renames the queue in order, and the destructor unlinks what is still
 * queued. Folders must exist before write, which makes none itself; prepareDirectory does that.
 */
#include "hosts/preview/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool prepareDirectory(const std::string& dir, std::string& error) {
    std::error_code code;
    // The error_code overload reports failure through code instead of throwing, and a folder that
    // already exists is no error.
    std::filesystem::create_directories(dir, code);
    if (code) {
        error = "cannot create the folder " + dir + ": " + code.message();
        return false;
    }
    std::string probe = dir + "/.vantoquell-probe-XXXXXX";
    // mkstemp replaces the X's in probe itself, so the unlink below removes the file really made.
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = "cannot write into the folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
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
    return targetOf(path, target, error);
}

Output::~Output() {
    // commit takes each renamed pair off the queue, so only files not yet in place are unlinked
    // here.
    for (const Pending& p : pending_) {
        unlink(p.temporary.c_str());
    }
}

bool Output::write(const std::string& path, const std::string& bytes, std::string& error) {
    std::string target;
    if (!targetOf(path, target, error)) {
        return false;
    }
    const std::filesystem::path to(target);
    // The temporary file shares the target's folder, and so its file system, which rename
    // requires. For a link this is the folder of the linked file, so the link itself survives.
    std::string temp = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Queued before any byte is written, so that a failure below still leaves the file to the
    // destructor.
    pending_.push_back({target, temp});
    // mkstemp makes the file private; pictures and traces are ordinary files.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    // With a mask of 022 the file gets mode 0644.
    const bool written = writeAll(fd, bytes) && fchmod(fd, 0666 & ~mask) == 0;
    // Saved because close may overwrite errno before the message is built.
    const int writeErrno = errno;
    // close stands first so that it runs even after a failed write; its own failure counts too, as
    // some write errors surface only then.
    if (close(fd) != 0 || !written) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    paths_.push_back(path);
    return true;
}

bool Output::commit(std::string& error) {
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        if (std::rename(p.temporary.c_str(), p.target.c_str()) != 0) {
            error = "cannot write " + p.target + ": " + std::strerror(errno);
            return false;
        }
        // Removed only after its rename succeeded; a pair that failed stays queued for the
        // destructor to clean up.
        pending_.erase(pending_.begin());
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    Output output;
    // If either call fails, output's destructor removes the temporary file on return.
    return output.write(path, bytes, error) && output.commit(error);
}
