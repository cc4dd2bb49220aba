/*
 * Matches prefixes with rfind from position 0, which tests only each line's start.
 */
#include "support/calls.h"

namespace vtest {

int countCalls(const std::vector<std::string>& calls, const std::string& prefix) {
    int count = 0;
    for (const std::string& call : calls) {
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace vtest
