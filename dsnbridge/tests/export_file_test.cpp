// The export as a file: written beside the target and put in its place only
// when every write succeeded.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "fixture_board.h"
#include "testing/file_size_cap.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened reads
    // as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int FilesIn(const fs::path& folder) {
    // Counts the direct entries, subfolders included; a folder that does not exist makes the
    // iterator throw.
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

using host::testing::FileSizeCap;

TEST(DsnExportFileTest, AWriteErrorLeavesTheEarlierFileAndNothingBesideIt) {
    host::testing::TempDir folder;
    const fs::path target = folder.Path() / "board.dsn";
    std::ofstream(target, std::ios::binary) << "earlier";
    // The mode is set apart from the usual default so that the check after the successful export
    // can tell whether it was carried over to the new file.
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    CPcbDesign design;
    dsntest::BuildFixtureBoard(design);

    {
        // The cap is smaller than the full export, which the size check further down confirms, so
        // this run cannot write all its text. The block keeps the cap away from the second export.
        FileSizeCap cap(1024);
        ASSERT_TRUE(cap.Set());
        CExportSpecctra exporter(false);
        EXPECT_EQ(exporter.Export(CString(target.string()), &design), ConduixNone);
    }
    EXPECT_EQ(ReadBytes(target), "earlier");
    // The one entry is the target; a leftover partial file would make it two.
    EXPECT_EQ(FilesIn(folder.Path()), 1);

    CExportSpecctra exporter(false);
    ASSERT_EQ(exporter.Export(CString(target.string()), &design), ConduixCompleted);
    const std::string written = ReadBytes(target);
    EXPECT_GT(written.size(), 1024u);
    // With a start position of 0, rfind matches only at the very beginning.
    EXPECT_EQ(written.rfind("(Pcb ", 0), 0u);
    EXPECT_EQ(written.substr(written.size() - 3), ")\r\n");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "a private file stays private";
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

TEST(DsnExportFileTest, AMissingFolderEndsWithoutAFile) {
    host::testing::TempDir folder;
    CPcbDesign design;
    dsntest::BuildFixtureBoard(design);
    CExportSpecctra exporter(false);
    // The parent folder does not exist, and the count shows that the export does not create it.
    EXPECT_EQ(exporter.Export(CString((folder.Path() / "missing" / "board.dsn").string()), &design), ConduixNone);
    EXPECT_EQ(FilesIn(folder.Path()), 0);
}

}  // namespace
