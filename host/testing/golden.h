#pragma once
// Golden-file comparison for tests of writers: the whole text against a
// file kept beside the tests.
#include <string>

namespace host::testing {

// Compares text with the file `name` in `folder`. When the environment
// variable `updateVariable` is set, the file is written from the text
// instead (then read the difference before keeping it).
void ExpectGolden(const std::string& folder, const std::string& name, const std::string& text,
                  const char* updateVariable);

}  // namespace host::testing
