// A small board imported item by item, and the header's layers.
#include <gtest/gtest.h>

#include "import/import_ulti.h"
#include "layoutkit/nets.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

// Adds a node lookup to the shared test fixture. Most tests import a text through ImportText and
// look only at the finished design; two drive a CImportUlti worker themselves, to see its layer
// list or to run one step alone.
class BoardImportTest : public UltiTest {
protected:
    // Walks the net's nodes and gives the first whose item is of the given class or derives from
    // it, or null when there is none. The null answer is used too: it shows that no junction is
    // left on a net.
    static CNode* NodeOfKind(CNet* net, const CRuntimeClass* kind) {
        POSITION pos;
        for (CNode* n = net->FirstNode(pos); n; n = net->NextNode(pos))
            if (n->GetItem()->IsKindOf(kind)) return n;
        return nullptr;
    }
};

TEST_F(BoardImportTest, SmallBoardItemByItem) {
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, SmallBoard()), ConduixCompleted);
    // Design units in one thou, so the sizes below read directly as thou: 100 for the grid, 72 and
    // 42 for the pad, 10 for the track.
    const int thou = CDesign::ThouToDsu(1);

    CLayer* top = design.FindLayer("Top Electrical");
    CLayer* bottom = design.FindLayer("Bottom Electrical");
    // Fatal checks guard each pointer that is used further on, so a missing item fails the test
    // instead of crashing the whole run.
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->GetBias(), BiasHorizontal);
    EXPECT_EQ(bottom->GetBias(), BiasVertical);
    ASSERT_NE(design.FindLayer("Top Silkscreen"), nullptr);
    EXPECT_EQ(design.FindLayer("Top Silkscreen")->GetType(), design.FindLayerType("Silkscreen"));
    EXPECT_EQ(design.GetWorkingGrid()->GetStep(), 100 * thou);

    CPadStyle* pad = design.FindPadStyle("1");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetShape(), PadRound);
    EXPECT_EQ(pad->GetSize(), 72 * thou);
    EXPECT_EQ(pad->GetDrill(), 42 * thou);
    CPadStyle* via = design.FindPadStyle("V0");
    ASSERT_NE(via, nullptr);
    // Compares pointers: the defaults must refer to the design's own V0 style, not to another
    // style with equal values. The net class below is held to the same.
    EXPECT_EQ(design.GetDefaults()->GetViaStyle(), via);
    ASSERT_NE(design.FindTrackStyle("1"), nullptr);
    EXPECT_EQ(design.FindTrackStyle("1")->GetWidth(), 10 * thou);

    CNet* gnd = design.FindNet("GND");
    CNet* vcc = design.FindNet("VCC");
    ASSERT_TRUE(gnd && vcc);
    ASSERT_NE(gnd->GetNetClass(), nullptr);
    EXPECT_EQ(gnd->GetNetClass()->GetName(), "SIGNAL");
    EXPECT_EQ(gnd->GetNetClass()->GetViaStyle(), via);

    CComponentInstance* r1 = design.FindComponentInstance("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetComponent()->GetPcbSymbol(), "RES");
    ASSERT_NE(r1->FindAttribute("VALUE"), nullptr);
    EXPECT_EQ(r1->FindAttribute("VALUE")->GetValue(), "10k");
    CSymbolInstance* placed = r1->GetSymbolInstance(0);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->IsPlaced());
    EXPECT_EQ(placed->GetPosition(), At(1000000, 2000000));
    ASSERT_EQ(placed->CountPads(), 2);
    // Pad 1 lies 100000 to the left of the symbol's origin, so with R1 placed at x 1000000 it
    // lands at 900000.
    EXPECT_EQ(placed->FindPad(1)->GetPosition(), At(900000, 2000000));
    EXPECT_EQ(placed->FindPad(1)->GetNet(), gnd);
    EXPECT_EQ(placed->FindPad(2)->GetNet(), vcc);

    // GND: the two segments from pad 1 joined into one track through their junction.
    ASSERT_EQ(gnd->CountConnections(), 1);
    POSITION pos;
    CConnection* c = gnd->FirstConnection(pos);
    ASSERT_TRUE(c->GetTrack());
    EXPECT_EQ(c->GetTrack()->GetLayer(), top);
    ASSERT_EQ(c->GetTrack()->GetSegmentCount(), 2);
    // Joining keeps each segment's own fixed flag: the first stays fixed and the second stays
    // free, although they now share one track.
    EXPECT_TRUE(c->GetTrack()->GetSegment(0).GetFixed());
    EXPECT_FALSE(c->GetTrack()->GetSegment(1).GetFixed());
    // The track starts on pad 1 of R1 and ends at the far end of the second segment, so the joined
    // track runs away from the pad.
    EXPECT_EQ(c->GetTrack()->GetStart(), At(900000, 2000000));
    EXPECT_EQ(c->GetTrack()->GetEnd(), At(1500000, 3000000));

    // VCC: pad 2 to the via on the bottom layer; the junction made at the
    // track's end went into the via.
    CNode* viaNode = NodeOfKind(vcc, RUNTIME_CLASS(CVia));
    ASSERT_NE(viaNode, nullptr);
    EXPECT_EQ(viaNode->GetPosition(), At(2500000, 2000000));
    EXPECT_EQ(NodeOfKind(vcc, RUNTIME_CLASS(CJunction)), nullptr);
    ASSERT_EQ(vcc->CountConnections(), 1);
    c = vcc->FirstConnection(pos);
    EXPECT_EQ(c->GetTrack()->GetLayer(), bottom);
    // The connection may run in either direction, so the via is accepted at either end.
    EXPECT_TRUE(c->GetStartNode() == viaNode || c->GetEndNode() == viaNode);

    ASSERT_EQ(design.CountText(), 1);
    CFreeText* text = design.FirstText(pos);
    EXPECT_EQ(text->GetText(), "TOP TEXT");
    EXPECT_EQ(text->GetLayer(), design.FindLayer("Top Silkscreen"));
    const CBox extents = text->GetExtents();
    // The text is checked by the middle of its extents, since the box's corners depend on the size
    // of the drawn text. A difference of up to 2 design units is let through.
    EXPECT_NEAR(extents.Centre().x, At(500000, 500000).x, 2);
    EXPECT_NEAR(extents.Centre().y, At(500000, 500000).y, 2);

    // The two outline pieces became one closed outline.
    ASSERT_EQ(design.CountBoard(), 1);
    CBoard* board = design.FirstBoard(pos);
    EXPECT_TRUE(board->GetShape().IsClosed());
    EXPECT_EQ(board->GetShape().Box(), CBox(At(0, 0), At(5000000, 4000000)));
}

// The position in m_Layers is the layer's position in the file: top, bottom, then the inner layers
// with each pair swapped. Six layers give 2, 1, 4, 3 after the outer two. With an odd count the
// last inner layer has no partner and keeps its place, so five layers give 2, 1, 3.
TEST_F(BoardImportTest, InnerLayersComeInSwappedPairsAndOddCountsLoseNothing) {
    struct Case {
        int layers;
        std::vector<const char*> order;
    } cases[] = {
        {2, {"Top Electrical", "Bottom Electrical"}},
        {4, {"Top Electrical", "Bottom Electrical", "Inner 2", "Inner 1"}},
        {6, {"Top Electrical", "Bottom Electrical", "Inner 2", "Inner 1", "Inner 4", "Inner 3"}},
        {3, {"Top Electrical", "Bottom Electrical", "Inner 1"}},
        {5, {"Top Electrical", "Bottom Electrical", "Inner 2", "Inner 1", "Inner 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        CPcbDesign design;
        // The header steps are called one by one because the test needs the worker's own layer
        // list, which the finished design does not show in file order. The text is set before
        // DetectKind, and the header is read only after the kind is known and the units are set.
        CImportUlti worker;
        worker.SetDesign(&design);
        worker.SetText(BoardHeader(c.layers));
        CDocTemplate* found = nullptr;
        ASSERT_TRUE(worker.DetectKind(&found));
        worker.InitUnits();
        worker.ReadBoardHeader();
        // Must be fatal: the loop below indexes m_Layers up to the expected count.
        ASSERT_EQ(worker.m_Layers.size(), c.order.size());
        for (std::size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(worker.m_Layers[i]->GetName(), c.order[i]);
    }
}

TEST_F(BoardImportTest, PlaneNetsAndClearances) {
    // The spacings are first set to 1, a value the file does not contain, so each later check
    // tells whether the import wrote that pair.
    CPcbDesign design;
    // Pairs the design's clearance rules already hold get the file's values.
    design.GetDesignSpacings()->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingPad, 1);
    design.GetDesignSpacings()->SetSpacing(CSpacings::SpacingBoard, CSpacings::SpacingCopper, 1);
    // The file gives no value for text to text, so this pair must still be 1 after the import.
    design.GetDesignSpacings()->SetSpacing(CSpacings::SpacingText, CSpacings::SpacingText, 1);
    // The list holds one net number for each layer in file order, -1 meaning no plane net.
    // Clearances come at 25400 to the thou: 304800 is 12 thou for track to pad, and 1270000 is 50
    // thou for board to copper.
    const std::string text = BoardHeader(4, {-1, -1, 1, -1}) + "*TT SIGNAL 254000 304800\n*N +GND SIGNAL\n*N +VCC SIGNAL\n" +
                             "*TC 0 1270000\n*TS\n-\n-\n-\n-1 0 100 0 100 100;\n;\n;\n";
    ASSERT_EQ(ImportText(design, text), ConduixCompleted);
    // File position 3 is Inner 2; net 1 is VCC.
    CLayer* inner2 = design.FindLayer("Inner 2");
    ASSERT_NE(inner2, nullptr);
    EXPECT_EQ(inner2->GetNet(), design.FindNet("VCC"));
    // A plane net also changes the layer's bias to plane.
    EXPECT_EQ(inner2->GetBias(), BiasPlane);
    // Inner 1 is the fourth layer in the file, where the list has -1, so it gets no net.
    EXPECT_EQ(design.FindLayer("Inner 1")->GetNet(), nullptr);
    const CDesignSpacings* spacings = design.GetDesignSpacings();
    EXPECT_EQ(spacings->GetValue(CSpacings::SpacingTrack, CSpacings::SpacingPad), CDesign::ThouToDsu(12));
    EXPECT_EQ(spacings->GetValue(CSpacings::SpacingBoard, CSpacings::SpacingCopper), CDesign::ThouToDsu(50));
    EXPECT_EQ(spacings->GetValue(CSpacings::SpacingText, CSpacings::SpacingText), 1);
}

// A line run gives one fixed coordinate, here 1000000, and a range, here 200000 to 400000.
// Direction 1 fixes y and 2 fixes x. Direction 3 fixes x + y and runs along x - y; direction 4
// fixes x - y and runs along x + y. For direction 4 the start is x = (1000000 + 200000) / 2 =
// 600000 and y = (200000 - 1000000) / 2 = -400000.
TEST_F(BoardImportTest, LineRunDirections) {
    struct Case {
        int direction;
        CPoint start;
        CPoint end;
    } cases[] = {
        {1, At(200000, 1000000), At(400000, 1000000)},
        {2, At(1000000, 200000), At(1000000, 400000)},
        {4, At(600000, -400000), At(700000, -300000)},
        {3, At(600000, 400000), At(700000, 300000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        CPcbDesign design;
        const std::string text = BoardHeader(2) + "*LT 1 1000000 200000 400000 65535 1 1 " + std::to_string(c.direction) + ";\n";
        ASSERT_EQ(ImportText(design, text), ConduixCompleted);
        ASSERT_EQ(design.CountCopper(), 1);  // no net: free copper
        POSITION pos;
        const CShape& shape = design.FirstCopper(pos)->GetShape();
        EXPECT_EQ(shape.GetStart(), c.start);
        EXPECT_EQ(shape.GetEnd(), c.end);
    }
}

// Segments that meet on one layer become one track, whatever their order or direction, and the
// junction between them goes away. A point where three meet keeps its junction, so the tee has
// three connections and four junctions. Ends on different layers do not meet, even at the same
// point: each layer keeps its own two junctions.
TEST_F(BoardImportTest, SegmentsBuildTracks) {
    struct Case {
        const char* name;
        // Each record gives the layer, the two end points and then the net number; number 0 is the
        // net A added in front of the records.
        std::string records;
        int connections;
        int segments;  // of the first connection, after straight runs in one line are joined
        int junctions;
    } cases[] = {
        {"duplicate added once", "*LV 1 0 0 100000 0 0 1 1\n*LV 1 100000 0 0 0 0 1 1\n", 1, 1, 2},
        {"end to start joined", "*LV 1 0 0 100000 0 0 1 1\n*LV 1 100000 0 100000 100000 0 1 1\n", 1, 2, 2},
        {"start to start joined", "*LV 1 100000 0 0 0 0 1 1\n*LV 1 100000 0 100000 100000 0 1 1\n", 1, 2, 2},
        {"gap bridged by a third", "*LV 1 0 0 100000 0 0 1 1\n*LV 1 200000 100000 300000 100000 0 1 1\n"
                                   "*LV 1 100000 0 200000 100000 0 1 1\n", 1, 3, 2},
        {"tee splits the track", "*LV 1 0 0 100000 0 0 1 1\n*LV 1 100000 0 200000 0 0 1 1\n"
                                 "*LV 1 100000 0 100000 100000 0 1 1\n", 3, 1, 4},
        {"other layer stays apart", "*LV 1 0 0 100000 0 0 1 1\n*LV 2 100000 0 200000 0 0 1 1\n", 2, 1, 4},
        {"within 2 units meets", "*LV 1 0 0 100000 0 0 1 1\n*LV 1 100200 0 100200 100000 0 1 1\n", 1, 2, 2},
        // Tidied to nothing, the track keeps one segment that ends where it starts.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPcbDesign design;
        ASSERT_EQ(ImportText(design, BoardHeader(2) + "*N +A X\n" + c.records), ConduixCompleted);
        CNet* net = design.FindNet("A");
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->CountConnections(), c.connections);
        int junctions = 0;
        POSITION pos;
        // A net's nodes can also be pads or vias, so only the junctions among them are counted.
        for (CNode* n = net->FirstNode(pos); n; n = net->NextNode(pos))
            junctions += n->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)) ? 1 : 0;
        EXPECT_EQ(junctions, c.junctions);
        CConnection* first = net->FirstConnection(pos);
        ASSERT_TRUE(first && first->GetTrack());
        EXPECT_EQ(first->GetTrack()->GetSegmentCount(), c.segments);
    }
}

TEST_F(BoardImportTest, TheTidyUpLeavesNoTrackWithoutASegment) {
    CPcbDesign design;
    CImportUlti worker;
    worker.SetDesign(&design);
    // This import only gives the design its layers, so that Top Electrical can be found below. The
    // worker under test reads no text itself; it just shares the design.
    ASSERT_EQ(ImportText(design, BoardHeader(2)), ConduixCompleted);
    CNet* net = design.AddNet("A");
    // A track whose only segment has no length: the tidy-up drops that
    // segment, and the track must still end where it starts.
    CJunction start(design.GetDefaults()->GetJunctionStyle(), CPoint(1000, 1000));
    CJunction end(design.GetDefaults()->GetJunctionStyle(), CPoint(5000, 1000));
    CTrack track;
    track.SetLayer(design.FindLayer("Top Electrical"));
    track.Start(CPoint(1000, 1000));
    track.InsertSegmentAfterEnd(CPoint(1000, 1000));
    ASSERT_NE(net->AddConnection(net->AddJunction(&start), net->AddJunction(&end), &track), nullptr);
    // Called directly, because the track was built by hand and did not come from a file.
    worker.TidyNets();
    POSITION pos;
    CConnection* connection = net->FirstConnection(pos);
    ASSERT_TRUE(connection && connection->GetTrack());
    ASSERT_EQ(connection->GetTrack()->GetSegmentCount(), 1);
    // The one segment left has no length: it ends at the track's start.
    EXPECT_EQ(connection->GetTrack()->GetSegment(0).GetEnd(), connection->GetTrack()->GetStart());
}

}  // namespace
}  // namespace ultimate::testing
