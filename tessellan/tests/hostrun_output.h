#pragma once
// Test helpers for runs of hostrun: where it is, and counting in its output.
#include <string>

namespace tessellan::testing {

inline std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }

inline int CountOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

}  // namespace tessellan::testing
