// The plug-in as the host program loads it: hostrun imports the bundled
// example and prints its summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import_support.h"
#include "testing/run_program.h"

namespace vlmport::testing {
namespace {

std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }

TEST(ImportHostrunTest, StatsOfTheExampleBoard) {
    const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "stats", ExampleBoard().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line :
         {"kind: pcb", "nets: 2", "component_instances: 2", "free_pads: 1", "vias: 1", "boards: 1", "areas: 1"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// The example as the README shows it: written back by the plug-in, which
// needs a board with a routing area, and read again.
TEST(ImportHostrunTest, ExportOfTheExampleBoardCompletes) {
    host::testing::TempDir dir;
    const std::string out = (dir.Path() / "out.qtx").string();
    const std::vector<std::pair<std::string, std::string>> env{
        {"HOST_SETTINGS", (dir.Path() / "settings.ini").string()}};
    const host::testing::ProgramRun run =
        host::testing::RunProgram({Hostrun(), "export", "--plugin", "vlmport", ExampleBoard().string(), out}, env);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Completed"), std::string::npos) << run.out;
    const host::testing::ProgramRun again = host::testing::RunProgram({Hostrun(), "stats", out}, env);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    for (const char* line : {"nets: 2", "vias: 1", "boards: 1", "areas: 1"})
        EXPECT_NE(again.out.find(line), std::string::npos) << line << "\n" << again.out;
}

TEST(ImportHostrunTest, DumpOfASchematicConvertedOnTheWay) {
    host::testing::TempDir dir;
    ProgramFolder programs(dir.Path() / "programs", true);
    const std::string text = NativeHeader("sch") + "__design\n__references 0\n__nets 0\n__end\n";
    WriteTransfer(dir.Path() / "sheet.sch", text);
    const host::testing::ProgramRun run = host::testing::RunProgram(
        {Hostrun(), "dump", (dir.Path() / "sheet.sch").string()}, {{"HOST_PROGRAM_DIR", (dir.Path() / "programs").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("kind sch"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "sheet.qtx"));
}

// "U1b" of a one-gate part is an instance of its own; a later "U1a" of a
// two-gate part makes U1 with a gate b. A connection to "U1b" goes to the
// instance its reference made, not to U1's unplaced gate.
TEST(ImportHostrunTest, ConnectionFindsItsOwnReferenceWhateverFollows) {
    host::testing::TempDir dir;
    const std::string body =
        "__definition GATE\n0 0\n__pads 1\n0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "__pinnameindex 1\n__pinnames 1\n1 1 A\n"
        "__parts 3\n__part ONE-X\nGATE 1 1 4\n__part TWO-X\nGATE 1 1 4\n__part TWO-X\nGATE 1 2 4\n"
        "__design\n__references 2\n"
        "__reference U1b\nONE-X\n100000 100000 0 0 0 0\n100000 90000 0 1\n"
        "__reference U1a\nTWO-X\n300000 100000 0 0 0 0\n300000 90000 0 1\n"
        "__nets 1\n__net N1 2\n__con U1b 1\n__con U1a 1\n__end\n";
    WriteTransfer(dir.Path() / "sheet.qtx", NativeHeader("sch") + body);
    const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "dump", (dir.Path() / "sheet.qtx").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::size_t net = run.out.find("net \"N1\"");
    ASSERT_NE(net, std::string::npos) << run.out;
    const std::string nodes = run.out.substr(net, run.out.find("\nnet ", net + 1) - net);
    EXPECT_NE(nodes.find("CPadInstance at (100000,100000) layer - of \"U1b\" pin 1"), std::string::npos) << nodes;
    EXPECT_NE(nodes.find("CPadInstance at (300000,100000) layer - of \"U1a\" pin 1"), std::string::npos) << nodes;
}

// A NAND symbol of three pins, a resistor symbol of two, and their parts:
// 7400-DIP14 of two gates, RES-0805 of one.
const char* kGateAndResistorParts =
    "__definition NAND\n0 0\n__pads 3\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n0 50800 0 0 0 0 0 0 0 0 0 0 0 0\n101600 25400 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "__definition RES\n0 0\n__pads 2\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n50800 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "__pinnameindex 2\n__pinnames 3\n1 1 A\n2 2 B\n3 3 Y\n__pinnames 2\n1 1 1\n2 2 2\n"
    "__parts 3\n__part 7400-DIP14\nNAND 1 1 4\n__part 7400-DIP14\nNAND 1 2 4\n__part RES-0805\nRES 2 1 4\n";

// A schematic of these parts with one reference per (name, part line, x)
// of `references`; `line` gets the line number of the first reference
// named `lineOf`.
std::string ReferencesSchematic(const std::string& references, const std::string& lineOf, int& line) {
    std::string body;
    int count = 0;
    line = 0;
    std::istringstream fields(references);
    for (std::string name, part, x; fields >> name >> part >> x; ++count) {
        if (name == lineOf && line == 0) line = static_cast<int>(std::count(body.begin(), body.end(), '\n')) + 1;
        body += "__reference " + name + "\n" + part + "\n" + x + " 100000 0 0 0 0\n" + x + " 90000 0 1\n";
    }
    const std::string head =
        NativeHeader("sch") + kGateAndResistorParts + "__design\n__references " + std::to_string(count) + "\n";
    line += static_cast<int>(std::count(head.begin(), head.end(), '\n'));
    return head + body + "__nets 0\n__end\n";
}

// The instances of a dump with their parts, and their gates with their places.
std::vector<std::string> InstancesOf(const std::string& dump) {
    std::vector<std::string> instances;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("instance ", 0) == 0) instances.push_back(line.substr(0, line.find(" value ")));
        if (line.rfind("  symbolinstance ", 0) == 0) instances.push_back(line.substr(0, line.find(" rot ")));
    }
    return instances;
}

const std::vector<std::string> kResistorThenGate{
    "instance \"U2\" component \"RES\" package \"0805\"",
    "  symbolinstance \"U2\" symbol \"RES\" at (100000,100000)",
    "instance \"U2a\" component \"7400\" package \"DIP14\"",
    "  symbolinstance \"U2aa\" symbol \"NAND\" at (300000,100000)",
    "  symbolinstance \"U2ab\" symbol \"NAND\" at (0,0)"};

// A reference whose name reads as a gate of an instance of another part
// (U1b of RES-0805 after U1a of a 7400; U2a of a 7400 after U2 of RES-0805)
// once became that gate, changing its part without a word: the resistor
// was drawn as a NAND gate, or the gate was lost and the resistor moved.
// Each line keeps its own part and place, in a component of its own named
// by the whole reference, with a warning that names the file and line; the
// names the writer gives that component's gates (U2aa, U2ab) read back as
// its gates, and gates of the same part are still read as gates.
TEST(ImportHostrunTest, AReferenceReadAsAGateOfAnotherPartKeepsItsPart) {
    struct Case {
        const char* what;
        const char* references;  // per reference: its name, its part line, its x
        std::vector<std::string> instances;
        const char* warned;  // the reference warned about, or none
        const char* warning;
    };
    const Case cases[] = {
        {"a resistor after a gate",
         "U1a 7400-DIP14 100000 U1b RES-0805 300000",
         {"instance \"U1\" component \"7400\" package \"DIP14\"",
          "  symbolinstance \"U1a\" symbol \"NAND\" at (100000,100000)",
          "  symbolinstance \"U1b\" symbol \"NAND\" at (0,0)",
          "instance \"U1b\" component \"RES\" package \"0805\"",
          "  symbolinstance \"U1b\" symbol \"RES\" at (300000,100000)"},
         "U1b", "reads as a gate of a component of another part; it keeps its own part, in component U1b."},
        {"a gate after a resistor", "U2 RES-0805 100000 U2a 7400-DIP14 300000", kResistorThenGate,
         "U2a", "reads as a gate of a component of another part; it keeps its own part, in component U2a."},
        {"the gates written for that gate",
         "U2 RES-0805 100000 U2aa 7400-DIP14 300000 U2ab 7400-DIP14 500000",
         {"instance \"U2\" component \"RES\" package \"0805\"",
          "  symbolinstance \"U2\" symbol \"RES\" at (100000,100000)",
          "instance \"U2a\" component \"7400\" package \"DIP14\"",
          "  symbolinstance \"U2aa\" symbol \"NAND\" at (300000,100000)",
          "  symbolinstance \"U2ab\" symbol \"NAND\" at (500000,100000)"},
         "U2aa", "reads as a gate of a component of another part; it keeps its own part, in component U2a."},
        {"two gates of one part, the second line without the package",
         "U3a 7400-DIP14 100000 U3b 7400 300000",
         {"instance \"U3\" component \"7400\" package \"DIP14\"",
          "  symbolinstance \"U3a\" symbol \"NAND\" at (100000,100000)",
          "  symbolinstance \"U3b\" symbol \"NAND\" at (300000,100000)"},
         "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::testing::TempDir dir;
        int line = 0;
        const std::filesystem::path file = dir.Path() / "sheet.qtx";
        WriteTransfer(file, ReferencesSchematic(c.references, c.warned, line));
        const host::testing::ProgramRun run =
            host::testing::RunProgram({Hostrun(), "dump", file.string()}, {}, std::chrono::seconds(30));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(InstancesOf(run.out), c.instances) << run.out;
        if (c.warning) {
            const std::string warning = file.string() + ", line " + std::to_string(line) + ": " + c.warned + " " + c.warning;
            EXPECT_NE(run.err.find(warning), std::string::npos) << warning << "\n" << run.err;
        } else {
            EXPECT_EQ(run.err.find("reads as a gate"), std::string::npos) << run.err;
        }
    }
}

// Written back and read again, the resistor and the gate beside it stay as they were read.
TEST(ImportHostrunTest, AGateKeptBesideAnotherPartReadsBackTheSame) {
    host::testing::TempDir dir;
    int line = 0;
    WriteTransfer(dir.Path() / "sheet.qtx", ReferencesSchematic("U2 RES-0805 100000 U2a 7400-DIP14 300000", "", line));
    const std::vector<std::pair<std::string, std::string>> env{
        {"HOST_SETTINGS", (dir.Path() / "settings.ini").string()}};
    const host::testing::ProgramRun exported = host::testing::RunProgram(
        {Hostrun(), "export", "--plugin", "vlmport", (dir.Path() / "sheet.qtx").string(),
         (dir.Path() / "again.qtx").string()},
        env, std::chrono::seconds(30));
    ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
    const host::testing::ProgramRun run = host::testing::RunProgram(
        {Hostrun(), "dump", (dir.Path() / "again.qtx").string()}, env, std::chrono::seconds(30));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The writer names parts and symbols its own way; the packages tell the parts apart.
    auto withoutPartNames = [](std::vector<std::string> lines) {
        for (std::string& line : lines) line = std::regex_replace(line, std::regex("(component|symbol) \"[^\"]*\""), "$1");
        return lines;
    };
    EXPECT_EQ(withoutPartNames(InstancesOf(run.out)), withoutPartNames(kResistorThenGate)) << run.out;
}

}  // namespace
}  // namespace vlmport::testing
