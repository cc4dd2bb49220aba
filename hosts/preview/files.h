// The files the preview reads and writes: traces in, pictures and traces out. A file it writes
// appears only once it is complete.
#pragma once

#include <string>

// The whole file as bytes; false with error set when it cannot be read.
bool readFileOrError(const std::string& path, std::string& bytes, std::string& error);

// The folder a file path lies in, "." for a bare name.
std::string folderOf(const std::string& path);

// Creates dir if needed and checks that a file can be made in it.
bool prepareDirectory(const std::string& dir, std::string& error);

// Writes bytes to a temporary name beside path and renames it to path when complete, so that
// path never holds a partial file.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
