// The files the preview reads and writes: traces in, pictures and traces out. The files of a
// run appear together, each complete, once the run has succeeded; and only ever in place of a
// regular file.
#pragma once

#include <fstream>
#include <string>
#include <vector>

// Opens a file to read (not a folder); false with error set when it cannot be read.
bool openToRead(const std::string& path, std::ifstream& in, std::string& error);

// The folder a file path lies in, "." for a bare name.
std::string folderOf(const std::string& path);

// Creates dir if needed and checks that a file can be made in it.
bool prepareDirectory(const std::string& dir, std::string& error);

// Checks that a file may be written at path: nothing is there, or a regular file, or a link to
// one (the file it links to is the one replaced). A folder, a device, a FIFO, a socket, a link to
// one of those or to nothing, and a path ending in '/' are refused, with error set.
bool checkDestination(const std::string& path, std::string& error);

// The files of a run. Each is written in full under a temporary name beside its destination as
// soon as it is given; commit() renames them all into place. Until then nothing at the
// destinations changes, and the temporary files of an Output that is not committed are removed.
class Output {
  public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Writes bytes for path (checked with checkDestination); false with error set.
    bool write(const std::string& path, const std::string& bytes, std::string& error);
    // Renames every file written into place.
    bool commit(std::string& error);
    // The paths given to write, in order.
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    struct Pending {
        std::string target;  // the file to replace: the path, or what a link at it points to
        std::string temporary;
    };
    std::vector<std::string> paths_;
    std::vector<Pending> pending_;
};

// Writes bytes to a temporary name beside path and renames it to path when complete, so that
// path never holds a partial file: an Output of one file, committed.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
