// Whole files as bytes.
#pragma once

#include <string>

namespace vtest {

// The file's bytes; empty when it cannot be read.
std::string readFileOrEmpty(const std::string& path);

}  // namespace vtest
