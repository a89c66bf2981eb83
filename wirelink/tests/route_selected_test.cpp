// Routing the selection: which nets a selection names, and the do-file
// that routes only them, for a table of selections, names and paths.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "design/design.h"
#include "design/graphics.h"
#include "design/instance.h"
#include "design/net.h"
#include "design/workspace.h"
#include "route_selected.h"
#include "router_files.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "testing/router_runs.h"

namespace {

using host::testing::DesignBuilder;

constexpr const char* kSession = "/tmp/run/board.ses";
// Tracks and vias already on the board are protected while the selected nets are routed, and kTail
// lifts the protection again before the session is written. The select lines of a case go between
// the two.
constexpr const char* kHead = "autosave on\nprotect all wires\nprotect all vias\nunselect all nets\n";
constexpr const char* kTail =
    "route 25\nfilter 4\nclean 4\nunprotect all wires\nunprotect all vias\nstatus_file\n"
    "write session \"/tmp/run/board.ses\"\n";

// Two parts of two pins, N1 joining the first pins and N2 the second, and
// a text that belongs to no net; U1's first pins are routed.
DesignBuilder Board() {
    DesignBuilder b = host::testing::TwoPartsBoard();
    CNet* n1 = b.Net("N1", {{"U1", 1}, {"U2", 1}});
    b.Net("N2", {{"U1", 2}, {"U2", 2}});
    b.Route(n1, {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    CFreeText text;
    text.SetText("note");
    b.Design().AddText(text);
    return b;
}

// Takes the first symbol of the component, which is the one that carries the pads these tests
// select.
CSymbolInstance* Instance(CDesign& design, const char* name) {
    return design.FindComponentInstance(name)->GetSymbolInstance(0);
}

// Counts pads from 1 in the order in which the instance lists them and returns null when the part
// has fewer pads than asked for.
CPadInstance* Pad(CDesign& design, const char* name, int pin) {
    POSITION pos = nullptr;
    CSymbolInstance* instance = Instance(design, name);
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
        if (--pin == 0) return pad;
    return nullptr;
}

// The function makes its selection on a newly built board, and selectLines is what that selection
// must add between kHead and kTail.
struct SelectionCase {
    const char* name;
    std::function<void(CDesign&)> select;
    const char* selectLines;
};

class WirelinkRouteSelectedTest : public host::testing::HostTest,
                                  public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(WirelinkRouteSelectedTest, DoFileSelectsTheNetsOfTheSelection) {
    const SelectionCase& c = GetParam();
    DesignBuilder b = Board();
    c.select(b.Design());
    // Marking puts the nets of the selection into a workspace slot, and the do-file text is then
    // built from that slot. The slot passes to the caller, who frees it at the end.
    int slot = wirelink::MarkSelectedNets(&b.Design());
    std::string text, problems;
    ASSERT_TRUE(wirelink::RouteSelectedDoFileText(&b.Design(), kSession, slot, text, problems));
    EXPECT_EQ(problems, "");
    EXPECT_EQ(text, std::string(kHead) + c.selectLines + kTail);
    CWorkspace::Free(slot);
}

// With nothing selected the file still unselects all nets, so the router gets no net to route,
// unlike the full do-file, where no selection means every net. The name function at the end feeds
// the test names, which Google Test limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Selections, WirelinkRouteSelectedTest,
    ::testing::Values(
        SelectionCase{"NothingSelected", [](CDesign&) {}, ""},
        SelectionCase{"ANet", [](CDesign& d) { d.FindNet("N2")->SetSelected(true); }, "select net \"N2\"\n"},
        SelectionCase{"APadGivesItsNet", [](CDesign& d) { Pad(d, "U2", 2)->SetSelected(true); },
                      "select net \"N2\"\n"},
        SelectionCase{"ATrackGivesItsNet",
                      [](CDesign& d) {
                          POSITION pos = nullptr;
                          CNet* net = d.FindNet("N1");
                          // Connections without a track are skipped, since GetTrack gives null for
                          // them. N1 is the net that Board routed, so it has a track to select.
                          for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
                              if (c->GetTrack()) c->GetTrack()->SetSelected(true);
                      },
                      "select net \"N1\"\n"},
        SelectionCase{"AnInstanceGivesTheNetsOfItsPads",
                      [](CDesign& d) { Instance(d, "U2")->SetSelected(true); },
                      "select net \"N1\"\nselect net \"N2\"\n"},
        SelectionCase{"ANetSelectedTwiceIsNamedOnce",
                      [](CDesign& d) {
                          // The net is reached three ways, directly and through a pad on either
                          // part, and must still give one line.
                          d.FindNet("N2")->SetSelected(true);
                          Pad(d, "U1", 2)->SetSelected(true);
                          Pad(d, "U2", 2)->SetSelected(true);
                      },
                      "select net \"N2\"\n"},
        SelectionCase{"ATextOfNoNetNamesNothing",
                      [](CDesign& d) {
                          POSITION pos = nullptr;
                          // The text is the one Board adds; it leads to no net, so the result is
                          // the same as for an empty selection.
                          d.FirstText(pos)->SetSelected(true);
                      },
                      ""},
        // The DSN file names the net with its quote doubled into "__"; the command names it the same.
        SelectionCase{"QuoteInANetName",
                      [](CDesign& d) {
                          d.FindNet("N2")->SetName("a\"b");
                          // The net has to be looked up under its new name, as the rename comes
                          // first.
                          d.FindNet("a\"b")->SetSelected(true);
                      },
                      "select net \"a__b\"\n"},
        // Changed into the other net's name, it takes the design file's distinct form.
        SelectionCase{"QuoteMakingAnotherNetsName",
                      [](CDesign& d) {
                          d.FindNet("N1")->SetName("G__ND");
                          d.FindNet("N2")->SetName("G\"ND");
                          // N1 now holds G__ND, the name that G"ND would turn into, so the
                          // selected net is written with "#2". The unselected N1 still counts in
                          // the search for clashes.
                          d.FindNet("G\"ND")->SetSelected(true);
                      },
                      "select net \"G__ND#2\"\n"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// The cases here need other checks than the table above, so they use a fixture without a
// parameter.
class WirelinkRouteSelectedTextTest : public host::testing::HostTest {};

TEST_F(WirelinkRouteSelectedTextTest, NetNameWithALineBreakIsLeftOutAndNamed) {
    DesignBuilder b = Board();
    b.Design().FindNet("N1")->SetName("x\nroute 999");
    b.Design().FindNet("x\nroute 999")->SetSelected(true);
    b.Design().FindNet("N2")->SetSelected(true);
    int slot = wirelink::MarkSelectedNets(&b.Design());
    std::string text, problems;
    ASSERT_TRUE(wirelink::RouteSelectedDoFileText(&b.Design(), kSession, slot, text, problems));
    // The net with the line break is dropped and the other selected net stays, so one bad name
    // does not stop the run. The problems text shows the break as "?".
    EXPECT_EQ(text, std::string(kHead) + "select net \"N2\"\n" + kTail);
    EXPECT_NE(problems.find("x?route 999"), std::string::npos) << problems;
    CWorkspace::Free(slot);
}

TEST_F(WirelinkRouteSelectedTextTest, SessionPathThatCannotBeQuotedWritesNothing) {
    CPcbDesign design;
    for (const char* path : {"/tmp/my\"run/board.ses", "/tmp/run\nroute 1/board.ses"}) {
        // Starts non-empty, so that an empty text afterwards proves the refusal cleared it.
        std::string text = "old", problems;
        EXPECT_FALSE(wirelink::RouteSelectedDoFileText(&design, path, -1, text, problems)) << path;
        EXPECT_EQ(text, "");
        EXPECT_NE(problems.find("session path"), std::string::npos) << problems;
    }
}

// A document path and the base name its router files must get.
struct BaseCase {
    const char* path;
    const char* base;
};

TEST_F(WirelinkRouteSelectedTextTest, RouterFilesAreNamedAfterTheDocument) {
    // Only the last extension is cut, so "my.board.pcb" gives "my.board". A dot in a folder name
    // is no extension, so "v1.2/board" gives "board", and a design without a path gives
    // "untitled".
    for (const BaseCase& c : {BaseCase{"/work/board.pcb", "board"}, BaseCase{"/work/my.board.pcb", "my.board"},
                              BaseCase{"/work/v1.2/board", "board"}, BaseCase{"", "untitled"}}) {
        CPcbDesign design;
        design.SetPathName(c.path);
        EXPECT_EQ(wirelink::RouterFileBase(&design), c.base) << c.path;
    }
}

}  // namespace
