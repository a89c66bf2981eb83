/*
 * Checks how CFilePath splits a path string into folder, name, title and extension, how it swaps
 * those parts, and when it reports that a file exists. The splits are rows of a table that one
 * parameterised test runs through. The other tests work on one object through several setters in
 * turn, so an expectation there rests on the calls above it. The existence test works on disk, in
 * a temporary folder.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <fstream>

#include "testing/temp_dir.h"
#include "utility/file_path.h"

namespace {

struct PathCase {
    const char* path;
    const char* directory;
    const char* fileName;
    const char* title;
    const char* extension;
};

// Names the case in test listings.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class FilePathParts : public ::testing::TestWithParam<PathCase> {};

// The folder keeps its closing slash, so folder and name joined give back the path: "/a/b/" and
// "c.pcb".
TEST_P(FilePathParts, SplitIntoFolderNameAndExtension) {
    const PathCase& c = GetParam();
    CFilePath path(c.path);
    EXPECT_EQ(path.GetDirectory(), c.directory);
    EXPECT_EQ(path.GetFileName(), c.fileName);
    EXPECT_EQ(path.GetFileTitle(), c.title);
    EXPECT_EQ(path.GetExtension(), c.extension);
}

// The last dot of the name parts title from extension: "c.tar.gz" gives "c.tar" and "gz". A dot in
// the folder or at the start of the name does not count.
INSTANTIATE_TEST_SUITE_P(Cases, FilePathParts,
                         ::testing::Values(PathCase{"/a/b/c.pcb", "/a/b/", "c.pcb", "c", "pcb"},
                                           PathCase{"c.tar.gz", "", "c.tar.gz", "c.tar", "gz"},
                                           PathCase{"/a.d/noext", "/a.d/", "noext", "noext", ""},
                                           PathCase{"/a/.hidden", "/a/", ".hidden", ".hidden", ""},
                                           PathCase{"/a/b/", "/a/b/", "", "", ""}));

TEST(FilePath, ExtensionIsReplacedWithOrWithoutItsDot) {
    CFilePath path("/designs/board.PCB");
    EXPECT_TRUE(path.EqualExtension(".pcb"));
    EXPECT_TRUE(path.EqualExtension("pcb"));
    EXPECT_FALSE(path.EqualExtension("sch"));
    path.SetExtension(".qtx");
    EXPECT_EQ(path.GetPath(), "/designs/board.qtx");
    path.SetExtension("dsn");
    EXPECT_EQ(path.GetPath(), "/designs/board.dsn");
    CFilePath bare("/x.y/name");
    bare.SetExtension("ses");
    EXPECT_EQ(bare.GetPath(), "/x.y/name.ses");
    EXPECT_FALSE(bare.EqualExtension(""));
    // An empty extension takes the dot away too; "name." would fail here.
    bare.SetExtension("");
    EXPECT_EQ(bare.GetPath(), "/x.y/name");
    EXPECT_TRUE(bare.EqualExtension(""));
}

TEST(FilePath, FolderAndNameAreSetApart) {
    CFilePath path("/a/b/c.txt");
    // The folder is given without its closing slash, so the setter has to add one.
    path.SetDirectory("/tmp");
    EXPECT_EQ(path.GetPath(), "/tmp/c.txt");
    path.SetFileName("d.log");
    EXPECT_EQ(path.GetPath(), "/tmp/d.log");
    EXPECT_EQ(path.GetShortPath(), "/tmp/d.log");
}

TEST(FilePath, ExistenceMeansARegularFile) {
    host::testing::TempDir temp;
    std::ofstream(temp.Path() / "f.txt") << "x";
    EXPECT_TRUE(CFilePath(temp.File("f.txt")).DoesFileExist());
    EXPECT_FALSE(CFilePath(temp.File("g.txt")).DoesFileExist());
    EXPECT_FALSE(CFilePath(temp.Path().c_str()).DoesFileExist());
    EXPECT_FALSE(CFilePath("").DoesFileExist());
}

}  // namespace
