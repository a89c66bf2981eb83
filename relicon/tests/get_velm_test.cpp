// The export as kortconv calls it: the transfer file beside the input,
// scrambled; the error log; the registry switches read from the host's
// settings file; and nothing else of the library visible.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "relicon.h"
#include "relicon_test_support.h"
#include "testing/run_program.h"
#include "utility/settings.h"

namespace relicon::testing {
namespace {

class GetVelmTest : public ReliconTest {};

TEST_F(GetVelmTest, BoardPcbBecomesBoardQtxBesideIt) {
    const std::string input = WriteDos(SmallBoard(), "BOARD.PCB");
    getVELM(input.c_str());
    const auto output = Dir() / "BOARD.qtx";
    ASSERT_TRUE(std::filesystem::exists(output));
    const std::string stored = ReadBytes(output);
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(stored[0], '.');  // scrambled from the first byte on
    EXPECT_EQ(Unscramble(stored), TransferTextOf(SmallBoard(), input));
    EXPECT_EQ(Unscramble(stored).rfind(".pcb\r\n__version 4\r\n", 0), 0u);
    EXPECT_EQ(ErrorLog(), "");
    EXPECT_FALSE(std::filesystem::exists(Dir() / "BOARD.qtx.new"));
}

// Pieces of 511 bytes change nothing in the stream: the key and counter run on.
TEST_F(GetVelmTest, LongFileIsOneScrambledStream) {
    DosPlan plan = SmallBoard();
    for (int i = 0; i < 40; ++i) plan.texts.push_back({.x = i, .y = i, .string = std::string(100, 'a' + i % 26)});
    const std::string input = WriteDos(plan, "long.pcb");
    getVELM(input.c_str());
    const std::string text = Unscramble(ReadBytes(Dir() / "long.qtx"));
    EXPECT_GT(text.size(), 4000u);
    EXPECT_EQ(text, TransferTextOf(plan, input));
}

TEST_F(GetVelmTest, VersionZeroAfterVersionOneInOneProcessIsReadPlain) {
    DosPlan enciphered = SmallBoard();
    DosPlan plain = SmallBoard();
    plain.magic = {'K', 'v', '.', '4'};
    plain.texts[0].string = "PLAIN";
    const std::string first = WriteDos(enciphered, "one.pcb");
    const std::string second = WriteDos(plain, "zero.pcb");
    getVELM(first.c_str());
    getVELM(second.c_str());
    EXPECT_EQ(Unscramble(ReadBytes(Dir() / "zero.qtx")), TransferTextOf(plain, second));
    EXPECT_EQ(Unscramble(ReadBytes(Dir() / "one.qtx")), TransferTextOf(enciphered, first));
}

TEST_F(GetVelmTest, ErrorGoesToTheLogAndLeavesNoTransferFile) {
    std::filesystem::create_directory(Dir() / "in");
    DosPlan plan = SmallBoard();
    plan.magic = {'K', 'v', '.', '9'};
    const std::string input = WriteDos(plan, "in/bad.pcb");
    // A file of the transfer file's name may be the user's own: a failed
    // translation leaves it as it is.
    WriteFileBytes((Dir() / "in/bad.qtx").string(), std::vector<std::uint8_t>{'o', 'l', 'd'});
    getVELM(input.c_str());
    EXPECT_EQ(ReadBytes(Dir() / "in/bad.qtx"), "old");
    EXPECT_EQ(ErrorLog(), "VELM FILE ERROR\r\n\r\nERROR: 1040\r\n\r\n");
}

TEST_F(GetVelmTest, MissingInputIsError1030) {
    getVELM((Dir() / "nothing.pcb").c_str());
    EXPECT_EQ(ErrorLog(), "VELM FILE ERROR\r\n\r\nERROR: 1030\r\n\r\n");
    getVELM(nullptr);
    EXPECT_EQ(ErrorLog(), "VELM FILE ERROR\r\n\r\nERROR: 1030\r\n\r\n");
}

TEST_F(GetVelmTest, SuccessLeavesAnOldLogAlone) {
    WriteFileBytes((Dir() / "dbg.txt").string(), std::vector<std::uint8_t>{'k', 'e', 'p', 't'});
    getVELM(WriteDos(SmallBoard()).c_str());
    EXPECT_EQ(ErrorLog(), "kept");
}

TEST_F(GetVelmTest, TransferFileThatCannotBeWrittenIsError1020) {
    const std::string input = WriteDos(SmallBoard(), "BOARD.PCB");
    // A folder in the transfer file's place: neither removed nor replaced.
    std::filesystem::create_directory(Dir() / "BOARD.qtx");
    std::filesystem::create_directory(Dir() / "BOARD.qtx" / "keep");
    getVELM(input.c_str());
    EXPECT_EQ(ErrorLog(), "VELM FILE ERROR\r\n\r\nERROR: 1020\r\n\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(Dir() / "BOARD.qtx" / "keep"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "BOARD.qtx.new"));
}

// The transfer file once went to PATH.new renamed over PATH: a link became a
// plain file and a fifo was replaced.
TEST_F(GetVelmTest, LinkedTransferFileIsFollowedAndAFifoRefused) {
    const std::string input = WriteDos(SmallBoard(), "BOARD.PCB");
    std::filesystem::create_directory(Dir() / "real");
    std::filesystem::create_symlink(Dir() / "real" / "kept.qtx", Dir() / "BOARD.qtx");
    getVELM(input.c_str());
    EXPECT_TRUE(std::filesystem::is_symlink(Dir() / "BOARD.qtx"));
    EXPECT_EQ(Unscramble(ReadBytes(Dir() / "real" / "kept.qtx")), TransferTextOf(SmallBoard(), input));
    EXPECT_EQ(ErrorLog(), "");

    const std::string piped = WriteDos(SmallBoard(), "PIPED.PCB");
    ASSERT_EQ(mkfifo((Dir() / "PIPED.qtx").c_str(), 0600), 0);
    getVELM(piped.c_str());
    EXPECT_EQ(ErrorLog(), "VELM FILE ERROR\r\n\r\nERROR: 1020\r\n\r\n");
    EXPECT_EQ(std::filesystem::status(Dir() / "PIPED.qtx").type(), std::filesystem::file_type::fifo);
}

// A file named like its own transfer file is read before it is replaced.
TEST_F(GetVelmTest, InputNamedLikeItsTransferFileIsTranslatedInPlace) {
    const std::string input = WriteDos(SmallBoard(), "odd.qtx");
    getVELM(input.c_str());
    EXPECT_EQ(Unscramble(ReadBytes(input)), TransferTextOf(SmallBoard(), input));
}

TEST_F(GetVelmTest, InputWithoutExtensionGetsQtxAppended) {
    const std::string input = WriteDos(SmallBoard(), "noext");
    getVELM(input.c_str());
    EXPECT_TRUE(std::filesystem::exists(Dir() / "noext.qtx"));
}

std::string PositionLine(const std::string& text) {
    const std::string marker = "__values 0\r\n";
    const std::size_t from = text.find(marker) + marker.size();
    return text.substr(from, text.find("\r\n", from) - from);
}

struct SwitchCase {
    const char* flip;  // null: not stored
    const char* mirror;
    const char* position;
};

// The host stores the switches through its settings store; relicon reads the
// same file without it. Only a value that is a 32-bit number counts.
TEST_F(GetVelmTest, SkipSwitchesFromTheHostSettings) {
    const SwitchCase cases[] = {
        {nullptr, nullptr, "3000 4000 0 90 1 1"},
        {"1", nullptr, "3000 4000 0 270 1 0"},
        {nullptr, "7", "3000 4000 0 90 0 1"},
        {"-1", "1", "3000 4000 0 270 0 0"},
        {"0", "0", "3000 4000 0 90 1 1"},
        {"yes", "", "3000 4000 0 90 1 1"},
        {"4294967296", "1.5", "3000 4000 0 90 1 1"},
    };
    DosPlan plan = SmallBoard();
    plan.refs[0].flipped = true;
    const std::string input = WriteDos(plan);
    CAppRegistry open("Open");
    for (const SwitchCase& c : cases) {
        open.DeleteValue("velmSkipFlip");
        open.DeleteValue("velmSkipMirror");
        if (c.flip) {
            ASSERT_TRUE(open.SetValue("velmSkipFlip", c.flip));
        }
        if (c.mirror) {
            ASSERT_TRUE(open.SetValue("VELMSKIPMIRROR", c.mirror));
        }
        getVELM(input.c_str());
        EXPECT_EQ(PositionLine(Unscramble(ReadBytes(Dir() / "BOARD.qtx"))), c.position)
            << (c.flip ? c.flip : "-") << " " << (c.mirror ? c.mirror : "-");
    }
}

TEST_F(GetVelmTest, SwitchesOfAnotherSectionDoNotCount) {
    DosPlan plan = SmallBoard();
    plan.refs[0].flipped = true;
    CAppRegistry("Other").SetValue("velmSkipFlip", 1L);
    getVELM(WriteDos(plan).c_str());
    EXPECT_EQ(PositionLine(Unscramble(ReadBytes(Dir() / "BOARD.qtx"))), "3000 4000 0 90 1 1");
}

std::string Library() { return std::string(SUITE_TEST_PLUGIN_DIR) + "/librelicon.so"; }

// kortconv binds getVELM by its name with the argument type; nothing of the
// library's inside, nor of the code it shares with libhost, is visible.
TEST(GetVelmExportTest, GetVelmIsFoundByItsTypedName) {
    void* library = ::dlopen(Library().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_NE(::dlsym(library, "_Z7getVELMPKc"), nullptr);
    EXPECT_EQ(::dlsym(library, "getVELM"), nullptr);
    EXPECT_EQ(::dlsym(library, "_ZN4host16ReadSettingsFileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"),
              nullptr);
    EXPECT_EQ(::dlsym(library, "_ZN7relicon15TTransferWriter11WriteHeaderEv"), nullptr);
    ::dlclose(library);
}

std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t from = 0; from <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', from), folders.size());
        const auto candidate = std::filesystem::path(folders.substr(from, end - from)) / program;
        if (end > from && std::filesystem::exists(candidate)) return candidate.string();
        from = end + 1;
    }
    return {};
}

TEST(GetVelmExportTest, NoOtherCxxSymbolIsExported) {
    const std::string nm = FindOnPath("nm");
    if (nm.empty()) GTEST_SKIP() << "nm is not installed";
    const host::testing::ProgramRun run = host::testing::RunProgram({nm, "-D", "--defined-only", Library()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> cxx;
    std::size_t from = 0;
    for (std::size_t end; (end = run.out.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = run.out.substr(from, end - from);
        const std::string name = line.substr(line.find_last_of(' ') + 1);
        if (name.rfind("_Z", 0) == 0) cxx.insert(name);
    }
    EXPECT_EQ(cxx, (std::set<std::string>{"_Z7getVELMPKc"}));
}

}  // namespace
}  // namespace relicon::testing
