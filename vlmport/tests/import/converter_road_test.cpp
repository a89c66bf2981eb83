// Inputs that a converter turns into transfer text, imported through
// hostrun: the converter's output never meets a file of the user's, files
// beside the input are read only where a converted library is documented
// to be, nothing of the user's is deleted, and the run's private folder goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "import_support.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace vlmport::testing {
namespace {

namespace fs = std::filesystem;

// A board of one free pad, as the fake kortconv "translates" it (a copy).
std::string OnePadBoard() {
    return NativeHeader("pcb") + "__design\n__references 0\n__freepads 1\n10 20 0 5 5 0 1 0\n__nets 0\n__end\n";
}

// A board of two free pads: the user's own transfer file.
std::string TwoPadBoard() {
    return NativeHeader("pcb") +
           "__design\n__references 0\n__freepads 2\n10 20 0 5 5 0 1 0\n90 20 0 5 5 0 1 0\n__nets 0\n__end\n";
}

class ConverterRoadTest : public ::testing::Test {
protected:
    ConverterRoadTest() {
        fs::create_directories(Temp());
        fs::create_directories(Empty());
    }

    // hostrun stats on the input, with the fake converters or none, and the
    // system's temporary folder inside the test's own.
    host::testing::ProgramRun Stats(const fs::path& input, bool withConverters) {
        const fs::path programs = withConverters ? m_dir.Path() / "programs" : Empty();
        return host::testing::RunProgram({std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "stats", input.string()},
                                         {{"HOST_PROGRAM_DIR", programs.string()},
                                          {"PATH", "/usr/bin:/bin"},
                                          {"TMPDIR", Temp().string()}});
    }

    fs::path Dir() const { return m_dir.Path() / "work"; }
    fs::path Temp() const { return m_dir.Path() / "tmp"; }
    fs::path Empty() const { return m_dir.Path() / "none"; }
    bool TempIsEmpty() const { return fs::is_empty(Temp()); }

private:
    host::testing::TempDir m_dir;
    ProgramFolder m_programs{m_dir.Path() / "programs", true};
};

// Without kortconv the user is told it could not be started; the user's
// own board.qtx is not taken for the translation, and stays.
TEST_F(ConverterRoadTest, WithoutKortconvTheUsersTransferFileIsNeitherReadNorDeleted) {
    for (const char* input : {"board.pcb", "sheet.sch"}) {
        SCOPED_TRACE(input);
        fs::create_directories(Dir());
        const fs::path path = Dir() / input;
        const fs::path users = fs::path(path).replace_extension(".qtx");
        WriteTransfer(path, "junk\n");
        WriteTransfer(users, TwoPadBoard());
        const std::string before = ReadFile(users);
        const host::testing::ProgramRun run = Stats(path, false);
        EXPECT_NE(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out.find("free_pads"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(path.string() + " cannot be read: its translator kortconv could not be started"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFile(users), before);
        EXPECT_TRUE(TempIsEmpty());
    }
}

// A file of the converted name beside the input is the user's: it is
// neither replaced nor deleted, and a link there is not followed.
TEST_F(ConverterRoadTest, FilesBesideTheInputAreLeftAlone) {
    struct Case {
        const char* what;
        const char* input;
        std::string inputText;
        const char* beside;
        bool besideIsLink;
        bool withConverters;
        const char* stat;  // a line of the summary, or none when nothing is imported
    };
    const Case cases[] = {
        {"a valid board beside the user's board.qtx", "board.pcb", OnePadBoard(), "board.qtx", false, true, "free_pads: 1"},
        {"board.qtx a link to another folder", "board.pcb", OnePadBoard(), "board.qtx", true, true, "free_pads: 1"},
        {"notes beside a library", "parts.pic", "junk", "parts.qfp", false, true, nullptr},
        {"notes beside a symbol library", "parts.sic", "junk", "parts.qsy", false, true, nullptr},
        {"notes beside an index", "parts.idx", "junk", "parts.qlx", false, true, nullptr},
        {"notes beside a library, no converter", "parts.pic", "junk", "parts.qfp", false, false, nullptr},
        {"notes beside a symbol library, no converter", "parts.sic", "junk", "parts.qsy", false, false, nullptr},
        {"notes beside an index, no converter", "parts.idx", "junk", "parts.qlx", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Dir());
        fs::create_directories(Dir() / "shared");
        const fs::path input = Dir() / c.input;
        WriteTransfer(input, c.inputText);
        const fs::path users = c.besideIsLink ? Dir() / "shared" / "design.qtx" : Dir() / c.beside;
        WriteTransfer(users, "my notes\n");
        if (c.besideIsLink) fs::create_symlink("shared/design.qtx", Dir() / c.beside);
        const std::string before = ReadFile(users);

        const host::testing::ProgramRun run = Stats(input, c.withConverters);
        if (c.stat) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.out.find(c.stat), std::string::npos) << run.out << run.err;
        } else {
            EXPECT_NE(run.exitCode, 0) << run.out;
        }
        EXPECT_EQ(ReadFile(users), before);
        if (c.besideIsLink) {
            EXPECT_TRUE(fs::is_symlink(Dir() / c.beside));
        }
        EXPECT_TRUE(TempIsEmpty());
    }
}

// The converted library that the README says is read: it is read, and kept.
TEST_F(ConverterRoadTest, ConvertedLibraryBesideTheInputIsReadAndKept) {
    fs::create_directories(Dir());
    WriteTransfer(Dir() / "parts.pic", "junk\n");
    WriteTransfer(Dir() / "parts.qfp", NativeHeader("pic") + "__end\n");
    const host::testing::ProgramRun run = Stats(Dir() / "parts.pic", false);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("kind: pcb"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(Dir() / "parts.qfp"));
    EXPECT_TRUE(TempIsEmpty());
}

// A connection to no pin is reported under the name of the file the user
// opened, not of the translation read for it.
TEST_F(ConverterRoadTest, ConnectionToNoPinNamesTheUsersFile) {
    fs::create_directories(Dir());
    const std::string head = NativeHeader("pcb") + "__design\n__references 0\n__nets 1\n__net N 2\n";
    const int line = static_cast<int>(std::count(head.begin(), head.end(), '\n')) + 1;
    WriteTransfer(Dir() / "board.pcb", head + "__con R9 1\n__con R9 2\n__end\n");
    const host::testing::ProgramRun run = Stats(Dir() / "board.pcb", true);
    EXPECT_NE(run.err.find((Dir() / "board.pcb").string() + ", line " + std::to_string(line) + ": R9 pin 1"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(".qtx"), std::string::npos) << run.err;
    EXPECT_TRUE(TempIsEmpty());
}

}  // namespace
}  // namespace vlmport::testing
