// The router's status file: reading its five lines and taking its fields apart.
#include <gtest/gtest.h>

#include <fstream>

#include "status_file.h"
#include "testing/temp_dir.h"

namespace {

using routerrun::Phase;

// One StatusLines object serves all three reads, so the test also shows what a read leaves of the
// earlier contents.
TEST(RouterStatusFileTest, ReadsUpToFiveLinesInEitherLineEnd) {
    host::testing::TempDir folder;
    const std::string path = (folder.Path() / "run.rts").string();
    routerrun::StatusLines status;
    status.lines[0] = "kept";
    // The file does not exist yet: the count is 0 and the lines already held are left alone.
    routerrun::ReadStatusFile(path, status);
    EXPECT_EQ(status.count, 0);
    EXPECT_EQ(status.lines[0], "kept");

    // The stream is a temporary, so the file is written and closed before the next statement reads
    // it. Binary mode keeps the "\r\n" as written. Lines the file lacks must come back empty.
    std::ofstream(path, std::ios::binary) << "Phase: route\r\nPass: 1/4\nProgress: 2/9\r\n";
    routerrun::ReadStatusFile(path, status);
    EXPECT_EQ(status.count, 3);
    EXPECT_EQ(status.lines[0], "Phase: route");
    EXPECT_EQ(status.lines[2], "Progress: 2/9");
    EXPECT_EQ(status.lines[3], "");
    EXPECT_EQ(status.lines[4], "");

    // Opening the file again truncates it. Of the six lines the sixth is ignored, and the count
    // stops at 5.
    std::ofstream(path, std::ios::binary) << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
    routerrun::ReadStatusFile(path, status);
    EXPECT_EQ(status.count, 5);
    EXPECT_EQ(status.lines[4], "5");
}

struct PhaseCase {
    const char* line;
    Phase phase;
};

// The field starts after the first colon, so "a:b:route" gives "b:route" and is no known phase,
// while a line without a colon is taken whole. The word must match entirely: "routed" is not
// "route".
TEST(RouterStatusFileTest, PhaseWordsIgnoreCaseAndBlanks) {
    const PhaseCase cases[] = {{"Phase: route", Phase::Route}, {"Phase:ROUTE", Phase::Route},
                               {"x:  Clean \t", Phase::Clean}, {"clean", Phase::Clean},
                               {"Phase: routed", Phase::Other}, {"Phase: fanout", Phase::Other},
                               {"", Phase::Other},           {"a:b:route", Phase::Other}};
    for (const PhaseCase& c : cases)
        EXPECT_EQ(routerrun::PhaseOf(routerrun::FieldOf(c.line)), c.phase) << c.line;
}

struct FractionCase {
    const char* field;
    int part;
    int total;
};

// Without a slash the number is the total, so "7" is 0 of 7. A side without digits counts as 0,
// "2/3/4" stops at the second slash, and a number too large for an int is held at 2147483647.
TEST(RouterStatusFileTest, FractionsSplitAtTheFirstSlash) {
    const FractionCase cases[] = {{" 3/10", 3, 10}, {"  4 / 12 ", 4, 12}, {"7", 0, 7},   {"", 0, 0},
                                  {"2/3/4", 2, 3},  {"x/y", 0, 0},       {"/5", 0, 5}, {"99999999999/1", 2147483647, 1}};
    for (const FractionCase& c : cases) {
        const routerrun::Fraction f = routerrun::SplitFraction(c.field);
        EXPECT_EQ(f.part, c.part) << c.field;
        EXPECT_EQ(f.total, c.total) << c.field;
    }
}

struct LengthCase {
    const char* field;
    bool known;
    long designUnits;
};

// A design unit is a ten-thousandth of a millimetre: 3 mil is 0.0762 mm, or 762 units, and half an
// inch is 12.7 mm, or 127000. A missing or unknown unit fails, and so does a length too large for
// the result.
TEST(RouterStatusFileTest, LengthsBecomeDesignUnits) {
    const LengthCase cases[] = {{" 12.5 mm", true, 125000}, {"3 mil", true, 762},   {"0.5 inch", true, 127000},
                                {"10 furlong", false, 0},   {"12.5", false, 0},    {"1e300 mm", false, 0},
                                {"", false, 0}};
    for (const LengthCase& c : cases) {
        long value = 0;
        EXPECT_EQ(routerrun::LengthInDesignUnits(c.field, value), c.known) << c.field;
        // On failure only the return value is checked; what is left in the output is not part of
        // the contract.
        if (c.known) {
            EXPECT_EQ(value, c.designUnits) << c.field;
        }
    }
}

}  // namespace
