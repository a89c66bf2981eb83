// The host's name helpers: raising a trailing number, and valid part names.
#include <gtest/gtest.h>

#include "panelkit/component_names.h"
#include "utility/increment_string.h"

namespace {

TEST(IncrementStringTest, RaisesTheTrailingNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"U9", "U10"}, {"3_1", "3_2"}, {"XX", "XX1"}, {"", "1"}, {"R09", "R10"}, {"R99", "R100"},
        {"A1B", "A1B1"}, {"999", "1000"}, {"Signal 1", "Signal 2"},
    };
    for (const auto& [before, after] : cases) {
        CString text(before);
        IncrementString(text);
        EXPECT_EQ(text, after) << before;
    }
}

TEST(ComponentNamesTest, ValidNamesArePrintableWithoutBlanks) {
    EXPECT_TRUE(ValidComponentName("RES400"));
    EXPECT_FALSE(ValidComponentName(""));
    EXPECT_FALSE(ValidComponentName("BAD NAME"));
    EXPECT_FALSE(ValidComponentInstanceName("R\t1"));
    EXPECT_EQ(MakeValidComponentName("BAD NAME"), "BAD_NAME");
    EXPECT_EQ(MakeValidComponentInstanceName(""), "_");
    EXPECT_EQ(MakeValidComponentInstanceName("R\x80" "1"), "R_1");
    EXPECT_TRUE(ValidComponentInstanceName(MakeValidComponentInstanceName("a b\nc")));
}

}  // namespace
