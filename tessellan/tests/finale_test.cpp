// The finale of the multi-file import: junctions joined into the items at
// their place, pads on spans, and the move onto the grid and into the area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "layoutkit/nets.h"
#include "runtime/journal.h"
#include "set/finale.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

class FinaleTest : public host::testing::HostTest {
protected:
    FinaleTest() {
        m_top = m_design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        m_inner = m_design.AddLayer("Inner 1", nullptr, UsageElectrical, SideInner);
        m_bottom = m_design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
        m_through = m_design.AddThroughHoleSpan();
        m_blind = m_design.AddLayerSpan("Top-Inner 1", m_top, m_inner);
        m_style = m_design.AddPadStyle("P60", 0, 15240, 0, 0, 0, 7620, 0, true, 0, 0, 0, false);
        m_trackStyle = m_design.AddTrackStyle("T10", 2540);
        m_small = m_design.AddPadStyle("P1", 0, 254, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
        m_allLayers = m_design.FindLayer(3, SideAll, UsageCopper, nullptr);
        m_design.GetWorkingGrid()->SetStep(254);
    }

    CFreePad* Pad(const CPoint& at, CLayer* layer) { return m_design.AddPad(m_style, at, layer); }

    // A pad in a net of its own, with a routed track to a junction 1000 units to its right.
    CNet* Connected(CFreePad* pad, const char* name) {
        CNet* net = m_design.AddNet(name);
        CNode* padNode = net->AddNode(pad);
        CJunction junction(nullptr, pad->GetPosition() + CPoint(1000, 0));
        CNode* end = net->AddNode(&junction);
        net->AddConnection(padNode, end)->Route(m_trackStyle);
        return net;
    }

    std::vector<CVia*> Vias(CNet* net) const {
        std::vector<CVia*> vias;
        POSITION pos;
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
            if (node->GetItem()->IsKindOf(RUNTIME_CLASS(CVia))) vias.push_back(static_cast<CVia*>(node->GetItem()));
        return vias;
    }

    CPcbDesign m_design;
    CLayer* m_top;
    CLayer* m_inner;
    CLayer* m_bottom;
    CLayerSpan* m_through;
    CLayerSpan* m_blind;
    CLayer* m_allLayers;
    CPadStyle* m_style;
    CPadStyle* m_small;  // small enough that pads near the origin stay inside the area
    CTrackStyle* m_trackStyle;
};

TEST_F(FinaleTest, PadsOnABlindSpanInANetBecomeViasAndOtherSpanPadsGoToTheThroughLayer) {
    CFreePad* blindInNet = Pad(CPoint(254000, 254000), m_blind);
    CNet* net = Connected(blindInNet, "N1");
    Pad(CPoint(508000, 254000), m_blind);    // no net
    CFreePad* throughInNet = Pad(CPoint(762000, 254000), m_through);
    CNet* throughNet = Connected(throughInNet, "N2");
    CFreePad* single = Pad(CPoint(1016000, 254000), m_top);

    const FinaleResult result = ConvertPadsAndShift(m_design);
    EXPECT_EQ(result.m_Vias, 1);
    EXPECT_EQ(result.m_ThroughPads, 2);
    EXPECT_EQ(result.m_Shift, CPoint(0, 0));

    // The via stands where the pad stood, on the pad's span and style, and took its track.
    ASSERT_EQ(Vias(net).size(), 1u);
    CVia* via = Vias(net)[0];
    EXPECT_EQ(via->GetPosition(), CPoint(254000, 254000));
    EXPECT_EQ(via->GetLayerSpan(), m_blind);
    EXPECT_EQ(via->GetStyle(), m_style);
    EXPECT_EQ(net->CountNodes(), 2);
    ASSERT_EQ(net->CountConnections(), 1);
    POSITION pos;
    CConnection* connection = net->FirstConnection(pos);
    EXPECT_EQ(connection->GetStartNode()->GetItem(), via);
    ASSERT_NE(connection->GetTrack(), nullptr);
    EXPECT_EQ(connection->GetTrack()->GetStart(), CPoint(254000, 254000));

    // Three free pads are left: the unconnected blind one and the through one
    // on the through layer, the single-layer one where it was.
    ASSERT_EQ(m_design.CountPads(), 3);
    std::vector<std::string> layers;
    for (CFreePad* pad = m_design.FirstPad(pos); pad; pad = m_design.NextPad(pos))
        layers.push_back(pad->GetLayer()->GetName().GetString());
    EXPECT_EQ(layers, (std::vector<std::string>{"All Layers", "All Layers", "Top"}));
    EXPECT_EQ(throughInNet->GetNet(), throughNet);
    EXPECT_TRUE(Vias(throughNet).empty());
    EXPECT_EQ(single->GetLayer(), m_top);
}

TEST_F(FinaleTest, PadsOffTheTenGridMoveTheDesignOntoIt) {
    // All pads at (1270, 2540) on a grid of 254: remainders (0, 0) on the grid
    // and (1270, 0) on ten grids, so x moves by 2540 - 1270.
    for (int i = 0; i < 3; ++i) m_design.AddPad(m_small, CPoint(1270, 2540), m_top);
    ASSERT_EQ(m_design.GetAreaBox().Covers(m_design.GetExtents(false)), 2);
    const FinaleResult result = ConvertPadsAndShift(m_design);
    EXPECT_EQ(result.m_Shift, CPoint(1270, 0));
    POSITION pos;
    EXPECT_EQ(m_design.FirstPad(pos)->GetPosition(), CPoint(2540, 2540));
}

TEST_F(FinaleTest, TheMostCommonRemaindersDecide) {
    // Two pads 100 units off the grid, one on it: the design moves by 10 grids
    // minus the remainder, which is the same on both lists.
    Pad(CPoint(254000 + 100, 508000 + 100), m_top);
    Pad(CPoint(762000 + 100, 254000 + 100), m_top);
    Pad(CPoint(254000, 254000), m_top);
    const FinaleResult result = ConvertPadsAndShift(m_design);
    EXPECT_EQ(result.m_Shift, CPoint(2540 - 100, 2540 - 100));
}

TEST_F(FinaleTest, WithoutFreePadsAndInsideTheAreaNothingMoves) {
    CNet* net = m_design.AddNet("N");
    CJunction a(nullptr, CPoint(100123, 200077)), b(nullptr, CPoint(300123, 200077));
    CNode* first = net->AddNode(&a);
    CNode* second = net->AddNode(&b);
    net->AddConnection(first, second)->Route(m_trackStyle);
    const FinaleResult result = ConvertPadsAndShift(m_design);
    EXPECT_EQ(result.m_Shift, CPoint(0, 0));
    POSITION pos;
    EXPECT_EQ(net->FirstNode(pos)->GetPosition(), CPoint(100123, 200077));
}

TEST_F(FinaleTest, ItemsOutsideTheAreaMoveInToTheGridStepPastItsCorner) {
    // No free pad: only the move into the area, onto the grid point nearest
    // one grid step past the extents' lower left.
    CNet* net = m_design.AddNet("N");
    CJunction a(nullptr, CPoint(-1000, -500)), b(nullptr, CPoint(5000, 500));
    CNode* first = net->AddNode(&a);
    CNode* second = net->AddNode(&b);
    net->AddConnection(first, second)->Route(m_trackStyle);
    const CBox extents = m_design.GetExtents(false);
    const FinaleResult result = ConvertPadsAndShift(m_design);
    // Grid(254 - left, 254) on each axis.
    auto expected = [](std::int64_t low) {
        const std::int64_t value = 254 - low;
        return static_cast<std::int32_t>((value + 127) / 254 * 254);
    };
    EXPECT_EQ(result.m_Shift, CPoint(expected(extents.Left()), expected(extents.Bottom())));
    EXPECT_EQ(m_design.GetAreaBox().Covers(m_design.GetExtents(false)), 2);
}

TEST_F(FinaleTest, AGridWithoutAStepIsRefusedAndThePadsAreStillPutRight) {
    m_design.GetWorkingGrid()->SetStep(0);
    CFreePad* blind = Pad(CPoint(1271, 2543), m_blind);
    CFreePad* onTop = Pad(CPoint(-5000, -5000), m_top);  // outside the area too
    const FinaleResult result = ConvertPadsAndShift(m_design);
    EXPECT_TRUE(result.m_bGridRefused);
    EXPECT_EQ(result.m_Shift, CPoint(0, 0));
    EXPECT_EQ(blind->GetLayer(), m_allLayers);
    EXPECT_EQ(onTop->GetPosition(), CPoint(-5000, -5000));
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, MsgNoGridStep);
}

TEST_F(FinaleTest, JunctionsAtOnePlaceBecomeOne) {
    // Two tracks drawn from files of their own end in two junctions at one place: one junction takes both.
    CNet* net = m_design.AddNet("N");
    CJunction left(nullptr, CPoint(0, 50800)), middle(nullptr, CPoint(50800, 50800)),
        again(nullptr, CPoint(50800, 50800)), right(nullptr, CPoint(101600, 50800));
    CNode* leftNode = net->AddNode(&left);
    CNode* middleNode = net->AddNode(&middle);
    CNode* againNode = net->AddNode(&again);
    CNode* rightNode = net->AddNode(&right);
    net->AddConnection(leftNode, middleNode)->Route(m_trackStyle);
    net->AddConnection(againNode, rightNode)->Route(m_trackStyle);
    ASSERT_EQ(net->CountNodes(), 4);

    RepairJunctions(m_design);
    EXPECT_EQ(net->CountNodes(), 3);
    EXPECT_EQ(net->CountConnections(), 2);
    POSITION pos;
    int atMiddle = 0;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
        if (node->GetPosition() == CPoint(50800, 50800)) {
            ++atMiddle;
            EXPECT_EQ(node->CountConnections(), 2);
        }
    EXPECT_EQ(atMiddle, 1);
}

TEST_F(FinaleTest, TheWholeFinaleIsOneUndoLevelThatStays) {
    m_design.AddPad(m_small, CPoint(1270, 2540), m_top);
    int placed = 0;
    const int depth = m_design.GetUndoDepth();
    const FinaleResult result = RunFinale(m_design, [&placed](CDesign&) { ++placed; });
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(m_design.GetUndoDepth(), depth);
    EXPECT_EQ(result.m_Shift, CPoint(1270, 0));
    POSITION pos;
    EXPECT_EQ(m_design.FirstPad(pos)->GetPosition(), CPoint(2540, 2540));
}

}  // namespace
}  // namespace tessellan
