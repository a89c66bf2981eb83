// The plug-in driven through hostrun, as a user runs it, on the bundled
// example board: a netlist written and read back, a placement file read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "linkroll_support.h"
#include "testing/access_list.h"
#include "testing/not_a_file.h"
#include "testing/run_program.h"

namespace linkroll::testing {
namespace {

using host::testing::ProgramRun;
using host::testing::RunProgram;

std::string ExampleBoard() { return LINKROLL_EXAMPLE_BOARD; }

class HostrunTest : public LinkrollTest {
protected:
    ProgramRun Hostrun(std::vector<std::string> args, host::testing::RunLimits limits = {}) {
        args.insert(args.begin(), std::string(SUITE_TEST_BIN_DIR) + "/hostrun");
        // A fifo that were waited on would hold the run: it fails instead.
        limits.timeoutSeconds = 30;
        return RunProgram(args,
                          {{"HOST_SETTINGS", (Dir() / "settings.ini").string()},
                           {"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}},
                          limits);
    }

    static std::string CannotWrite(const std::string& out, const std::string& reason) {
        return "error 8033: " + out + " cannot be written: " + reason + "\n";
    }
};

// A netlist that cannot be written says which file and why, where a bare
// None was all the run said, and what stands at the target stays.
TEST_F(HostrunTest, ANetlistTargetThatIsNoRegularFileIsRefusedWithItsReason) {
    for (const host::testing::NotAFileCase& c : host::testing::NotAFileCases()) {
        const std::filesystem::path out = Dir() / (std::string(c.label) + ".net");
        if (!host::testing::MakeNotAFile(out, c.kind)) continue;  // a device node needs the privilege
        const auto before = std::filesystem::symlink_status(out).type();
        const ProgramRun run = Hostrun({"export", "--plugin", "linkroll", ExampleBoard(), out.string()});
        ASSERT_FALSE(run.timedOut) << c.label;
        EXPECT_EQ(run.exitCode, 2) << c.label;
        EXPECT_EQ(run.out, "None\n") << c.label;
        EXPECT_NE(run.err.find(CannotWrite(out.string(), c.reason)), std::string::npos) << c.label << ": " << run.err;
        EXPECT_EQ(std::filesystem::symlink_status(out).type(), before) << c.label;
    }
}

// Cut short by the file-size limit (as by a full disk), the netlist leaves
// the earlier one byte for byte and says why.
TEST_F(HostrunTest, ANetlistCutShortKeepsTheEarlierOne) {
    const std::string earlier(3000, 'e');
    WriteText(Dir() / "out.net", earlier);
    host::testing::RunLimits limits;
    limits.fileSizeBytes = 64;  // the example's netlist takes about twice that
    const ProgramRun run = Hostrun({"export", "--plugin", "linkroll", ExampleBoard(), File("out.net").str()}, limits);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "None\n");
    EXPECT_NE(run.err.find(CannotWrite(File("out.net").str(), "File too large")), std::string::npos) << run.err;
    EXPECT_EQ(host::testing::FileBytes(Dir() / "out.net"), earlier);
}

// An exported netlist replaced a file shared through its access list and
// with a second name by a new file: the named user lost it, the group
// gained it, a tag was gone and the other name kept the old netlist. The
// file is the same one afterwards, with what was put on it.
TEST_F(HostrunTest, ANetlistWrittenOverAFileKeepsItsAccessListAttributesAndOtherNames) {
    const std::filesystem::path out = Dir() / "out.net";
    const std::filesystem::path copy = Dir() / "copy.net";
    WriteText(out, "earlier netlist");
    ASSERT_EQ(chmod(out.c_str(), 0600), 0);
    const std::string list = "user::rw-,user:65534:rw-,group::---,mask::rw-,other::---";
    if (!host::testing::SetAccessList(out, list)) GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    if (setxattr(out.c_str(), "user.checked", "yes", 3, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    std::filesystem::create_hard_link(out, copy);
    struct stat before {};
    ASSERT_EQ(stat(out.c_str(), &before), 0);

    const ProgramRun run = Hostrun({"export", "--plugin", "linkroll", ExampleBoard(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    const std::string netlist = ReadText(out);
    EXPECT_NE(netlist.find("/R1[RES]"), std::string::npos) << netlist;
    EXPECT_EQ(ReadText(copy), netlist);
    struct stat after {};
    ASSERT_EQ(stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(host::testing::AccessListOf(out), list);
    char tag[8] = {};
    EXPECT_EQ(getxattr(out.c_str(), "user.checked", tag, sizeof tag), 3);
    EXPECT_STREQ(tag, "yes");
}

// Cut short by the file-size limit, a netlist of two names leaves the
// earlier text under both.
TEST_F(HostrunTest, ANetlistOfTwoNamesCutShortKeepsTheEarlierOneUnderBoth) {
    const std::string earlier(3000, 'e');
    WriteText(Dir() / "out.net", earlier);
    std::filesystem::create_hard_link(Dir() / "out.net", Dir() / "copy.net");
    host::testing::RunLimits limits;
    limits.fileSizeBytes = 64;
    const ProgramRun run = Hostrun({"export", "--plugin", "linkroll", ExampleBoard(), File("out.net").str()}, limits);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(CannotWrite(File("out.net").str(), "File too large")), std::string::npos) << run.err;
    EXPECT_EQ(host::testing::FileBytes(Dir() / "out.net"), earlier);
    EXPECT_EQ(host::testing::FileBytes(Dir() / "copy.net"), earlier);
}

TEST_F(HostrunTest, TheExampleBoardsNetlistReadsBackIntoItWithoutChange) {
    const ProgramRun exported = Hostrun({"export", "--plugin", "linkroll", ExampleBoard(), File("out.net").str()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "Completed\n");
    const std::string text = ReadText(Dir() / "out.net");
    EXPECT_NE(text.find("\r\n/R1[RES]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n/R2[RES]\r\n1[1=GND]\r\n2[2=VCC]\r\n_DESTPACK:RES400\r\n#\r\n"), std::string::npos) << text;

    const ProgramRun before = Hostrun({"dump", ExampleBoard()});
    const ProgramRun after = Hostrun({"dump", File("out.net").str(), "--plugin", "linkroll", "--into", ExampleBoard()});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // The parts and their connections stay as they were; the design's source
    // changes and each part gains its package as an attribute.
    auto comparable = [](const std::string& dump) {
        std::istringstream in(dump);
        std::string line, kept;
        while (std::getline(in, line))
            if (line.rfind("name ", 0) != 0 && line.find("attribute \"_DESTPACK\"=\"RES400\"") == std::string::npos)
                kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(comparable(after.out), comparable(before.out));
    EXPECT_NE(after.out.find("source 12008"), std::string::npos);
    EXPECT_EQ(after.err.find("Error"), std::string::npos) << after.err;
}

TEST_F(HostrunTest, APlacementFileMovesTurnsAndMirrorsTheBoardsParts) {
    WriteText(Dir() / "place.csv", "Ref,Comp,PosX,PosY,Rot,Side\nR1,RES,1500,500,90,bottom\n\"R2\",RES,2000,\"750\",,\n");
    const ProgramRun run = Hostrun({"dump", File("place.csv").str(), "--plugin", "linkroll", "--into", ExampleBoard()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("symbolinstance \"R1\" symbol \"RES400\" at (381000,127000) rot 90000 mirror 1 placed 1"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("symbolinstance \"R2\" symbol \"RES400\" at (508000,190500) rot 0 mirror 0 placed 1"),
              std::string::npos)
        << run.out;
}

TEST_F(HostrunTest, APlacementFileWithoutAReferenceColumnIsRefused) {
    WriteText(Dir() / "bad.csv", "Comp,X,Y\nRES,1,2\n");
    const ProgramRun run = Hostrun({"import", File("bad.csv").str(), "--plugin", "linkroll", "--into", ExampleBoard()});
    EXPECT_EQ(run.exitCode, 3) << run.err;
}

}  // namespace
}  // namespace linkroll::testing
