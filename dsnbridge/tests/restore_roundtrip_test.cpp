// The round trip a user makes: the DSN writer exports a board, a router
// (a stand-in that draws straight wires) routes it, and the session reader
// brings the routes back onto the board's pins, in every unit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/journal.h"
#include "session_fixture.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"

using host::testing::DesignBuilder;

namespace {

constexpr long kPitch = 25400;

// Through-hole parts R1..R3, a surface part U1 on the top and U2 mirrored
// onto the bottom; nets between them, one needing a via between the sides.
std::unique_ptr<CDesign> RoundTripBoard(int units) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.SetUnits(units);
    d.SetOrigin(CPoint(-3333, 7777));
    b.RowSymbol("RES", 2, kPitch);
    b.Part("R", "RES");
    CPadStyle* smd = d.AddPadStyle("S20", PadSquare, 5080, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
    CSymbol* chip = d.AddSymbol("CHIP");
    for (int i = 0; i < 2; ++i) chip->AddPad(smd, CPoint(i * kPitch, 0), d.FindLayer("Top Pads"));
    b.Part("C", "CHIP");
    d.AddPadStyle("Via24", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    d.GetDefaults()->SetViaStyle(d.FindPadStyle("Via24"));
    b.Place("R1", "R", CPoint(0, 0));
    b.Place("R2", "R", CPoint(0, 3 * kPitch));
    b.Place("R3", "R", CPoint(5 * kPitch, 0));
    b.Place("U1", "C", CPoint(5 * kPitch, 3 * kPitch));
    b.Place("U2", "C", CPoint(9 * kPitch, 6 * kPitch), CAngle(), true);
    b.Net("GND", {{"R1", 1}, {"R2", 1}, {"R3", 1}});
    b.Net("SIG 1", {{"R1", 2}, {"U1", 1}});
    b.Net("X-Y", {{"U1", 2}, {"U2", 1}});
    b.Net("LAST", {{"R3", 2}, {"U2", 2}});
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
    for (int units : {UnitsMillimetre, UnitsThou, UnitsInch}) {
        SCOPED_TRACE(units);
        std::unique_ptr<CDesign> design = RoundTripBoard(units);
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
    }
}

}  // namespace
