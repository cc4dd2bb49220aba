// Counting recorded calls: a recorded call is one line of text that starts with its name.
#pragma once

#include <string>
#include <vector>

namespace vtest {

// How many of the calls start with prefix.
int countCalls(const std::vector<std::string>& calls, const std::string& prefix);

}  // namespace vtest
