// Router results read into an open PCB design inside one undo level.
#include <gtest/gtest.h>

#include "design/design.h"
#include "design/dump.h"
#include "import/import_entry_points.h"
#include "import_support.h"

namespace vlmport::testing {
namespace {

// Imports a second file, with ROUTER as its origin, into a design that already holds the example
// board, and checks what changes and what stays. The fixture fills the design first, because the
// routes name its parts and nets. A complete file replaces tracks; one cut short must leave a dump
// equal to that taken before. The routes text carries no __end, so each test decides whether its
// file is complete.
const char kRouterHeader[] =
    "pcb\n__version 4\n__origin ROUTER\n__units 0.00000010\n__name routed\n"
    "__viadef 6 12700 12700 7620\n__stdtext 12700 1270\n";

// GND rerouted on the bottom layer (layer 2, the second electrical layer)
// through a corner; the no-net copper's node lines come first.
const char kRoutes[] =
    "__design\n__text 0\n__nets 3\n"
    "__net ^^COPPER 2\n__widths 2540 0 1 0 1\n__pad 1\n__via 1 10 10\n"
    "__net GND 2\n__widths 2540 2540 1 0 0\n__con R1 2\n__con R2 1\n"
    "__net NOPE 1\n__con R9 1\n"
    "__coppertracks 2\n"
    "__segments 2 GND\n"
    "304800 254000 381000 330200 5080 2 0 1 0\n"
    "381000 330200 457200 254000 5080 2 0 1 0\n"
    "__segments 1 ^^COPPER\n"
    "0 0 10 10 2540 1 0 1 0\n";

class ImportRouterResultsTest : public ImportTest {
protected:
    void SetUp() override { ASSERT_EQ(Import(CString(ExampleBoard().string()), &m_design), ConduixCompleted); }
    CPcbDesign m_design;
};

TEST_F(ImportRouterResultsTest, RoutesReplaceTheTracksOfTheirNets) {
    const CString path = WriteTransfer(Dir() / "routes.qtx", std::string(kRouterHeader) + kRoutes + "__end\n");
    ASSERT_EQ(Import(path, &m_design), ConduixCompleted);
    EXPECT_EQ(m_design.GetUndoDepth(), 0);

    CNet* gnd = m_design.FindNet("GND");
    ASSERT_NE(gnd, nullptr);
    POSITION pos = nullptr;
    int routed = 0;
    // The board's own GND track was on the top layer: had it survived beside the new one, the
    // layer check would fail and the count would be 2.
    for (CConnection* c = gnd->FirstConnection(pos); c; c = gnd->NextConnection(pos)) {
        if (!c->GetTrack()) continue;
        ++routed;
        EXPECT_EQ(c->GetTrack()->GetLayer(), LayerNamed(m_design, "Bottom Copper"));
        // Both segments meet at the corner (381000,330200), so they make one track, not two.
        EXPECT_EQ(c->GetTrack()->GetSegmentCount(), 2);
        EXPECT_EQ(c->GetTrack()->GetWidth(), 5080);
    }
    EXPECT_EQ(routed, 1);
    // The file's nets are not added, and the no-net copper builds nothing.
    EXPECT_EQ(m_design.FindNet("NOPE"), nullptr);
    EXPECT_EQ(m_design.CountNets(), 2);
    EXPECT_NE(ReportText().find("NOPE"), std::string::npos);
}

TEST_F(ImportRouterResultsTest, FileEndingBeforeItsEndLeavesTheDesignAsItWas) {
    const std::string before = host::DumpDesign(m_design);
    // Only __end is absent: the routes themselves stand complete in the file, and still none of
    // them may remain.
    const CString path = WriteTransfer(Dir() / "cut.qtx", std::string(kRouterHeader) + kRoutes);
    EXPECT_EQ(Import(path, &m_design), ConduixNone);
    EXPECT_EQ(host::DumpDesign(m_design), before);
    EXPECT_EQ(m_design.GetUndoDepth(), 0);
}

TEST_F(ImportRouterResultsTest, FileEndingInsideARecordLeavesTheDesignAsItWas) {
    const std::string before = host::DumpDesign(m_design);
    std::string text = std::string(kRouterHeader) + kRoutes;
    // Cuts before the second of the two segments the GND block announces. The search needs 457200
    // as well, since 381000 330200 also stands in the first segment's line.
    text.resize(text.find("381000 330200 457200"));
    EXPECT_EQ(Import(WriteTransfer(Dir() / "cut.qtx", text), &m_design), ConduixNone);
    EXPECT_EQ(host::DumpDesign(m_design), before);
}

}  // namespace
}  // namespace vlmport::testing
