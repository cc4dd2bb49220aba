/*
 * Reads in binary mode, so that bytes arrive without any line end translation.
 */
#include "support/files.h"

#include <fstream>
#include <sstream>

namespace vtest {

std::string readFileOrEmpty(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace vtest
