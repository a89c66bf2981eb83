// The session and routes reader on small boards: wires and vias rebuilt
// pad to pad in every unit, the forms that change a wire or a via, names on
// the way back, the protected connections, the validity test, and files
// that must leave the design exactly as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/dump.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "session_fixture.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "testing/shapes.h"

using dsntest::SessionNet;
using dsntest::SessionSpec;
using dsntest::SessionVia;
using dsntest::SessionWire;
using host::testing::DesignBuilder;

namespace {

constexpr long kPitch = 25400;  // 100 thou
constexpr long kWidth = 2540;   // 10 thou

// Two-pin parts R1, R2 (one above the other) and R3 beside R1; nets N1
// (R1-1, R2-1) and N2 (R1-2, R2-2, R3-1), unrouted; a via style "Via24";
// an origin away from (0, 0) whose offset no file unit divides.
struct Board {
    // The nets and the via style are kept as plain pointers into the design that the builder
    // holds, so they are good only while this Board lives. A test that needs a fresh design makes
    // a new Board instead of resetting this one.
    explicit Board(int units) : b(DesignBuilder::Pcb()) {
        CDesign& d = b.Design();
        d.SetUnits(units);
        // With 25400 units to 100 thou, one thou is 254 units, so 12345 is about 48.6 thou. A
        // reader that dropped or misapplied the origin would miss the pins by far more than
        // rounding.
        d.SetOrigin(CPoint(12345, -6789));
        d.SetPathName("/tmp/restore-test/board.pcb");
        b.RowSymbol("RES", 2, kPitch);
        b.Part("R", "RES");
        b.Place("R1", "R", CPoint(0, 0));
        b.Place("R2", "R", CPoint(0, 2 * kPitch));
        b.Place("R3", "R", CPoint(4 * kPitch, 0));
        n1 = b.Net("N1", {{"R1", 1}, {"R2", 1}});
        // Three pins need two connections and the two pins of N1 need one; the test of a session
        // without routes counts on these numbers.
        n2 = b.Net("N2", {{"R1", 2}, {"R2", 2}, {"R3", 1}});
        via = d.AddPadStyle("Via24", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    }
    // Looks the pin up in the design rather than working it out from the part's place, so the
    // tests don't depend on where the symbol puts its pads. Terminals count from 1.
    CPoint Pin(const char* instance, int terminal) const { return b.NodeOf({instance, terminal})->GetPosition(); }
    CDesign& Design() { return b.Design(); }

    DesignBuilder b;
    CNet* n1 = nullptr;
    CNet* n2 = nullptr;
    CPadStyle* via = nullptr;
};

// The session a router would write for the board: N1 straight on Top; N2
// on Top to a via and on Bottom from it, then on Bottom to R3 (protected).
SessionSpec RoutedSession(Board& board, const std::string& unit) {
    SessionSpec spec;
    spec.unit = unit;
    // The points below are design positions, so the spec must carry the design's origin with them.
    // Each test that writes wires for a Board sets it, here or by hand.
    spec.origin = board.Design().GetOrigin();
    spec.padstacks = {dsntest::ViaPadstack("Via24", {"Top", "Bottom"})};
    const CPoint r11 = board.Pin("R1", 1), r21 = board.Pin("R2", 1);
    const CPoint r12 = board.Pin("R1", 2), r22 = board.Pin("R2", 2), r31 = board.Pin("R3", 1);
    // R1 and R2 stand 2 * kPitch = 50800 apart, so the via lies 25400 to the right of R1's second
    // pin and 25400 along the way to R2.
    const CPoint middle(r12.x + kPitch, (r12.y + r22.y) / 2);
    // The wires of N2 are made to be told apart after the read: widths 2540, 5080 and 2540, and
    // just one protected. The first two meet only at the via, so the net falls apart if the via is
    // lost or its layers are wrong.
    spec.nets = {
        SessionNet{"N1", {SessionWire{"Top", kWidth, {r11, r21}, ""}}, {}},
        SessionNet{"N2",
                   {SessionWire{"Top", kWidth, {r12, CPoint(middle.x, r12.y), middle}, ""},
                    SessionWire{"Bottom", 2 * kWidth, {middle, CPoint(middle.x, r22.y), r22}, ""},
                    SessionWire{"Bottom", kWidth, {r22, CPoint(r31.x, r22.y), r31}, "(type protect)"}},
                   {SessionVia{"Via24", middle, ""}}},
    };
    return spec;
}

// Whether the routed connections alone join every pad of the net.
bool PadsJoinedByTracks(CNet* net) {
    // Groups the nodes by union-find: each node starts as the root of its own group, and each
    // track merges the groups of its two ends.
    std::map<CNode*, CNode*> parent;
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) parent[node] = node;
    // Follows parents up to the root, pointing each node passed at its grandparent on the way,
    // which keeps later walks short. A root is its own parent, and that ends the loop.
    auto find = [&](CNode* n) {
        while (parent[n] != n) n = parent[n] = parent[parent[n]];
        return n;
    };
    // Unrouted connections are passed over. They link the pins of a net that has no tracks at all,
    // so counting them would make an unrouted net look joined.
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
        if (c->IsTrack()) parent[find(c->GetStartNode())] = find(c->GetEndNode());
    CNode* group = nullptr;
    // Only pads are compared, so a stray via or junction doesn't fail the net. In the routed N2,
    // R1-2 and R2-2 meet through the via and R3-1 hangs on R2-2, which leaves one group.
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
        if (!dynamic_cast<CPadInstance*>(node->GetItem())) continue;
        if (!group) group = find(node);
        if (find(node) != group) return false;
    }
    // A net without pads answers false, so a test can't pass on an empty net.
    return group != nullptr;
}

// The vias come in the order of the net's nodes. Tests that index the result expect this to be the
// order in which the session lists them.
std::vector<CVia*> Vias(CNet* net) {
    std::vector<CVia*> vias;
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
        if (auto* via = dynamic_cast<CVia*>(node->GetItem())) vias.push_back(via);
    return vias;
}

// Connections that are still unrouted have no track and are left out, so the size of the result is
// the number of routed connections.
std::vector<CTrack*> Tracks(CNet* net) {
    std::vector<CTrack*> tracks;
    POSITION pos = nullptr;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
        if (c->GetTrack()) tracks.push_back(c->GetTrack());
    return tracks;
}

// Puts session text into a file in the test's temporary folder and runs a new reader on it, so no
// reader setting carries over from one read to the next.
class RestoreTest : public host::testing::HostTest {
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is wholly on
    // disk before the path is handed to a reader. Binary mode keeps the bytes as given.
    std::string Write(const char* name, const std::string& text) {
        const std::string path = m_temp.File(name).str();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The file name is a parameter because its extension matters to the routes file test. An
    // ignoreSlot of -1 is passed on by the tests that protect nothing; the others give the
    // workspace slot that holds their marks.
    ConduixResult Restore(CDesign& design, const std::string& text, const char* name = "board.ses",
                          ESpecctraRouterType type = RouterTypeSpecctra, int ignoreSlot = -1) {
        CRestoreSpecctra reader;
        // With the status file shown, a missing one puts a message box in the journal, as
        // StatusFileTest checks. These tests have no status file, so it is turned off.
        reader.SetViewStatusFile(false);
        reader.SetRouterType(type);
        reader.SetUnrouteIgnoreWorkspace(ignoreSlot);
        return reader.Restore(Write(name, text).c_str(), &design);
    }
};

// The design's unit and the file's unit are separate fields because they need not agree:
// micrometres are read into both a millimetre and a thou design.
struct UnitCase {
    int designUnits;
    const char* fileUnit;
    // Steps per file unit. A design unit is 0.1 micrometre, so a step of "um" at 10 is exactly one
    // design unit, while a step of "inch" at 10000 is 25.4 of them.
    double resolution;
};

TEST_F(RestoreTest, EveryNetIsRoutedPadToPadWithTheFilesWidthsAndViasInEveryUnit) {
    // Every unit a router may write, micrometres at the resolution real routers use.
    const UnitCase cases[] = {{UnitsMillimetre, "mm", 10000}, {UnitsThou, "mil", 10000},
                              {UnitsInch, "inch", 10000},     {UnitsCentimetre, "cm", 10000},
                              {UnitsMillimetre, "um", 10},    {UnitsThou, "um", 1000}};
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(std::string(c.fileUnit) + " " + std::to_string(c.resolution));
        Board board(c.designUnits);
        SessionSpec spec = RoutedSession(board, c.fileUnit);
        spec.resolution = c.resolution;
        const std::string text = dsntest::WriteSession(spec);
        ASSERT_EQ(Restore(board.Design(), text), ConduixCompleted) << dsntest::ShownReports();
        // Both checks are needed: the first shows that the tracks reach every pad, the second that
        // no unrouted connection was left beside them.
        for (CNet* net : {board.n1, board.n2}) {
            EXPECT_TRUE(PadsJoinedByTracks(net)) << net->GetName();
            // Nothing is left to route: every connection is a track.
            EXPECT_EQ(net->CountConnections(), net->CountTracks()) << net->GetName();
        }
        ASSERT_EQ(Tracks(board.n1).size(), 1u);
        const CTrack* straight = Tracks(board.n1)[0];
        // The width can be compared exactly because 2540 units is a short decimal in each file
        // unit: 0.254 mm, 10 mil, 0.01 inch, 0.0254 cm or 254 um.
        EXPECT_EQ(straight->GetWidth(), kWidth);
        EXPECT_EQ(straight->GetLayer(), board.b.Layer("Top"));
        // The ends stand on the pins, whatever the rounding to the file's unit.
        EXPECT_EQ(straight->GetConnection()->GetStartNode()->GetPosition(), straight->GetStart());
        EXPECT_EQ(straight->GetConnection()->GetEndNode()->GetPosition(), straight->GetEnd());

        const std::vector<CVia*> vias = Vias(board.n2);
        ASSERT_EQ(vias.size(), 1u);
        EXPECT_EQ(vias[0]->GetStyle(), board.via);
        // The padstack has shapes on Top and Bottom, the outer layers, so the via must get the
        // through-hole span.
        EXPECT_EQ(vias[0]->GetLayerSpan(), board.Design().GetThroughHoleSpan());
        std::vector<int> widths;
        int fixedTracks = 0;
        for (CTrack* track : Tracks(board.n2)) {
            widths.push_back(track->GetWidth());
            if (track->GetSegment(0).GetFixed()) ++fixedTracks;
        }
        // Sorted so that the check doesn't depend on the order in which the net lists its tracks.
        std::sort(widths.begin(), widths.end());
        EXPECT_EQ(widths, (std::vector<int>{kWidth, kWidth, 2 * kWidth}));
        EXPECT_EQ(fixedTracks, 1);
    }
}

TEST_F(RestoreTest, ARoutesFileIsReadLikeASessionWhateverTheCaseOfItsExtension) {
    // Both spellings must lead to the same reading, with a new board for each so that the second
    // pass can't succeed on the tracks of the first.
    for (const char* name : {"board.rte", "board.RTE"}) {
        Board board(UnitsThou);
        // Routes files name their unit like sessions, micrometres among them.
        SessionSpec spec = RoutedSession(board, "um");
        spec.resolution = 10;
        spec.routesFile = true;
        EXPECT_EQ(Restore(board.Design(), dsntest::WriteSession(spec), name), ConduixCompleted) << name << dsntest::ShownReports();
        // N2 is the telling net here: it is joined only if wires on both sides and the via between
        // them were all read.
        EXPECT_TRUE(PadsJoinedByTracks(board.n2)) << name;
    }
}

TEST_F(RestoreTest, ASessionWithoutRoutesUnroutesReplansAndCompletes) {
    Board board(UnitsThou);
    // One track is laid first so that there is something to unroute; without it the count of 0
    // below would prove nothing.
    board.b.Route(board.n1, {"R1", 1}, {"R2", 1}, board.b.Layer("Top"));
    ASSERT_EQ(board.n1->CountTracks(), 1);
    EXPECT_EQ(Restore(board.Design(), "(session s (placement) (was_is))"), ConduixCompleted);
    EXPECT_EQ(board.n1->CountTracks(), 0);
    // Replanned: each net's pins joined by unrouted connections again.
    EXPECT_EQ(board.n1->CountConnections(), 1);
    EXPECT_EQ(board.n2->CountConnections(), 2);
}

TEST_F(RestoreTest, WireAndViaFormsChangeWhatIsAdded) {
    Board board(UnitsThou);
    const CPoint r11 = board.Pin("R1", 1), r21 = board.Pin("R2", 1);
    const CPoint r12 = board.Pin("R1", 2), r22 = board.Pin("R2", 2);
    // Both points lie one pitch to the right of a pin, so an end found there can only belong to a
    // via or a junction, not to the pad it came from.
    const CPoint a(r12.x + kPitch, r12.y), b(r22.x + kPitch, r22.y);
    SessionSpec spec;
    spec.origin = board.Design().GetOrigin();
    spec.padstacks = {dsntest::ViaPadstack("Via24", {"Top", "Bottom"})};
    spec.nets = {
        // "route" wires are left to the router: skipped; a fanout wire is never fixed.
        SessionNet{"N1",
                   {SessionWire{"Top", kWidth, {r11, r21}, "(type route)"},
                    SessionWire{"Bottom", kWidth, {r11, r21}, "(type fix) (attr fanout)"}},
                   {}},
        // Two vias at one place give one via; "protect" and "route" lock, other cases do not.
        SessionNet{"N2",
                   {SessionWire{"Top", kWidth, {r12, a}, ""}, SessionWire{"Top", kWidth, {r22, b}, ""}},
                   {SessionVia{"Via24", a, "(type protect)"}, SessionVia{"Via24", a, ""},
                    SessionVia{"Via24", b, "(type Protect)"}}},
    };
    ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
    // The two wires of N1 share their ends, so the layer tells which was kept: Bottom means that
    // the "route" wire on Top was skipped.
    ASSERT_EQ(Tracks(board.n1).size(), 1u);
    EXPECT_EQ(Tracks(board.n1)[0]->GetLayer(), board.b.Layer("Bottom"));
    // The wire says "fix" as well as "fanout", and fanout wins.
    EXPECT_FALSE(Tracks(board.n1)[0]->GetSegment(0).GetFixed());
    const std::vector<CVia*> vias = Vias(board.n2);
    // Three vias are listed, but the two at the first point become one. That one stays locked
    // though its second listing asks for no lock, and the capital P of "Protect" leaves the other
    // via unlocked.
    ASSERT_EQ(vias.size(), 2u);
    EXPECT_EQ(vias[0]->GetPosition(), a);
    EXPECT_TRUE(vias[0]->GetLocked());
    EXPECT_FALSE(vias[1]->GetLocked());
    // The wires end on the vias, not on junctions beside them.
    for (CTrack* track : Tracks(board.n2))
        EXPECT_TRUE(dynamic_cast<CVia*>(track->GetConnection()->GetEndNode()->GetItem()) ||
                    dynamic_cast<CVia*>(track->GetConnection()->GetStartNode()->GetItem()));
}

TEST_F(RestoreTest, PinReferencesFindEscapedComponentsAndRebuiltFreePadNames) {
    // The part named FREEPAD1 is there to get in the way: the session calls the free pad freepad2,
    // in small letters, and its reference must not end up at the part.
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& design = b.Design();
    b.RowSymbol("S", 2, kPitch);
    b.Part("P", "S");
    b.Place("FREEPAD1", "P", CPoint(0, 0));
    b.Place("U (1)", "P", CPoint(0, 2 * kPitch));
    CFreePad* pad = design.AddPad(b.m_pPadStyle, CPoint(6 * kPitch, 0), b.AllLayers());
    CNet* net = b.Net("A", {{"FREEPAD1", 1}, {"U (1)", 2}});
    net->AddNode(pad);
    const CPoint p1 = b.NodeOf({"FREEPAD1", 1})->GetPosition();
    const CPoint p2 = b.NodeOf({"U (1)", 2})->GetPosition();
    SessionSpec spec;
    // The ends are given by their pins only: the wires start and end away from them.
    const CPoint off(1000, 1000);
    // Each # starts a three-digit octal character code: #040 is a space, #050 an opening and #051
    // a closing bracket. U#040#0501#051-2 is therefore pin 2 of "U (1)", the 1 after #050 being a
    // plain character.
    spec.nets = {SessionNet{
        "A",
        {SessionWire{"Top", kWidth, {p1 + off, p2 + off}, "(connect (terminal pin FREEPAD1-1) (terminal pin U#040#0501#051-2))"},
         SessionWire{"Top", kWidth, {p2 + off, pad->GetPosition() + off},
                     "(connect (terminal pin U#040#0501#051-2) (terminal pin freepad2-1))"}},
        {}}};
    ASSERT_EQ(Restore(design, dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
    EXPECT_TRUE(PadsJoinedByTracks(net));
    EXPECT_EQ(net->CountTracks(), 2);
}

TEST_F(RestoreTest, WireEndsAwayFromEveryNodeBecomeJunctionsTiedToTheNet) {
    Board board(UnitsThou);
    const CPoint r11 = board.Pin("R1", 1);
    // One pitch away from the pin both ways, so no pad is near enough to take the end.
    const CPoint loose(r11.x - kPitch, r11.y - kPitch);
    SessionSpec spec;
    spec.origin = board.Design().GetOrigin();
    spec.nets = {SessionNet{"N1", {SessionWire{"Top", kWidth, {r11, loose}, ""}}, {}}};
    ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
    // Only tracks are counted, since R2-1 isn't reached by this wire and still has to be routed.
    ASSERT_EQ(board.n1->CountTracks(), 1);
    // The wire lists the pin first and the loose point second, so the loose point is the
    // connection's end node.
    CNode* end = Tracks(board.n1)[0]->GetConnection()->GetEndNode();
    EXPECT_TRUE(dynamic_cast<CJunction*>(end->GetItem()));
    EXPECT_EQ(end->GetPosition(), loose);
}

TEST_F(RestoreTest, TheAutoRoutersFilesMatchEndsWithinTenUnitsAndDropLoopsOnCopper) {
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeAutoRouter}) {
        Board board(UnitsMillimetre);
        const CPoint r11 = board.Pin("R1", 1), r21 = board.Pin("R2", 1);
        SessionSpec spec;
        spec.unit = "mm";
        spec.origin = board.Design().GetOrigin();
        // Each end misses its pin by 7 units, or 0.7 micrometre, one sideways and one along the
        // other axis.
        spec.nets = {SessionNet{"N1", {SessionWire{"Top", kWidth, {r11 + CPoint(7, 0), r21 + CPoint(0, 7)}, ""}}, {}}};
        ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec), "board.ses", type), ConduixCompleted);
        // The same file gives opposite results: the auto router type ties the ends to the pins,
        // while the Specctra type leaves the pads unjoined because it doesn't accept the gap.
        EXPECT_EQ(PadsJoinedByTracks(board.n1), type == RouterTypeAutoRouter) << type;
    }
}

TEST_F(RestoreTest, ProtectedConnectionsStayAndTheirWiresAreNotAddedTwice) {
    Board board(UnitsThou);
    CConnection* kept = board.b.Route(board.n1, {"R1", 1}, {"R2", 1}, board.b.Layer("Top"));
    // This route carries no mark, so the read may replace it; it stands against the kept route of
    // N1.
    board.b.Route(board.n2, {"R1", 2}, {"R2", 2}, board.b.Layer("Top"));
    int slot = CWorkspace::Allocate(nullptr, 0);
    // The mark is set on the net as well as on the connection, in the slot whose number is given
    // to the reader.
    board.n1->SetValue(slot, 1);
    kept->SetValue(slot, 1);
    SessionSpec spec = RoutedSession(board, "mil");
    // The router hands the protected wire back as it got it.
    spec.nets[0].wires[0].points = {kept->GetTrack()->GetStart(), kept->GetTrack()->GetEnd()};
    ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec), "board.ses", RouterTypeSpecctra, slot),
              ConduixCompleted)
        << dsntest::ShownReports();
    // Two tracks here would mean that the wire in the file was added on top of the protected one.
    EXPECT_EQ(board.n1->CountTracks(), 1);
    POSITION pos = nullptr;
    // The mark shows that this is the kept connection itself and not a new one laid in its place.
    EXPECT_TRUE(board.n1->FirstConnection(pos)->HasValue(slot));
    EXPECT_TRUE(PadsJoinedByTracks(board.n2));
    CWorkspace::Free(slot);
}

TEST_F(RestoreTest, ClearanceRulesOfTheStructureBecomeDesignSpacings) {
    Board board(UnitsThou);
    SessionSpec spec;
    spec.routesExtra = "(structure_out (layer Top (type signal)) (rule (width 10) (clearance 120000 (type wire_wire)) "
                       "(clearance 80000 (type via_via)) (clearance 70000) (clearance 90000 (type smd_smd))))\n";
    ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
    const CDesignSpacings* spacings = board.Design().GetDesignSpacings();
    // The file counts in steps of 1/10000 mil: 120000 is 12 mil, and 12 * 254 = 3048 units.
    // Likewise 80000 is 8 mil, or 2032. The clearance without a type comes after both and must not
    // overwrite them.
    EXPECT_EQ(spacings->GetValue(CSpacings::SpacingTrack, CSpacings::SpacingTrack), 3048);
    EXPECT_EQ(spacings->GetValue(CSpacings::SpacingVia, CSpacings::SpacingVia), 2032);
}

}  // namespace

namespace {

// Runs a read with the status file shown, the host's programs looked for in `programs` only.
class StatusFileTest : public RestoreTest {
protected:
    StatusFileTest() {
        // A variable that isn't set is not saved, so the destructor can tell it from one that was
        // set to an empty value and leaves it unset.
        for (const char* name : {"PATH", "HOST_PROGRAM_DIR", "ECHO_ARGS_FILE"})
            if (const char* value = std::getenv(name)) m_saved.emplace_back(name, value);
        // The space in the folder name is deliberate: a status path passed on without care would
        // reach the viewer as two arguments.
        m_folder = m_temp.Path() / "my board";
        std::filesystem::create_directories(m_folder);
        // The programs folder starts empty, so no viewer can be found until a test copies one in.
        std::filesystem::create_directories(m_temp.Path() / "programs");
        setenv("PATH", (m_temp.Path() / "programs").c_str(), 1);
        setenv("HOST_PROGRAM_DIR", (m_temp.Path() / "programs").c_str(), 1);
        setenv("ECHO_ARGS_FILE", (m_temp.Path() / "viewer.txt").c_str(), 1);
    }
    ~StatusFileTest() override {
        // All three are cleared first and the saved ones put back after, so a variable that was
        // unset before the test is unset again.
        for (const char* name : {"PATH", "HOST_PROGRAM_DIR", "ECHO_ARGS_FILE"}) unsetenv(name);
        for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    }
    // Leaves the showing of the status file at the reader's default, unlike Restore above. The
    // session lies in the temporary folder but the design in its subfolder, so a status file found
    // there was looked for beside the design.
    ConduixResult Read(Board& board) {
        board.Design().SetPathName((m_folder / "board.pcb").c_str());
        CRestoreSpecctra reader;
        return reader.Restore(Write("board.ses", "(session s (routes))").c_str(), &board.Design());
    }
    std::filesystem::path m_folder;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(StatusFileTest, AMissingStatusFileIsToldInAMessageBox) {
    Board board(UnitsThou);
    // A missing status file is no failure: the read still completes.
    ASSERT_EQ(Read(board), ConduixCompleted);
    const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find((m_folder / "board.sts").string()), std::string::npos) << boxes[0].text;

    // Emptied so that the check for no entries sees only the quiet read.
    host::Journal::Clear();
    CRestoreSpecctra quiet;
    quiet.SetViewStatusFile(false);
    ASSERT_EQ(quiet.Restore(Write("board.ses", "(session s (routes))").c_str(), &board.Design()), ConduixCompleted);
    EXPECT_TRUE(host::Journal::Entries().empty());
}

TEST_F(StatusFileTest, TheStatusFileGoesToTheViewerAsOneArgumentOrAMissingViewerIsReported) {
    Board board(UnitsThou);
    const std::string status = (m_folder / "board.sts").string();
    std::ofstream(status) << "done\n";
    // The status file exists now but the programs folder is empty, so the read completes and the
    // failure to show the file is journalled as an error.
    ASSERT_EQ(Read(board), ConduixCompleted);
    bool reported = false;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error))
        reported = reported || entry.text.find("could not be shown") != std::string::npos;
    EXPECT_TRUE(reported);

    std::filesystem::copy_file(std::string(SUITE_TEST_BIN_DIR) + "/fixtures/echo_args",
                               m_temp.Path() / "programs" / "notepad");
    ASSERT_EQ(Read(board), ConduixCompleted);
    const std::string expected = std::to_string(status.size()) + ":" + status + "\n";
    std::string got;
    // The read doesn't wait for the viewer, so the output is polled for up to 100 * 50 ms = 5
    // seconds. Comparing the whole text also rides over a file that is missing or half written.
    for (int i = 0; i < 100 && got != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(m_temp.Path() / "viewer.txt");
        got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(got, expected);
}

}  // namespace

namespace {

// A filled copper pour of N1 on Top, two to four pitches left of R1's first pin.
CFreeCopper* AddPourLeftOfR1(Board& board) {
    const CPoint r11 = board.Pin("R1", 1);
    CFreeCopper* pour = board.Design().AddCopper();
    // The near edge stays two pitches from the pin, and the point three pitches left, which the
    // tests use, is the middle of the pour.
    pour->SetShape(host::testing::Rectangle(r11.x - 4 * kPitch, r11.y - kPitch, r11.x - 2 * kPitch, r11.y + kPitch));
    pour->SetLayer(board.b.Layer("Top"));
    pour->SetNet(board.n1);
    pour->SetFilled(true);
    return pour;
}

TEST_F(RestoreTest, WireEndsOnCopperGetTerminalsAndLooseEndsNearItAreTiedToIt) {
    Board board(UnitsThou);
    CDesign& d = board.Design();
    const CPoint r11 = board.Pin("R1", 1);
    // A copper pour of N1 to the left of R1, and a copper strip (line width 20 thou) below it.
    CFreeCopper* pour = AddPourLeftOfR1(board);
    CFreeCopper* strip = d.AddCopper();
    CShape line;
    // An open line of one segment, two pitches long and centred three pitches below the pin. Its
    // copper comes from the line width alone.
    line.Start(CPoint(r11.x - kPitch, r11.y - 3 * kPitch));
    line.InsertSegmentAfterEnd(CPoint(r11.x + kPitch, r11.y - 3 * kPitch));
    strip->SetShape(line);
    strip->SetStyle(d.AddLineStyle("L20", 5080));
    strip->SetLayer(board.b.Layer("Top"));
    strip->SetNet(board.n1);
    const CPoint inside(r11.x - 3 * kPitch, r11.y);
    // 1000 units off the strip's centre line. The strip is 5080 wide, so its copper reaches 2540
    // to each side and the point lies on it.
    const CPoint nearStrip(r11.x, r11.y - 3 * kPitch + 1000);
    SessionSpec spec;
    spec.origin = d.GetOrigin();
    spec.nets = {SessionNet{"N1",
                            {SessionWire{"Top", kWidth, {r11, inside}, ""}, SessionWire{"Top", kWidth, {r11, nearStrip}, ""}},
                            {}}};
    ASSERT_EQ(Restore(d, dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
    ASSERT_EQ(board.n1->CountTracks(), 2);
    // Relies on the tracks coming in the order of the wires in the file: the pour first, the strip
    // second.
    std::vector<CNode*> ends;
    for (CTrack* track : Tracks(board.n1)) ends.push_back(track->GetConnection()->GetEndNode());
    auto* inPour = dynamic_cast<CCopperTerminal*>(ends[0]->GetItem());
    ASSERT_TRUE(inPour);
    EXPECT_EQ(inPour->GetCopper(), pour);
    // Inside a filled pour the terminal stays where the wire ended; on the strip, checked below,
    // it moves 1000 units onto the centre line.
    EXPECT_EQ(inPour->GetPosition(), inside);
    auto* onStrip = dynamic_cast<CCopperTerminal*>(ends[1]->GetItem());
    ASSERT_TRUE(onStrip);
    EXPECT_EQ(onStrip->GetCopper(), strip);
    EXPECT_EQ(onStrip->GetPosition(), CPoint(nearStrip.x, r11.y - 3 * kPitch));
}

TEST_F(RestoreTest, ViaPadstacksOfSpansAndOfUnnamedClassViasFindTheirStyles) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb(1);
    CDesign& d = b.Design();
    d.SetUnits(UnitsThou);
    b.RowSymbol("RES", 2, kPitch);
    b.Part("R", "RES");
    b.Place("R1", "R", CPoint(0, 0));
    CNet* net = b.Net("N", {{"R1", 1}, {"R1", 2}});
    CPadStyle* blind = d.AddPadStyle("Blind", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    CLayerSpan* span = d.AddLayerSpan("Top-Inner", b.Layer("Top"), b.Layer("Inner1"));
    // The writer named the class's unnamed via style; the read takes the name back off.
    CPadStyle* classVia = d.AddPadStyle("IsUnNamed1", PadRound, 7000, 0, 0, 0, 3000, 0, true, 0, 0, 0, false);
    // The via style hangs on the net's class, as it would for a net whose class names its own via.
    net->SetNetClass(d.AddNetClass("C", 0, nullptr, nullptr, classVia));
    SessionSpec spec;
    spec.padstacks = {dsntest::ViaPadstack("BlindVLMSpan1", {"Top", "Inner1"})};
    // The design has no style called BlindVLMSpan1: the name must lead to the style Blind and to
    // the span from Top to Inner1. IsUnNamed1 has no padstack in the file and is found through the
    // style alone.
    spec.nets = {SessionNet{"N", {}, {SessionVia{"BlindVLMSpan1", CPoint(kPitch, kPitch), ""},
                                      SessionVia{"IsUnNamed1", CPoint(2 * kPitch, kPitch), ""}}}};
    ASSERT_EQ(Restore(d, dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
    const std::vector<CVia*> vias = Vias(net);
    ASSERT_EQ(vias.size(), 2u);
    EXPECT_EQ(vias[0]->GetStyle(), blind);
    EXPECT_EQ(vias[0]->GetLayerSpan(), span);
    EXPECT_EQ(vias[1]->GetStyle(), classVia);
    EXPECT_EQ(classVia->GetName(), "");
    EXPECT_EQ(vias[1]->GetLayerSpan(), d.GetThroughHoleSpan());
}

}  // namespace

namespace {

TEST_F(RestoreTest, TheAutoRoutersShortWiresWithinOneCopperAreDropped) {
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeAutoRouter}) {
        Board board(UnitsMillimetre);
        CDesign& d = board.Design();
        const CPoint r11 = board.Pin("R1", 1);
        AddPourLeftOfR1(board);
        const CPoint inside(r11.x - 3 * kPitch, r11.y);
        SessionSpec spec;
        spec.unit = "mm";
        spec.origin = d.GetOrigin();
        // A wire of 6 units, or 0.6 micrometre, with both ends in the same pour, so it joins
        // nothing that the copper doesn't join already.
        spec.nets = {SessionNet{"N1", {SessionWire{"Top", kWidth, {inside, inside + CPoint(6, 0)}, ""}}, {}}};
        ASSERT_EQ(Restore(d, dsntest::WriteSession(spec), "board.ses", type), ConduixCompleted);
        // Only the auto router type drops it; for a Specctra session the wire is kept as written.
        EXPECT_EQ(board.n1->CountTracks(), type == RouterTypeAutoRouter ? 0 : 1) << type;
    }
}

}  // namespace

namespace {

TEST_F(RestoreTest, AWireOfNoLengthFromAPadToItselfIsLeftOutAndTheRestIsRead) {
    struct Case {
        const char* name;
        std::string connect;
    };
    // The ends are found once from the coordinates and once from the pin references, and both ways
    // must notice that the pad is the same.
    for (const Case& c : {Case{"by place", ""}, Case{"by pin", "(connect (terminal pin R1-1) (terminal pin R1-1))"}}) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that a report from the first can't satisfy the check in the
        // second.
        host::Journal::Clear();
        Board board(UnitsThou);
        const CPoint r11 = board.Pin("R1", 1);
        SessionSpec spec = RoutedSession(board, "mil");
        // Before the net's real wire, and in a net read before another.
        spec.nets[0].wires.insert(spec.nets[0].wires.begin(), SessionWire{"Top", kWidth, {r11, r11}, c.connect});
        ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec)), ConduixCompleted) << dsntest::ShownReports();
        // The one track is the real wire listed after the empty one, so the reader went on after
        // leaving a wire out.
        EXPECT_EQ(board.n1->CountTracks(), 1);
        for (CNet* net : {board.n1, board.n2}) EXPECT_TRUE(PadsJoinedByTracks(net)) << net->GetName();
        EXPECT_NE(dsntest::ShownReports().find("Net N1: a wire of no length"), std::string::npos)
            << dsntest::ShownReports();
    }
}

// The reader leaves alone a wire whose two ends are nodes the caller
// protects, even where it does not follow the protected track.
TEST_F(RestoreTest, AWireBetweenTwoProtectedNodesIsIgnored) {
    struct Case {
        bool startProtected;
        bool endProtected;
        int tracks;  // after the read: the kept track, plus the wire when it is not ignored
    };
    // The kept track counts as one throughout. With both ends marked the new wire is ignored and
    // the count stays 1; with a single end marked it is added and makes 2.
    for (const Case& c : {Case{true, true, 1}, Case{true, false, 2}, Case{false, true, 2}}) {
        SCOPED_TRACE(std::to_string(c.startProtected) + std::to_string(c.endProtected));
        Board board(UnitsThou);
        CConnection* kept = board.b.Route(board.n1, {"R1", 1}, {"R2", 1}, board.b.Layer("Top"));
        int slot = CWorkspace::Allocate(nullptr, 0);
        // The net and the kept connection are marked in every case, so only the marks on the nodes
        // make the difference.
        board.n1->SetValue(slot, 1);
        kept->SetValue(slot, 1);
        if (c.startProtected) board.b.NodeOf({"R1", 1})->SetValue(slot, 1);
        if (c.endProtected) board.b.NodeOf({"R2", 1})->SetValue(slot, 1);
        const CPoint r11 = board.Pin("R1", 1), r21 = board.Pin("R2", 1);
        SessionSpec spec;
        spec.origin = board.Design().GetOrigin();
        // Another way between the same pins, on the other side: no protected track matches it.
        spec.nets = {SessionNet{"N1",
                                {SessionWire{"Bottom", kWidth, {r11, CPoint(r11.x + kPitch, r11.y), CPoint(r21.x + kPitch, r21.y), r21},
                                             "(connect (terminal pin R1-1) (terminal pin R2-1))"}},
                                {}}};
        ASSERT_EQ(Restore(board.Design(), dsntest::WriteSession(spec), "board.ses", RouterTypeSpecctra, slot),
                  ConduixCompleted)
            << dsntest::ShownReports();
        EXPECT_EQ(board.n1->CountTracks(), c.tracks);
        POSITION pos = nullptr;
        int junctions = 0;
        // An added wire must end on the pins themselves, and an ignored one must leave no loose
        // node behind, so no case may have a junction.
        for (CNode* node = board.n1->FirstNode(pos); node; node = board.n1->NextNode(pos))
            if (dynamic_cast<CJunction*>(node->GetItem())) ++junctions;
        EXPECT_EQ(junctions, 0);
        CWorkspace::Free(slot);
    }
}

}  // namespace
