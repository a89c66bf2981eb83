/*
 * Checks the text rules for entry names: normalising turns backslashes into slashes and drops
 * leading ones, a trailing slash marks a folder, and the last part begins behind the last forward
 * slash.
 */
#include <gtest/gtest.h>

#include "entry_name.h"

namespace zipper {
namespace {

struct NormaliseCase {
    const char* given;
    const char* stored;
};

// Drive letters and letter case survive, and a name made of separators alone becomes empty.
TEST(EntryNameTest, NormalisedOnCreation) {
    const NormaliseCase cases[] = {
        {"a.txt", "a.txt"},
        {"dir\\sub\\a.txt", "dir/sub/a.txt"},
        {"/abs/a.txt", "abs/a.txt"},
        {"\\\\server\\share\\a", "server/share/a"},
        {"//\\/x/", "x/"},
        {"C:\\work\\board.pcb", "C:/work/board.pcb"},
        {"Mixed/Case.TXT", "Mixed/Case.TXT"},
        {"", ""},
        {"/", ""},
        {"\\/\\", ""},
    };
    for (const NormaliseCase& c : cases) EXPECT_EQ(NormaliseEntryName(c.given), c.stored) << c.given;
}

TEST(EntryNameTest, FolderEntriesEndInSlash) {
    EXPECT_TRUE(IsFolderName("dir/"));
    EXPECT_TRUE(IsFolderName("a/b/"));
    EXPECT_FALSE(IsFolderName("dir"));
    EXPECT_FALSE(IsFolderName(""));
}

TEST(EntryNameTest, PartBehindLastSlashCountsOnlyForwardSlashes) {
    EXPECT_EQ(PartBehindLastSlash("C:/work/board.pcb"), "board.pcb");
    // Backslashes are ordinary characters here, so a name that hasn't been normalised comes back
    // whole.
    EXPECT_EQ(PartBehindLastSlash("C:\\work\\board.pcb"), "C:\\work\\board.pcb");
    EXPECT_EQ(PartBehindLastSlash("parts/lib/a.txt"), "a.txt");
    EXPECT_EQ(PartBehindLastSlash("plain"), "plain");
    EXPECT_EQ(PartBehindLastSlash("dir/"), "");
}

}  // namespace
}  // namespace zipper
