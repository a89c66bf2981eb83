// Interoperability: every complete fixture file loads in pcb-rnd's DSN
// reader, and pcb-rnd's board statistics count the components, nets and
// pins that were written. pcb-rnd reads the top form only as "pcb" in lower
// case, so that keyword alone is changed before the file is handed over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "fixture_board.h"
#include "fixture_parts.h"
#include "testing/design_builder.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (!folder.empty() && std::filesystem::exists(candidate)) return candidate.string();
    }
    return {};
}

// The number after "key=" in the first block that follows `block`, or -1.
int StatValue(const std::string& stats, const std::string& block, const std::string& key) {
    std::size_t at = stats.find(block);
    if (at == std::string::npos) return -1;
    at = stats.find(key + "=", at);
    if (at == std::string::npos) return -1;
    return std::atoi(stats.c_str() + at + key.size() + 1);
}

// Exports the design for the router type, loads the file in pcb-rnd and
// compares its statistics with the counts.
void ExpectPcbRndCounts(CDesign& design, ESpecctraRouterType type, int components, int nets, int terminals) {
    const std::string pcbRnd = FindOnPath("pcb-rnd");
    if (pcbRnd.empty()) GTEST_SKIP() << "pcb-rnd is not installed";
    CExportSpecctra exporter(false);
    exporter.SetRouterType(type);
    std::string text = dsntest::ExportToText(exporter, &design);
    ASSERT_EQ(text.rfind("(Pcb ", 0), 0u);
    text.replace(0, 4, "(pcb");

    host::testing::TempDir folder;
    const std::string input = (folder.Path() / "board.dsn").string();
    const std::string output = (folder.Path() / "board.stat.lht").string();
    std::ofstream(input, std::ios::binary) << text;
    host::testing::ProgramRun run = host::testing::RunProgram({pcbRnd, "-x", "stat", "--outfile", output, input});
    ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << text;
    std::ifstream in(output);
    ASSERT_TRUE(in) << "no statistics written: " << run.err << "\n" << text;
    std::stringstream stats;
    stats << in.rdbuf();
    EXPECT_EQ(StatValue(stats.str(), "ha:subcircuits", "total"), components);
    EXPECT_EQ(StatValue(stats.str(), "ha:input", "nets"), nets);
    EXPECT_EQ(StatValue(stats.str(), "ha:input", "terminals"), terminals);
}

struct InteropCase {
    const char* name;
    void (*build)(CPcbDesign&);
    ESpecctraRouterType type;
    int components;
    int nets;
    int terminals;
};

class DsnPcbRndTest : public ::testing::TestWithParam<InteropCase> {};

TEST_P(DsnPcbRndTest, LoadsWithTheCountsWritten) {
    const InteropCase& c = GetParam();
    CPcbDesign design;
    c.build(design);
    ExpectPcbRndCounts(design, c.type, c.components, c.nets, c.terminals);
}

// References with quotes, and references that escape to another part's
// name: every part and every pin still reaches the router.
TEST(DsnPcbRndReferencesTest, OddReferencesLoadWithEveryPin) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    b.RowSymbol("S", 2, 100000);
    b.Part("P", "S");
    CNet* net = b.Design().AddNet("N");
    int x = 0;
    for (const char* name : {"R\"1", "\"R2", "R-1", "R#0551"}) {
        CComponentInstance* component = b.Place(name, "P", CPoint(x += 500000, 0));
        net->AddNode(component->GetSymbolInstance(0)->FindPad(1));
    }
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeAutoRouter}) {
        SCOPED_TRACE(type);
        ExpectPcbRndCounts(b.Design(), type, 4, 1, 4);
    }
}

// Pads of a style without a name: their pins name padstacks that are written.
TEST(DsnPcbRndReferencesTest, PadsOfAnUnnamedStyleLoad) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    b.m_pPadStyle = b.Design().AddPadStyle("", PadRound, 15240, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    b.RowSymbol("S", 2, 100000);
    b.m_pPadStyle = b.Design().AddPadStyle("", PadSquare, 15240, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
    b.RowSymbol("T", 2, 100000, b.Design().FindLayer(3, SideTop, UsageCopper, nullptr));
    b.Part("P", "S");
    b.Part("Q", "T");
    b.Place("U1", "P", CPoint());
    b.Place("U2", "Q", CPoint(500000, 0));
    b.Net("N", {{"U1", 1}, {"U2", 2}});
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeQuillpath, RouterTypeAutoRouter}) {
        SCOPED_TRACE(type);
        ExpectPcbRndCounts(b.Design(), type, 2, 1, 2);
    }
}

// The parts board places six parts, three free pads and a protected via
// (ten components); its nets list 3 + 3 + 3 + 2 pins. The structure board
// has nets but no parts.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DsnPcbRndTest,
    ::testing::Values(InteropCase{"PartsSpecctra", dsntest::BuildPartsBoard, RouterTypeSpecctra, 10, 5, 11},
                      InteropCase{"PartsQuillpath", dsntest::BuildPartsBoard, RouterTypeQuillpath, 10, 5, 11},
                      InteropCase{"PartsAutoRouter", dsntest::BuildPartsBoard, RouterTypeAutoRouter, 10, 5, 11},
                      InteropCase{"BoardSpecctra", dsntest::BuildFixtureBoard, RouterTypeSpecctra, 0, 3, 0},
                      InteropCase{"BoardQuillpath", dsntest::BuildFixtureBoard, RouterTypeQuillpath, 0, 3, 0},
                      InteropCase{"BoardAutoRouter", dsntest::BuildFixtureBoard, RouterTypeAutoRouter, 0, 3, 0}),
    [](const ::testing::TestParamInfo<InteropCase>& info) { return std::string(info.param.name); });

}  // namespace
