/*
 * Checks a text byte for byte against a stored file, or overwrites that file with the text when an
 * environment variable asks for it.
 */
#include "testing/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host::testing {

void ExpectGolden(const std::string& folder, const std::string& name, const std::string& text,
                  const char* updateVariable) {
    const std::string path = folder + "/" + name;
    // Presence counts, not the value: a variable set to nothing also updates. A null name always
    // compares.
    if (updateVariable && std::getenv(updateVariable)) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << "differs from " << path;
}

}  // namespace host::testing
