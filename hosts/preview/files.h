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
// one (the file it links to is the one replaced), and, where its folder exists, a file can be
// made beside it. A folder, a device, a FIFO, a socket, a link to one of those or to nothing, a
// path ending in '/', a name too long for a folder entry and a folder where no file can be made
// (a read-only filesystem) are refused, with error set.
bool checkDestination(const std::string& path, std::string& error);

// Checks every destination of a run with checkDestination, and that no two of them are one
// file, however they are spelt ("out/./a", "out//a", an absolute path, a link to the folder or
// to the file).
bool checkDestinations(const std::vector<std::string>& paths, std::string& error);

// The files of a run. Each is written in full under a temporary name beside its destination as
// soon as it is given; commit() renames them all into place. Until then nothing at the
// destinations changes, and the temporary files of an Output that is not committed are removed:
// when it is destroyed, or when the program is ended by a signal (removeTemporariesOnSignals).
class Output {
  public:
    Output();
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Writes bytes for path (checked with checkDestination); false with error set.
    bool write(const std::string& path, const std::string& bytes, std::string& error);
    // Renames every file written into place.
    bool commit(std::string& error);
    // The paths given to write, in order.
    const std::vector<std::string>& paths() const { return paths_; }

    // From now on SIGTERM, SIGINT and SIGHUP remove the temporary files of every Output before
    // they end the program, which then ends by the signal as it would have without them. A
    // signal that the program was started to ignore stays ignored.
    static void removeTemporariesOnSignals();

  private:
    struct Pending {
        std::string target;  // the file to replace: the path, or what a link at it points to
        std::string temporary;
    };
    void removeTemporaries() const;
    static void endBySignal(int number);

    std::vector<std::string> paths_;
    std::vector<Pending> pending_;
    Output* next_;         // the next Output in the list of those that live
    static Output* live_;  // the newest Output that lives
};

// Writes bytes to a temporary name beside path and renames it to path when complete, so that
// path never holds a partial file: an Output of one file, committed.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
