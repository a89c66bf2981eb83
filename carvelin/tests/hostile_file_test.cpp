// Damaged and hostile files: each is refused with a clear error and leaves
// the design exactly as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "board_fixture.h"
#include "conduix/result.h"
#include "design/design.h"
#include "design/dump.h"
#include "import_bmaker.h"
#include "import_support.h"
#include "runtime/journal.h"
#include "runtime/script.h"

namespace carvelin::testing {
namespace {

class HostileFileTest : public CarvelinTest {
protected:
    // Imports into a fresh PCB; the dump of the design afterwards.
    std::pair<int, std::string> Import(const std::string& bytes) {
        ImportOutcome outcome = ImportBytes(bytes);
        return {outcome.result, host::DumpDesign(*outcome.design)};
    }
    std::string EmptyDump() { return host::DumpDesign(CPcbDesign()); }
};

TEST_F(HostileFileTest, FileCutAnywhereIsRefusedAndLeavesNothingBehind) {
    const std::string whole = TwoResistorBoard().Build();
    const std::string empty = EmptyDump();
    // The net block is optional: a PCB that ends right before it is whole.
    const std::size_t netBlock = whole.size() - (2 + 10 + 2 * 24 + 3 * 5);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        if (length == netBlock) continue;
        const auto [result, dump] = Import(whole.substr(0, length));
        ASSERT_EQ(result, ConduixNone) << "cut at " << length;
        ASSERT_EQ(dump, empty) << "cut at " << length;
    }
    EXPECT_EQ(Import(whole.substr(0, netBlock)).first, ConduixCompleted);
    EXPECT_EQ(Import(whole).first, ConduixCompleted);
}

TEST_F(HostileFileTest, CountsBeyondTheFileAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* what;
        BmFile file;
    };
    std::vector<Case> cases;
    {
        BmFile f;
        f.nets = {{.name = "BIG", .nodes = {{1, 1}}, .nodeCountOverride = 65535}};
        cases.push_back({"net node count", f});
    }
    {
        BmFile f;
        f.netCountOverride = 32767;
        cases.push_back({"net count", f});
    }
    {
        BmFile f;
        f.definitionByte = 127;
        cases.push_back({"definition count", f});
    }
    {
        BmFile f;
        DefSpec def;
        def.pads = {{}};
        def.sizeOverride = 60000;
        f.defs = {def};
        cases.push_back({"definition size", f});
    }
    {
        BmFile f;
        DefSpec def;
        def.tracks = {{{{{0, 0, 1, 0}, {1, 1, 1, 0}}}}};
        def.pads = {{}, {}};
        // Room for the counts but not for the track that the record holds:
        // the pads would lie behind the reader's position.
        def.sizeOverride = 8 + 7 + 16;
        f.defs = {def};
        cases.push_back({"backward seek to the pads", f});
    }
    for (Case& c : cases) {
        host::Journal::Clear();
        const auto [result, dump] = Import(c.file.Build());
        EXPECT_EQ(result, ConduixNone) << c.what;
        EXPECT_EQ(dump, EmptyDump()) << c.what;
        const auto errors = host::Journal::OfKind(host::JournalKind::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].text.find("cannot be read"), std::string::npos) << errors[0].text;
    }
}

TEST_F(HostileFileTest, TrackCountWithoutItsNodesIsRefused) {
    std::string bytes = TwoResistorBoard().Build();
    bytes[4] = '\xFF';
    bytes[5] = '\x1F';  // 8191 tracks
    const auto [result, dump] = Import(bytes);
    EXPECT_EQ(result, ConduixNone);
    EXPECT_EQ(dump, EmptyDump());
}

TEST_F(HostileFileTest, CancelDuringTheBuildLeavesTheDesignAsItWas) {
    for (int check : {1, 5, 12, 20}) {
        host::Script::CancelAtCheck(check);
        const auto [result, dump] = Import(TwoResistorBoard().Build());
        EXPECT_EQ(result, ConduixNone) << check;
        EXPECT_EQ(dump, EmptyDump()) << check;
        host::Script::Reset();
    }
}

// Run with --gtest_also_run_disabled_tests to write the fuzz target's seeds.
TEST_F(HostileFileTest, DISABLED_WriteSeedCorpus) {
    BmFile schematic = TwoResistorBoard();
    schematic.withNetBlock = false;
    const std::pair<const char*, std::string> seeds[] = {
        {"two-resistors.pcb", TwoResistorBoard().Build()},
        {"header-only.pcb", BmFile().Build()},
        {"drawing.sch", schematic.Build()},
    };
    for (const auto& [name, bytes] : seeds)
        std::ofstream(std::string(CARVELIN_FUZZ_CORPUS) + "/" + name, std::ios::binary) << bytes;
}

}  // namespace
}  // namespace carvelin::testing
