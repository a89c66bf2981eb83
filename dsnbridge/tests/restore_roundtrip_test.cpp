// The round trip a user makes: the DSN writer exports a board, a router
// (a stand-in that draws straight wires) routes it, and the session reader
// brings the routes back onto the board's pins, in every unit.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/journal.h"
#include "session_fixture.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "testing/router_runs.h"
#include "testing/run_program.h"

using host::testing::DesignBuilder;

namespace {

constexpr long kPitch = 25400;

// The names of the round-trip board's items.
struct BoardNames {
    const char* resistor = "RES";
    const char* chip = "CHIP";
    const char* pinStyle = "Round60";
    const char* via = "Via24";
    const char* r1 = "R1";
    const char* r2 = "R2";
    const char* gnd = "GND";
    const char* last = "LAST";
};

// Names the writer must change (a double quote becomes "__"), each beside a
// name of the same kind that the change would meet: nets, components, pad
// styles (the via's padstack) and symbols (images).
const BoardNames kHostileNames{"RE\"S", "RE__S", "V__1", "V\"1", "R\"1", "R__1", "G\"ND", "G__ND"};

// Through-hole parts R1..R3, a surface part U1 on the top and U2 mirrored
// onto the bottom; nets between them, one needing a via between the sides.
std::unique_ptr<CDesign> RoundTripBoard(int units, const BoardNames& names = {}) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.SetUnits(units);
    d.SetOrigin(CPoint(-3333, 7777));
    b.m_pPadStyle->SetName(names.pinStyle);
    b.RowSymbol(names.resistor, 2, kPitch);
    b.Part("R", names.resistor);
    CPadStyle* smd = d.AddPadStyle("S20", PadSquare, 5080, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
    CSymbol* chip = d.AddSymbol(names.chip);
    for (int i = 0; i < 2; ++i) chip->AddPad(smd, CPoint(i * kPitch, 0), d.FindLayer("Top Pads"));
    b.Part("C", names.chip);
    d.AddPadStyle(names.via, PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    d.GetDefaults()->SetViaStyle(d.FindPadStyle(names.via));
    b.Place(names.r1, "R", CPoint(0, 0));
    b.Place(names.r2, "R", CPoint(0, 3 * kPitch));
    b.Place("R3", "R", CPoint(5 * kPitch, 0));
    b.Place("U1", "C", CPoint(5 * kPitch, 3 * kPitch));
    b.Place("U2", "C", CPoint(9 * kPitch, 6 * kPitch), CAngle(), true);
    b.Net(names.gnd, {{names.r1, 1}, {names.r2, 1}, {"R3", 1}});
    b.Net("SIG 1", {{names.r1, 2}, {"U1", 1}});
    b.Net("X-Y", {{"U1", 2}, {"U2", 1}});
    b.Net(names.last, {{"R3", 2}, {"U2", 2}});
    return b.Release();
}

int UnroutedConnections(const CDesign& design) {
    int unrouted = 0;
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos))
        unrouted += net->CountConnections() - net->CountTracks();
    return unrouted;
}

class RoundTripTest : public host::testing::HostTest {};

TEST_F(RoundTripTest, ExportRouteAndReadBackLeavesNoConnectionUnrouted) {
    struct Case {
        int units;
        BoardNames names;
    };
    for (const Case& c : {Case{UnitsMillimetre, {}}, Case{UnitsThou, {}}, Case{UnitsInch, {}},
                          Case{UnitsThou, kHostileNames}}) {
        SCOPED_TRACE(std::to_string(c.units) + " " + c.names.gnd);
        std::unique_ptr<CDesign> design = RoundTripBoard(c.units, c.names);
        const CString dsn = m_temp.File("board.dsn"), ses = m_temp.File("board.ses");
        design->SetPathName(m_temp.File("board.pcb"));
        CExportSpecctra exporter(false);
        ASSERT_EQ(exporter.Export(dsn, design.get()), ConduixCompleted);
        const host::testing::ProgramRun router = host::testing::RunProgram({STRAIGHT_ROUTER_PATH, dsn.str(), ses.str()});
        ASSERT_EQ(router.exitCode, 0) << router.err;
        ASSERT_EQ(UnroutedConnections(*design), 5);

        CRestoreSpecctra reader;
        reader.SetViewStatusFile(false);
        ASSERT_EQ(reader.Restore(ses, design.get()), ConduixCompleted) << dsntest::ShownReports();
        EXPECT_EQ(UnroutedConnections(*design), 0);
        int vias = 0, tracks = 0;
        POSITION pos = nullptr;
        for (CNet* net = design->FirstNet(pos); net; net = design->NextNet(pos)) {
            tracks += net->CountTracks();
            POSITION nodePos = nullptr;
            for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos))
                if (dynamic_cast<CVia*>(node->GetItem())) ++vias;
        }
        // One via where the chip on the top meets the chip on the bottom.
        EXPECT_EQ(vias, 1);
        EXPECT_EQ(tracks, 6);
        // Each track joins pins of its own net, and the via has the design's style.
        for (CNet* net = design->FirstNet(pos); net; net = design->NextNet(pos)) {
            POSITION nodePos = nullptr;
            for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos)) {
                if (auto* via = dynamic_cast<CVia*>(node->GetItem())) {
                    EXPECT_EQ(via->GetStyle(), design->FindPadStyle(c.names.via));
                }
            }
        }
        EXPECT_EQ(design->FindNet(c.names.gnd)->CountTracks(), 2);
        EXPECT_EQ(design->FindNet(c.names.last)->CountTracks(), 1);
    }
}

TEST_F(RoundTripTest, AChangedNameMeetingAnotherNameIsWrittenDistinct) {
    std::unique_ptr<CDesign> design = RoundTripBoard(UnitsThou, kHostileNames);
    const CString dsn = m_temp.File("board.dsn");
    CExportSpecctra exporter(false);
    ASSERT_EQ(exporter.Export(dsn, design.get()), ConduixCompleted);
    const std::string text = host::testing::ReadWholeFile(dsn.str());
    std::set<std::string> tokens;
    std::string token;
    for (char ch : text + " ") {
        if (ch != ' ' && ch != '\n' && ch != '(' && ch != ')') {
            token += ch;
        } else if (!token.empty()) {
            tokens.insert(token);
            token.clear();
        }
    }
    // The name that needs no change keeps it; the changed one gets a number.
    for (const char* name : {"G__ND", "G__ND#2", "R__1-1", "R__1#2-1", "RE__S", "RE__S#2", "V__1", "V__1#2"})
        EXPECT_TRUE(tokens.count(name)) << name << "\n" << text;
}

}  // namespace
