// Name helpers: stems and numbers, instance-name checks, gate letters.
#include <gtest/gtest.h>

#include "design/instance.h"
#include "panelkit/component_names.h"
#include "utility/increment_string.h"
#include "utility/name_stem.h"

namespace {

TEST(NameHelpersTest, StemAndNumberComeFromTheTrailingDigits) {
    struct Row {
        const char* name;
        bool hasNumber;
        const char* stem;
        int number;
    };
    // Only digits at the very end count, so U10B has no number and LED1_R2 splits before the 2.
    // Leading zeros are lost from the number (C007 gives 7). Digits too large for an int count as
    // no number, and the whole name stays as the stem.
    const Row rows[] = {
        {"R12", true, "R", 12},   {"U10B", false, "U10B", 0}, {"LED1_R2", true, "LED1_R", 2},
        {"R", false, "R", 0},     {"12", true, "", 12},       {"", false, "", 0},
        {"C007", true, "C", 7},   {"R99999999999", false, "R99999999999", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CString stem;
        int number = 0;
        EXPECT_EQ(GetStemNumber(row.name, stem, number), row.hasNumber);
        EXPECT_EQ(stem.str(), row.stem);
        EXPECT_EQ(number, row.number);
    }
}

TEST(NameHelpersTest, InstanceNamesAreALetterThenLettersOrDigits) {
    for (const char* good : {"R1", "U10B", "x", "LED12a"}) EXPECT_TRUE(ValidComponentInstanceName(good)) << good;
    for (const char* bad : {"", "1R", "LED1_R", "R 1", "R-1", "_R"}) EXPECT_FALSE(ValidComponentInstanceName(bad)) << bad;
    EXPECT_FALSE(ValidComponentInstanceName(nullptr));
}

TEST(NameHelpersTest, GateLettersNameGatesInEitherCase) {
    // An empty or null letter means the first gate, 0; letters count up from there, so C is 2, and
    // anything else gives -1.
    EXPECT_EQ(CSymbolInstance::GetGateId(""), 0);
    EXPECT_EQ(CSymbolInstance::GetGateId(nullptr), 0);
    EXPECT_EQ(CSymbolInstance::GetGateId("a"), 0);
    EXPECT_EQ(CSymbolInstance::GetGateId("C"), 2);
    EXPECT_EQ(CSymbolInstance::GetGateId("ab"), -1);
    EXPECT_EQ(CSymbolInstance::GetGateId("1"), -1);
}

TEST(NameHelpersTest, MadeValidNamesPassTheirChecks) {
    EXPECT_EQ(MakeValidComponentInstanceName("R 1"), "R1");
    EXPECT_EQ(MakeValidComponentInstanceName("_R"), "R");
    EXPECT_EQ(MakeValidComponentInstanceName("1R"), "X1R");
    EXPECT_EQ(MakeValidComponentInstanceName(""), "X");
    EXPECT_EQ(MakeValidComponentName("BAD NAME"), "BAD_NAME");
    EXPECT_EQ(MakeValidComponentName(""), "_");
    EXPECT_FALSE(ValidComponentName("BAD NAME"));
    EXPECT_TRUE(ValidComponentName("RES-400"));
    // The literal is split after \x80 because the hex escape would otherwise take in the following
    // 1.
    for (const char* name : {"a b\nc", "-", "R\x80" "1", "LED1_R"}) {
        EXPECT_TRUE(ValidComponentInstanceName(MakeValidComponentInstanceName(name))) << name;
        EXPECT_TRUE(ValidComponentName(MakeValidComponentName(name))) << name;
    }
}

TEST(NameHelpersTest, IncrementStringRaisesTheTrailingNumber) {
    // The last run of digits is raised and may grow, as R99 to R100, while R09 keeps its width as
    // R10. With no digits at the end a 1 is appended, so A1B becomes A1B1 and the 1 inside is left
    // alone.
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

}  // namespace
