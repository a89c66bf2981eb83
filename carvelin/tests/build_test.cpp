// The builder: a small board, schematic and option cases imported and
// checked item by item.
#include <gtest/gtest.h>

#include <map>

#include "board_fixture.h"
#include "bm_tables.h"
#include "conduix/result.h"
#include "design/design.h"
#include "design/dump.h"
#include "testing/design_stats.h"
#include "import_support.h"
#include "runtime/plugin.h"
#include "testing/run_program.h"

namespace carvelin::testing {
namespace {

// FirstNet sets the position and NextNet moves it on until it returns null. The pointers are the
// design's own nets, so the design has to outlive the list.
std::vector<CNet*> Nets(const CDesign& design) {
    std::vector<CNet*> nets;
    POSITION pos;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) nets.push_back(net);
    return nets;
}

class BuildTest : public CarvelinTest {};

// Expected values go through ThouToDsu, which keeps the rounding to whole thou apart from the size
// of a design unit. The negative cases guard the symmetry: adding a half and taking the floor
// would turn -12.5 into -12 instead of -13.
TEST_F(BuildTest, UnitsAreWholeThouWithHalvesAwayFromZero) {
    EXPECT_EQ(BmToDsu(480), CDesign::ThouToDsu(1000));
    EXPECT_EQ(BmToDsu(1), CDesign::ThouToDsu(2));  // 2.083 thou
    EXPECT_EQ(BmToDsu(-1), -CDesign::ThouToDsu(2));
    EXPECT_EQ(BmToDsu(12), CDesign::ThouToDsu(25));  // exactly 25
    EXPECT_EQ(BmToDsu(3), CDesign::ThouToDsu(6));    // 6.25
    EXPECT_EQ(BmToDsu(0), 0);
    EXPECT_EQ(BmToDsu(7), CDesign::ThouToDsu(15));    // 14.583 rounds up
    EXPECT_EQ(BmToDsu(6), CDesign::ThouToDsu(13));    // exactly 12.5: half away from zero
    EXPECT_EQ(BmToDsu(-6), -CDesign::ThouToDsu(13));
    EXPECT_EQ(BmToDsu(-7), -CDesign::ThouToDsu(15));
}

TEST_F(BuildTest, BoardBecomesPartsNetsTracksAndCopper) {
    ImportOutcome outcome = ImportBytes(TwoResistorBoard().Build());
    ASSERT_TRUE(outcome.valid);
    // Stops the test here, since the checks below read a design that a failed import would not
    // have filled.
    ASSERT_EQ(outcome.result, ConduixCompleted);
    CDesign& design = *outcome.design;
    EXPECT_EQ(design.m_ImportMarker, kDesignImportMarker);
    EXPECT_EQ(design.GetDesignSource(), 6431);

    auto stats = host::testing::StatsMap(design);
    EXPECT_EQ(stats["component_instances"], "2");
    // Both resistors share the RES400 definition, so two instances need just one component.
    EXPECT_EQ(stats["components"], "1");
    EXPECT_EQ(stats["free_pads"], "1");
    EXPECT_EQ(stats["texts"], "1") << "the text beyond 16 inch is dropped";
    EXPECT_EQ(stats["copper"], "1") << "the track touching nothing";

    CComponentInstance* r1 = design.FindComponentInstance("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetComponent()->GetPackage(), "DSC");
    ASSERT_NE(r1->FindAttribute("Value"), nullptr);
    EXPECT_EQ(r1->FindAttribute("Value")->GetValue(), "10k");
    EXPECT_EQ(r1->GetSymbolInstance(0)->GetPosition(), CPoint(BmToDsu(1000), BmToDsu(1000)));
    // Placement 1 is a quarter turn, and the angle is counted in thousandths of a degree.
    EXPECT_EQ(design.FindComponentInstance("R2")->GetSymbolInstance(0)->GetRotation().ThouDegrees(), 90000);

    CNet* n1 = design.FindNet("N1");
    CNet* gnd = design.FindNet("GND");
    ASSERT_NE(n1, nullptr);
    ASSERT_NE(gnd, nullptr);
    // The bottom track runs from R1's first pad, in GND, to its second, in N1. Merging them would
    // short the two nets.
    EXPECT_EQ(gnd->CountNodes(), 1) << "the bottom track between two nets does not merge them";
    // That track stays copper while the tracks are read; the open-copper pass
    // then gives it to the first net whose pad lies on it, between junctions.
    ASSERT_EQ(n1->CountNodes(), 4);
    ASSERT_EQ(n1->CountConnections(), 2);
    POSITION pos;
    // The connections are read in order: the first is the top track between the resistors, the
    // second the bottom track added later.
    CTrack* track = n1->FirstConnection(pos)->GetTrack();
    CTrack* joined = n1->NextConnection(pos)->GetTrack();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetLayer(), design.FindLayer("Bottom Electrical"));
    EXPECT_NE(dynamic_cast<CJunction*>(joined->GetConnection()->GetStartNode()->GetItem()), nullptr);
    ASSERT_NE(track, nullptr);
    // The middle node at x = 1500 lies on the straight line between the ends and is kept, so three
    // nodes give two segments.
    EXPECT_EQ(track->GetSegmentCount(), 2);
    EXPECT_EQ(track->GetStart(), CPoint(BmToDsu(1192), BmToDsu(1000)));
    // Width code 2 reads size byte 12, which stands for 25 units; 25 / 480 inch is 52.08 thou and
    // rounds to 52.
    EXPECT_EQ(track->GetWidth(), BmToDsu(2 * (10 + 2) + 1));
    ASSERT_NE(track->GetLayer(), nullptr);
    EXPECT_EQ(track->GetLayer()->GetName(), "Top Electrical");
    ASSERT_NE(n1->GetNetClass(), nullptr);
    // The class comes from the net's par value: 0x0A on N1 gives Signal, 0x14 on GND gives Power.
    EXPECT_EQ(n1->GetNetClass()->GetName(), "Signal");
    EXPECT_EQ(gnd->GetNetClass()->GetName(), "Power");

    // The track that changes width: two runs joined at a junction of one unnamed net.
    CNet* unnamed = nullptr;
    for (CNet* net : Nets(design))
        if (net->GetName().IsEmpty()) unnamed = net;
    ASSERT_NE(unnamed, nullptr);
    // The width changes between the second and third of the four nodes, so there are junctions at
    // the two ends and one where the runs meet.
    EXPECT_EQ(unnamed->CountNodes(), 3);
    EXPECT_EQ(unnamed->CountConnections(), 2);

    // Layers nobody uses are gone; the ones in use stay.
    EXPECT_NE(design.FindLayer("Top Electrical"), nullptr);
    EXPECT_NE(design.FindLayer("Bottom Electrical"), nullptr);
    EXPECT_NE(design.FindLayer("Top Silk Screen"), nullptr);
    EXPECT_EQ(design.FindLayer("Copper Layer 4"), nullptr);
    EXPECT_EQ(design.FindLayer("Bottom Silk Screen"), nullptr);
}

// The pad has style index 2, so this also proves that the index survives being split between the
// type byte and the top bits of y.
TEST_F(BuildTest, FreePadStyleIsFoundOrAddedByItsValues) {
    ImportOutcome outcome = ImportBytes(TwoResistorBoard().Build());
    ASSERT_EQ(outcome.result, ConduixCompleted);
    POSITION pos;
    CFreePad* pad = outcome.design->FirstPad(pos);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->GetStyle(), nullptr);
    // Type 1: BoardMaker shape 6, a round pad that keeps its drill.
    EXPECT_EQ(pad->GetStyle()->GetShape(), 0);
    // Pad sizes start at byte 8 and drills at byte 24. Style 2 reads bytes 10 and 26, which hold
    // 20 and 36 and give 41 and 73 units.
    EXPECT_EQ(pad->GetStyle()->GetSize(), BmToDsu(2 * (10 + 8 + 2) + 1));
    EXPECT_EQ(pad->GetStyle()->GetDrill(), BmToDsu(2 * (10 + 24 + 2) + 1));
    EXPECT_EQ(pad->GetPosition(), CPoint(BmToDsu(3000), BmToDsu(3000)));
}

TEST_F(BuildTest, ComponentsOnlyGivesPartsAndNothingElse) {
    // The last argument turns the components-only option on; the file is the same as in the full
    // import, so the zeros below come from the option and not from missing data.
    ImportOutcome outcome = ImportBytes(TwoResistorBoard().Build(), "board.pcb", true);
    ASSERT_EQ(outcome.result, ConduixCompleted);
    auto stats = host::testing::StatsMap(*outcome.design);
    EXPECT_EQ(stats["component_instances"], "2");
    // The two parts share one symbol, as they share one component.
    EXPECT_EQ(stats["symbols"], "1");
    EXPECT_EQ(stats["nets"], "0");
    EXPECT_EQ(stats["free_pads"], "0");
    EXPECT_EQ(stats["texts"], "0");
    EXPECT_EQ(stats["copper"], "0");
    EXPECT_EQ(stats["tracks"], "0");
}

TEST_F(BuildTest, WholeTrackWithoutEndsIsCopperButAPartOfOneIsARoutedNet) {
    BmFile whole;
    // One width and one layer throughout, and no pad at either end, so the track is never split
    // and belongs to no net.
    whole.tracks = {{{100, 100, 1, 1}, {300, 100, 1, 1}}};
    auto alone = ImportBytes(whole.Build());
    ASSERT_EQ(alone.result, ConduixCompleted);
    EXPECT_EQ(host::testing::StatsMap(*alone.design)["copper"], "1");
    EXPECT_EQ(host::testing::StatsMap(*alone.design)["nets"], "0");

    BmFile split;
    // The layer goes from 1 to 8 between the second and third node, which splits the track into
    // two runs.
    split.tracks = {{{100, 100, 1, 1}, {300, 100, 1, 1}, {300, 300, 1, 8}, {500, 300, 1, 8}}};
    auto parts = ImportBytes(split.Build());
    ASSERT_EQ(parts.result, ConduixCompleted);
    // The first run (ending where the layer changes) is a connection between
    // two junctions; the second run goes on from the junction it left.
    EXPECT_EQ(host::testing::StatsMap(*parts.design)["copper"], "0");
    auto nets = Nets(*parts.design);
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0]->CountConnections(), 2);
}

// Two pads lie on the ends of a track and the third stands alone. The first two turn into the
// junctions of the track's net, and the third is dropped, so no free pad remains.
TEST_F(BuildTest, SchematicFreePadsInNetsBecomeJunctionsAndTheRestGo) {
    BmFile file;
    file.withNetBlock = false;
    file.pads = {{.x = 100, .y = 100, .styleIndex = 1, .type = 0}, {.x = 400, .y = 100, .styleIndex = 1, .type = 0},
                 {.x = 900, .y = 900, .styleIndex = 1, .type = 0}};
    file.tracks = {{{100, 100, 0, 1}, {400, 100, 0, 1}}};
    // The .sch name goes with a file without a net block; the result must be a schematic design
    // and not a board.
    ImportOutcome outcome = ImportBytes(file.Build(), "drawing.sch");
    ASSERT_EQ(outcome.result, ConduixCompleted);
    ASSERT_TRUE(outcome.design->IsKindOf(RUNTIME_CLASS(CScmDesign)));
    EXPECT_EQ(outcome.design->CountPads(), 0);
    auto nets = Nets(*outcome.design);
    // Asserted before nets[0] is used, which would be out of range on an empty list.
    ASSERT_EQ(nets.size(), 1u);
    POSITION pos;
    for (CNode* node = nets[0]->FirstNode(pos); node; node = nets[0]->NextNode(pos))
        EXPECT_NE(dynamic_cast<CJunction*>(node->GetItem()), nullptr);
    EXPECT_EQ(nets[0]->CountNodes(), 2);
    EXPECT_EQ(nets[0]->CountConnections(), 1);
}

// The four references cover a name with a space, its repeat, a missing name and a definition
// number beyond the single definition. The last is left out, so three instances remain.
TEST_F(BuildTest, InvalidNamesAreMadeValidAndRepeatsRenamed) {
    BmFile file;
    DefSpec def;
    def.name = "BAD NAME";
    // A single pad with default values is enough to make the definition a part.
    def.pads = {{}};
    file.defs = {def};
    file.refs = {{.definition = 1, .name = "R 1"}, {.definition = 1, .name = "R 1"}, {.definition = 1},
                 {.definition = 5, .name = "NODEF"}};
    ImportOutcome outcome = ImportBytes(file.Build());
    ASSERT_EQ(outcome.result, ConduixCompleted);
    CDesign& design = *outcome.design;
    POSITION pos;
    ASSERT_NE(design.FirstComponent(pos), nullptr);
    EXPECT_EQ(design.FirstComponent(pos)->GetName(), "BAD_NAME");
    // The space is dropped from a reference name, whereas the component name above gets an
    // underscore in its place.
    EXPECT_NE(design.FindComponentInstance("R1"), nullptr);
    EXPECT_NE(design.FindComponentInstance("R2"), nullptr) << "the repeat was R 2 before it was made valid";
    EXPECT_NE(design.FindComponentInstance("XX1"), nullptr);
    EXPECT_EQ(design.FindComponentInstance("NODEF"), nullptr);
    EXPECT_EQ(design.CountComponentInstances(), 3);
}

// Pins of a component need distinct numbers. The first keeps the text as it is, and later ones get
// a counter: G, G_1, G_2.
TEST_F(BuildTest, RepeatedPinNamesGetDistinctNumbers) {
    BmFile file;
    DefSpec def;
    def.name = "TRIO";
    // Each pin point is the position of one pad, which is how a name finds its pad.
    def.texts = {PinNameDefText("G", 0, 0), PinNameDefText("G", 100, 0), PinNameDefText("G", 200, 0)};
    def.pads = {{.x = 0}, {.x = 100}, {.x = 200}};
    file.defs = {def};
    file.refs = {{.definition = 1, .name = "Q1"}};
    ImportOutcome outcome = ImportBytes(file.Build());
    ASSERT_EQ(outcome.result, ConduixCompleted);
    POSITION pos;
    CComponent* component = outcome.design->FirstComponent(pos);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetPinNum(0, 0), "G");
    EXPECT_EQ(component->GetPinNum(0, 1), "G_1");
    EXPECT_EQ(component->GetPinNum(0, 2), "G_2");
}

// A net node gives its pin by number, so pins 1 and 2 must reach different pads although both
// carry the text A. Looking pins up by text would put both nodes on the first pad.
TEST_F(BuildTest, NetNodesFindTheirPadWhenPinTextsRepeat) {
    BmFile file;
    DefSpec def;
    def.name = "PAIR";
    def.texts = {PinNameDefText("A", 0, 0), PinNameDefText("A", 100, 0)};
    def.pads = {{.x = 0}, {.x = 100}};
    file.defs = {def};
    file.refs = {{.x = 500, .y = 500, .definition = 1, .name = "U1"}};
    file.nets = {{.name = "FIRST", .nodes = {{1, 1}}}, {.name = "SECOND", .nodes = {{1, 2}}}};
    ImportOutcome outcome = ImportBytes(file.Build());
    ASSERT_EQ(outcome.result, ConduixCompleted);
    // One node in each net shows that neither net took the other's pad.
    EXPECT_EQ(outcome.design->FindNet("FIRST")->CountNodes(), 1);
    EXPECT_EQ(outcome.design->FindNet("SECOND")->CountNodes(), 1) << "pin 2 is a pad of its own";
}

// Runs the host as a separate process, so the plug-in is found through its directory and called by
// its exported names rather than linked into the test.
TEST_F(BuildTest, HostrunImportsABoardThroughThePlugIn) {
    const std::string path = WriteFile("board.pcb", TwoResistorBoard().Build());
    auto run = host::testing::RunProgram({HOSTRUN_PATH, "stats", path, "--plugin", "carvelin"},
                                         {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}});
    // The program's error output is attached to the failure, since the process leaves nothing else
    // to look at.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("component_instances: 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("copper: 1"), std::string::npos) << run.out;
}

// All imports go through one loaded library, so the option is kept in its memory between calls,
// and one that was not cleared would show up in the second import.
TEST_F(BuildTest, ImportParamsOptionServesTheNextImportOnly) {
    auto plugin = host::PluginLibrary::Load(std::string(SUITE_TEST_PLUGIN_DIR) + "/libcarvelin.so");
    ASSERT_NE(plugin, nullptr);
    auto* importParams = plugin->Function<void(int, int)>("ImportParams");
    auto* import = plugin->Function<int(const CString&, CDesign*)>("Import");
    ASSERT_NE(importParams, nullptr);
    ASSERT_NE(import, nullptr);
    const CString path(WriteFile("board.pcb", TwoResistorBoard().Build()));

    importParams(0, 0);  // symbols and components only
    // Each import gets a design of its own, so the net counts cannot carry over from the one
    // before.
    CPcbDesign partsOnly;
    ASSERT_EQ(import(path, &partsOnly), ConduixCompleted);
    EXPECT_EQ(partsOnly.CountNets(), 0);

    CPcbDesign whole;
    ASSERT_EQ(import(path, &whole), ConduixCompleted);
    EXPECT_GT(whole.CountNets(), 0) << "a later import that set nothing reads the whole file";

    // The option is set and then taken back before any import, so the last call decides and the
    // whole file is read.
    importParams(0, 0);
    importParams(0, 1);
    CPcbDesign reset;
    ASSERT_EQ(import(path, &reset), ConduixCompleted);
    EXPECT_GT(reset.CountNets(), 0);
}

}  // namespace
}  // namespace carvelin::testing
