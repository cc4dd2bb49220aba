// The library's only output: four kinds of log line, at priority ANDROID_LOG_ERROR with the tag
// kLogTag, each written from one printf format below. The tests build the lines they expect
// from the same formats. Their exact spelling, "compilering" included, is part of the library's
// contract with its host: keep it as it is.
#pragma once

inline constexpr char kLogTag[] = "vantoquell";

// A shader did not compile: its stage ("vertex" or "fragment"), the program's label, GL's info
// log.
inline constexpr char kCompileFailedLog[] = "Error compilering %s shader %s:\n%s";
// A program did not link: its label.
inline constexpr char kLinkFailedLog[] = "linking program %s failed";
// After kLinkFailedLog, when GL has a link log: the log.
inline constexpr char kLinkInfoLog[] = "Error linking program:%s";
// One pending GL error after a GL call: the function's name, the error code.
inline constexpr char kGlErrorLog[] = "after %s() glError (0x%x)";
