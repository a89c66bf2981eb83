/*
 * Checks CVLMDesign, a wrapper over a design, by calling it and then looking at what the design
 * holds. The early tests cover lookups that add an item when none matches, net names fit for a
 * file, and the numbering of layers. The net tests put routed segments into one net, where ends at
 * the same place share a junction, and then split, join or take over those junctions while
 * counting nodes and connections. The last tests cover access by position and the counting of
 * copper. Each fixture test gets a new design and wrapper, so nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "figura/arc_chords.h"
#include "design/design.h"
#include "net_names.h"
#include "vlm_design.h"

namespace vlmport {
namespace {

class VLMDesignTest : public ::testing::Test {
protected:
    VLMDesignTest() : m_wrapper(&m_design) {}

    CLayer* Electrical(const char* name, int side) {
        return m_design.AddLayer(name, nullptr, UsageElectrical, side, nullptr);
    }

    // Declared before m_wrapper, which is built with its address. Members are built in this order
    // and destroyed in reverse, so the wrapper goes before the design does.
    CPcbDesign m_design;
    CVLMDesign m_wrapper;
};

// One lookup and the count it should raise. The result is an untyped pointer so that styles, net
// classes and layers can share one loop; only its identity is compared.
struct FindOrAddCase {
    const char* kind;
    std::function<const void*(CVLMDesign&)> find;
    std::function<int(const CDesign&)> count;
};

TEST_F(VLMDesignTest, FindOrAddGivesTheSameItemAgainAndAddsNothing) {
    const FindOrAddCase cases[] = {
        {"line style", [](CVLMDesign& d) { return d.FindLineStyle(300); }, [](const CDesign& d) { return d.CountLineStyles(); }},
        {"track style", [](CVLMDesign& d) { return d.FindTrackStyle(300); }, [](const CDesign& d) { return d.CountTrackStyles(); }},
        {"text style", [](CVLMDesign& d) { return d.FindTextStyle(1000, 100); }, [](const CDesign& d) { return d.CountTextStyles(); }},
        {"pad style", [](CVLMDesign& d) { return d.FindPadStyle(PadRectangle, 600, 900, 300); }, [](const CDesign& d) { return d.CountPadStyles(); }},
        {"net class", [](CVLMDesign& d) { return d.FindNetClass(0, d.FindTrackStyle(250), nullptr, nullptr); }, [](const CDesign& d) { return d.CountNetClasses(); }},
        {"inner layer", [](CVLMDesign& d) { return d.FindLayer("3", SideInner, UsageElectrical, true); }, [](const CDesign& d) { return d.CountLayers(); }},
        {"top layer", [](CVLMDesign& d) { return d.FindLayer("Top", SideTop, UsageElectrical, true); }, [](const CDesign& d) { return d.CountLayers(); }},
    };
    for (const FindOrAddCase& c : cases) {
        // Counted afresh for each case because all of them share one design. The net class lookup,
        // for one, also makes a track style of 250, which its own count does not see.
        const int before = c.count(m_design);
        const void* first = c.find(m_wrapper);
        ASSERT_NE(first, nullptr) << c.kind;
        EXPECT_EQ(c.count(m_design), before + 1) << c.kind;
        EXPECT_EQ(c.find(m_wrapper), first) << c.kind;
        EXPECT_EQ(c.count(m_design), before + 1) << c.kind;
    }
}

TEST_F(VLMDesignTest, NewStylesAreNamedByTheCountOfTheirKind) {
    // With no track style to choose from, a negative width makes one of width 0, named "0" because
    // none came before it. The second call finds that one again, so 700 becomes "1". Pad styles
    // are counted apart and start at "0" once more.
    EXPECT_EQ(m_wrapper.FindTrackStyle(-1)->GetName(), "0");
    EXPECT_EQ(m_wrapper.FindTrackStyle(-1)->GetWidth(), 0);
    EXPECT_EQ(m_wrapper.FindTrackStyle(700)->GetName(), "1");
    EXPECT_EQ(m_wrapper.FindPadStyle(PadRound, 600, 0, 0)->GetName(), "0");
}

TEST_F(VLMDesignTest, NegativeWidthGivesTheFirstNarrowestStyle) {
    m_design.AddTrackStyle("wide", 300);
    CTrackStyle* first200 = m_design.AddTrackStyle("narrow", 200);
    m_design.AddTrackStyle("narrow too", 200);
    // The narrowest of all, but a name in brackets marks a style as reserved and the search passes
    // it over. Of the two styles of 200 that remain, the one added first wins.
    m_design.AddTrackStyle("[host]", 100);
    EXPECT_EQ(m_wrapper.FindTrackStyle(-1), first200);
}

TEST_F(VLMDesignTest, ReservedStylesArePassedOverEvenWhenTheirValuesMatch) {
    // Shape, size and drill all equal what is asked for below, so only the bracketed name can keep
    // this style from being found. The lookup has to make a second style with the same values.
    CPadStyle* reserved = m_design.AddPadStyle("[via]", PadRound, 600, 0, 0, 0, 300, 0, true, 0, 0, 0, false);
    CPadStyle* found = m_wrapper.FindPadStyle(PadRound, 600, 0, 300);
    EXPECT_NE(found, reserved);
    EXPECT_EQ(found->GetDrill(), 300);

    m_design.AddLineStyle("[thin]", 100);
    CLineStyle* open = m_design.AddLineStyle("thin", 100);
    EXPECT_EQ(m_wrapper.FindLineStyle(100), open);
}

TEST_F(VLMDesignTest, SecondSizeCountsOnlyForShapesWithASecondDimension) {
    // A round pad has no second size, so 999 is stored as 0 and a later request with 123 finds the
    // same style. For a rectangle the value is part of the match: 800 and 900 give two styles.
    CPadStyle* round = m_wrapper.FindPadStyle(PadRound, 600, 999, 0);
    EXPECT_EQ(round->GetLength(), 0);
    EXPECT_EQ(m_wrapper.FindPadStyle(PadRound, 600, 123, 0), round);
    CPadStyle* rectangle = m_wrapper.FindPadStyle(PadRectangle, 600, 900, 0);
    EXPECT_NE(m_wrapper.FindPadStyle(PadRectangle, 600, 800, 0), rectangle);
}

TEST_F(VLMDesignTest, NetClassTakesTheNominalStyleForAMissingMinimum) {
    CTrackStyle* nominal = m_wrapper.FindTrackStyle(250);
    // The missing minimum is filled in before the class is stored or compared, so asking with null
    // and asking with the nominal style lead to one class. The first argument is compared as well,
    // and 1 in place of 0 gives another class.
    CNetClass* netClass = m_wrapper.FindNetClass(0, nominal, nullptr, nullptr);
    EXPECT_EQ(netClass->GetMinimumStyle(), nominal);
    EXPECT_EQ(m_wrapper.FindNetClass(0, nominal, nominal, nullptr), netClass);
    EXPECT_NE(m_wrapper.FindNetClass(1, nominal, nominal, nullptr), netClass);
}

TEST_F(VLMDesignTest, NoNetNameAvoidsTheDesignsNetsAndIsKept) {
    EXPECT_EQ(m_wrapper.GetNoNetName(), "^^COPPER");
    CPcbDesign other;
    other.AddNet("^^COPPER");
    other.AddNet("^^COPPER1");
    CVLMDesign wrapper(&other);
    // The plain name and the one ending in 1 are taken, so 2 is the first free number.
    EXPECT_EQ(wrapper.GetNoNetName(), "^^COPPER2");
    // The name was settled by the first call. A net that takes it later does not move it, so what
    // was already done under that name stays consistent.
    other.AddNet("^^COPPER2");
    EXPECT_EQ(wrapper.GetNoNetName(), "^^COPPER2");
}

TEST_F(VLMDesignTest, NetNamesWithBlanksBecomeOneToken) {
    CNet* clock = m_design.AddNet("clock in");
    m_design.AddNet("GND");
    EXPECT_EQ(FileNetName(m_design, "GND"), "GND");
    // Blanks turn into underscores on the way out. Looking a net up by its file name applies the
    // same rule and ignores case.
    EXPECT_EQ(FileNetName(m_design, "clock in"), "clock_in");
    EXPECT_EQ(FindNetByFileName(m_design, "clock_in"), clock);
    EXPECT_EQ(FindNetByFileName(m_design, "CLOCK_IN"), clock);

    // Now a net really bears the name that the other one had in the file. The net with the blank
    // gets a further underscore to keep the two apart, so a file name depends on the nets present
    // when it is asked for.
    m_design.AddNet("clock_in");
    EXPECT_EQ(FileNetName(m_design, "clock in"), "clock_in_");
    EXPECT_EQ(FindNetByFileName(m_design, "clock_in_"), clock);
    EXPECT_EQ(FindNetByFileName(m_design, "absent"), nullptr);
}

TEST_F(VLMDesignTest, LayersAreNumberedTopInnerInLayerOrderBottom) {
    // Added neither from top to bottom nor by name, so the expected numbering can only come from
    // the sides and the layer order.
    CLayer* bottom = Electrical("Bottom", SideBottom);
    CLayer* inner3 = Electrical("3", SideInner);
    CLayer* top = Electrical("Top", SideTop);
    CLayer* inner2 = Electrical("2", SideInner);
    m_design.SetDefaultLayerOrder();
    // Layer 3 was added first. Moving layer 2 to its place puts 2 ahead, and the assertion
    // confirms this before the numbering relies on it.
    m_design.SetLayerInOrder(inner2, m_design.GetLayerOrder(inner3));
    ASSERT_LT(m_design.GetLayerOrder(inner2), m_design.GetLayerOrder(inner3));

    EXPECT_EQ(m_wrapper.LayerNumbering(UsageElectrical), (std::vector<CLayer*>{top, inner2, inner3, bottom}));
    EXPECT_EQ(m_wrapper.LayerNumbering(UsageCopper), m_wrapper.LayerNumbering(UsageElectrical));
    EXPECT_EQ(m_wrapper.CountLayers(UsageElectrical), 4);
    EXPECT_EQ(m_wrapper.GetLayerByNumber(UsageElectrical, 3), inner3);
    // Four layers are numbered 1 to 4, so 5 is past the end and gives null.
    EXPECT_EQ(m_wrapper.GetLayerByNumber(UsageElectrical, 5), nullptr);
    EXPECT_EQ(m_wrapper.GetLayerNumber(bottom), 4);
    // 0 means that a layer has no number, as here for the one that stands for all sides.
    EXPECT_EQ(m_wrapper.GetLayerNumber(m_design.FindLayer(3, SideAll, UsageCopper, nullptr)), 0);

    std::vector<CLayer*> walked;
    // The walk keeps its place in pos, which has to start at 0.
    int pos = 0;
    for (CLayer* layer = m_wrapper.FirstLayer(UsageElectrical, pos); layer; layer = m_wrapper.NextLayer(UsageElectrical, pos))
        walked.push_back(layer);
    EXPECT_EQ(walked, m_wrapper.LayerNumbering(UsageElectrical));
}

TEST_F(VLMDesignTest, CopperLayersOfASideTakeTheNumberOfItsElectricalLayer) {
    CLayer* top = Electrical("Top", SideTop);
    Electrical("2", SideInner);
    Electrical("Bottom", SideBottom);
    m_design.SetDefaultLayerOrder();
    CLayer* topCopper = m_design.AddLayer("Top pads", nullptr, UsageCopper, SideTop);
    CLayer* bottomCopper = m_design.AddLayer("Bottom pads", nullptr, UsageCopper, SideBottom);
    const struct {
        const CLayer* layer;
        int number;
    } cases[] = {{topCopper, 1}, {bottomCopper, 3}, {top, 1}};
    // Three electrical layers make the bottom one number 3, and the copper layer on that side
    // shares it. The electrical top layer still answers with its own number.
    for (const auto& c : cases) EXPECT_EQ(m_wrapper.GetLayerNumber(c.layer), c.number) << c.layer->GetName();

    // Without an electrical layer on its side there is nothing to number it by.
    CPcbDesign bare;
    CVLMDesign wrapper(&bare);
    EXPECT_EQ(wrapper.GetLayerNumber(bare.AddLayer("Pads", nullptr, UsageCopper, SideTop)), 0);
}

TEST_F(VLMDesignTest, NumberingWithoutATopLayerStartsWithTheFirstInner) {
    CLayer* inner = Electrical("2", SideInner);
    CLayer* bottom = Electrical("Bottom", SideBottom);
    // No number is held back for the missing top layer: the inner layer is 1 and the bottom layer
    // 2.
    EXPECT_EQ(m_wrapper.LayerNumbering(UsageElectrical), (std::vector<CLayer*>{inner, bottom}));
}

TEST_F(VLMDesignTest, InnerLayersAreFoundByNameInAnyCase) {
    CLayer* inner = Electrical("Signal", SideInner);
    EXPECT_EQ(m_wrapper.FindLayer("SIGNAL", SideInner, UsageElectrical, false), inner);
    // With false as the last argument a failed search gives null and adds nothing.
    EXPECT_EQ(m_wrapper.FindLayer("other", SideInner, UsageElectrical, false), nullptr);
    CLayer* top = Electrical("Top", SideTop);
    // Outer layers are found by side and usage alone; the name plays no part.
    EXPECT_EQ(m_wrapper.FindLayer("any name", SideTop, UsageElectrical, false), top);
}

// --- net building ------------------------------------------------------------

class NetBuildingTest : public VLMDesignTest {
protected:
    NetBuildingTest() {
        m_layer = Electrical("Top", SideTop);
        m_net = m_design.AddNet("N1");
        m_style = m_wrapper.FindTrackStyle(254);
    }

    // Adds one straight segment through the wrapper. The result is null when nothing was added, so
    // tests can tell a refused segment from a new one.
    CTrackSegment* Route(CPoint a, CPoint b) {
        return m_wrapper.AddRoutedSegment(m_net, a, b, m_layer, CAngle(), false, m_style);
    }

    // A routed connection between two junctions through the points.
    CConnection* MakeTrack(const std::vector<CPoint>& points) {
        // Goes to the net directly, past the wrapper, to get a track of several segments in one
        // connection without any joining. Pass two points or more: front() of an empty list is
        // undefined, and a single point leaves a track without segments. The junctions and the
        // track built here are locals, so callers reach the stored ones through the returned
        // connection.
        CJunction first(nullptr, points.front());
        CJunction last(nullptr, points.back());
        first.SetLayer(m_layer);
        last.SetLayer(m_layer);
        CNode* start = m_net->AddNode(&first);
        CNode* end = m_net->AddNode(&last);
        CTrack track;
        track.SetLayer(m_layer);
        track.SetDefaultStyle(m_style);
        track.Start(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) track.InsertSegmentAfterEnd(points[i]);
        return m_net->AddConnection(start, end, &track);
    }

    // Lists the connections in the net's own order, which the tests rely on when they pick one by
    // index.
    std::vector<CConnection*> Connections() const {
        std::vector<CConnection*> all;
        POSITION pos = nullptr;
        for (CConnection* c = m_net->FirstConnection(pos); c; c = m_net->NextConnection(pos)) all.push_back(c);
        return all;
    }

    CLayer* m_layer = nullptr;
    CNet* m_net = nullptr;
    CTrackStyle* m_style = nullptr;
};

TEST_F(NetBuildingTest, TheSameSegmentIsAddedOnce) {
    ASSERT_NE(Route({0, 0}, {1000, 0}), nullptr);
    // The same two ends count as the same segment in either direction, and a segment without
    // length is refused. None of these calls may leave a stray junction, hence two nodes at the
    // end.
    EXPECT_EQ(Route({0, 0}, {1000, 0}), nullptr);
    EXPECT_EQ(Route({1000, 0}, {0, 0}), nullptr);
    EXPECT_EQ(Route({5, 5}, {5, 5}), nullptr);
    EXPECT_EQ(m_net->CountConnections(), 1);
    EXPECT_EQ(m_net->CountNodes(), 2);
}

TEST_F(NetBuildingTest, ConsecutiveSegmentsMeetAtOneJunctionAndJoin) {
    Route({0, 0}, {1000, 0});
    CTrackSegment* second = m_wrapper.AddRoutedSegment(m_net, {1000, 0}, {1000, 1000}, m_layer, CAngle(90000), true, m_style);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSweep().ThouDegrees(), 90000);
    // Adding alone never merges: each segment is a connection of its own, and they share the
    // junction at (1000, 0).
    EXPECT_EQ(m_net->CountNodes(), 3);
    EXPECT_EQ(m_net->CountConnections(), 2);

    m_wrapper.JoinTwoTrackJunctions(m_net);
    const auto connections = Connections();
    ASSERT_EQ(connections.size(), 1u);
    const CTrack* track = connections[0]->GetTrack();
    // The two connections have become one track that runs from the first start to the last end.
    // The arc has to stay on segment 1, or the copper would change its shape.
    ASSERT_EQ(track->GetSegmentCount(), 2);
    EXPECT_EQ(track->GetStart(), CPoint(0, 0));
    EXPECT_EQ(track->GetEnd(), CPoint(1000, 1000));
    EXPECT_EQ(track->GetSegment(1).GetSweep().ThouDegrees(), 90000);
    // Counts track segments, not connections, so joining leaves it at 2.
    EXPECT_EQ(CVLMDesign::CountNetSegments(m_net), 2);
}

TEST_F(NetBuildingTest, JoiningDropsTheJunctionBetweenTheTracks) {
    Route({0, 0}, {1000, 0});
    Route({1000, 0}, {1000, 1000});
    m_wrapper.JoinTwoTrackJunctions(m_net);
    EXPECT_EQ(m_net->CountNodes(), 2);
    // A later segment to the corner now finds the joined track, not a
    // junction left behind without connections.
    ASSERT_NE(Route({2000, 0}, {1000, 0}), nullptr);
    // The joined track is split at the corner into two connections, and the new segment is the
    // third.
    EXPECT_EQ(m_net->CountConnections(), 3);
}

TEST_F(NetBuildingTest, SegmentEndingInTheMiddleOfATrackSplitsIt) {
    MakeTrack({{0, 0}, {1000, 0}, {1000, 1000}});
    ASSERT_NE(Route({2000, 0}, {1000, 0}), nullptr);
    EXPECT_EQ(m_net->CountConnections(), 3);
    EXPECT_EQ(m_net->CountNodes(), 4);  // two ends, the split junction, the new far end
    // The loop runs through all nodes instead of stopping at the first match, so that a second
    // junction at the corner would show up.
    CNode* corner = nullptr;
    POSITION pos = nullptr;
    for (CNode* node = m_net->FirstNode(pos); node; node = m_net->NextNode(pos))
        if (node->GetPosition() == CPoint(1000, 0)) {
            EXPECT_EQ(corner, nullptr) << "one junction at the corner";
            corner = node;
        }
    ASSERT_NE(corner, nullptr);
    // Both halves of the split track and the new segment have to end at this one junction.
    EXPECT_EQ(corner->CountConnections(), 3);
    for (CConnection* connection : Connections()) EXPECT_EQ(connection->GetTrack()->GetSegmentCount(), 1);
}

TEST_F(NetBuildingTest, SplittingKeepsSegmentsAndTheFixedState) {
    CConnection* connection = MakeTrack({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    CTrack* track = connection->GetTrack();
    // The fixed flag goes on the first segment and the arc on the last, so each part of the split
    // has something to lose.
    track->GetSegment(0).SetFixed(true);
    track->GetSegment(2).SetSweep(CAngle(90000));

    // Splitting happens at the end of the given segment. After the last one nothing is left to
    // split off, so the result is null.
    EXPECT_EQ(m_wrapper.SplitTrack(connection, 2), nullptr);  // the last segment
    CJunction* junction = m_wrapper.SplitTrack(connection, 0);
    ASSERT_NE(junction, nullptr);
    EXPECT_EQ(junction->GetPosition(), CPoint(1000, 0));
    EXPECT_EQ(junction->GetLayer(), m_layer);
    // The old connection keeps the front part in the same track object, so the pointer taken
    // before the split still serves. Its end node is now the new junction.
    ASSERT_EQ(track->GetSegmentCount(), 1);
    EXPECT_TRUE(track->GetSegment(0).GetFixed());
    EXPECT_EQ(connection->GetEndNode(), junction->GetNode());
    const auto connections = Connections();
    ASSERT_EQ(connections.size(), 2u);
    const CTrack* rest = connections[1]->GetTrack();
    // The rest becomes a new connection, listed after the old one, with its segments counted from
    // 0 again: the arc was segment 2 and is now segment 1.
    ASSERT_EQ(rest->GetSegmentCount(), 2);
    EXPECT_EQ(rest->GetStart(), CPoint(1000, 0));
    EXPECT_EQ(rest->GetEnd(), CPoint(0, 1000));
    EXPECT_EQ(rest->GetSegment(1).GetSweep().ThouDegrees(), 90000);
    EXPECT_EQ(rest->GetLayer(), m_layer);
}

TEST_F(NetBuildingTest, NewNodeTakesOverTheJunctionsAtItsPlace) {
    Route({0, 0}, {1000, 0});
    CPadStyle* style = m_wrapper.FindPadStyle(PadRound, 600, 0, 300);
    // The pad lies exactly on the end of the route and on its layer. It belongs to no net until
    // AddNode brings it in.
    CFreePad* pad = m_design.AddPad(style, {1000, 0}, m_layer);
    CNode* node = m_wrapper.AddNode(m_net, pad);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->CountConnections(), 1);
    // The route runs from (0, 0) to (1000, 0), so its end node is the one replaced. The connection
    // itself survives and only changes the node it ends at.
    EXPECT_EQ(Connections()[0]->GetEndNode(), node);
    EXPECT_EQ(CVLMDesign::CountNetNodes(m_net), 1);  // the free pad; junctions do not count
}

TEST_F(NetBuildingTest, NodeOnAnotherLayerLeavesTheJunctionAlone) {
    Route({0, 0}, {1000, 0});
    CLayer* inner = Electrical("2", SideInner);
    CPadStyle* style = m_wrapper.FindPadStyle(PadRound, 600, 0, 0);
    CNode* node = m_wrapper.AddNode(m_net, m_design.AddPad(style, {1000, 0}, inner));
    ASSERT_NE(node, nullptr);
    // Being at the same point is not enough; the layers have to meet too. The pad stays
    // unconnected, and both junctions remain beside it, which makes three nodes.
    EXPECT_EQ(node->CountConnections(), 0);
    EXPECT_EQ(m_net->CountNodes(), 3);
}

TEST_F(NetBuildingTest, ViaIsAddedOncePerPlaceAndStyle) {
    CPadStyle* style = m_wrapper.FindPadStyle(PadRound, 600, 0, 300);
    CNode* via = m_wrapper.AddVia(m_net, {500, 500}, style);
    ASSERT_NE(via, nullptr);
    // A repeated call gives back the via that is there, so callers need not check first. A
    // different place makes a new one.
    EXPECT_EQ(m_wrapper.AddVia(m_net, {500, 500}, style), via);
    EXPECT_NE(m_wrapper.AddVia(m_net, {600, 500}, style), via);
    EXPECT_EQ(CVLMDesign::CountNetNodes(m_net), 2);
    // A via stands on every layer: a track on the top layer ends at it.
    Route({500, 500}, {500, 900});
    EXPECT_EQ(via->CountConnections(), 1);
}

TEST_F(NetBuildingTest, CopperEdgeTestFindsStraightEdgesAndArcChords) {
    CLineStyle* line = m_wrapper.FindLineStyle(200);
    CFreeCopper* copper = m_design.AddCopper();
    copper->SetStyle(line);
    copper->SetLayer(m_layer);
    copper->SetNet(m_net);
    CShape shape;
    shape.Start({0, 0});
    shape.InsertSegmentAfterEnd({10000, 0});
    // The outline has a straight edge and an arc and is left open, so these two are the only edges
    // to find.
    shape.InsertSegmentAfterEnd({0, 10000}, CAngle(90000), true);
    copper->SetShape(shape);

    // The ends are given in reverse to show that direction does not matter.
    EXPECT_TRUE(m_wrapper.IsCopperEdge({10000, 0}, {0, 0}, 200, m_layer, m_net, CAngle(), false));
    // Width, net and both ends have to agree. Each line below changes one of them: 300 for 200, no
    // net, and only half of the edge.
    EXPECT_FALSE(m_wrapper.IsCopperEdge({10000, 0}, {0, 0}, 300, m_layer, m_net, CAngle(), false));
    EXPECT_FALSE(m_wrapper.IsCopperEdge({10000, 0}, {0, 0}, 200, m_layer, nullptr, CAngle(), false));
    EXPECT_FALSE(m_wrapper.IsCopperEdge({0, 0}, {5000, 0}, 200, m_layer, m_net, CAngle(), false));

    // The chords the exporter writes for the arc are recognised, either way round.
    const std::vector<CPoint> chords = ArcChordPoints(copper->GetShape().GetSegment(1), ChordTolerance(200));
    // With at least four points the two pairs below are different chords, one inside the arc and
    // one at its end. The points were worked out with the tolerance for width 200, the width also
    // passed to the test.
    ASSERT_GT(chords.size(), 3u);
    EXPECT_TRUE(m_wrapper.IsCopperEdge(chords[1], chords[2], 200, m_layer, m_net, CAngle(), false));
    EXPECT_TRUE(m_wrapper.IsCopperEdge(chords.back(), chords[chords.size() - 2], 200, m_layer, m_net, CAngle(), false));
    // The straight line between the two ends of the arc is not one of its chords, so it is no
    // edge.
    EXPECT_FALSE(m_wrapper.IsCopperEdge({10000, 0}, {0, 10000}, 200, m_layer, m_net, CAngle(), false));
}

TEST(VLMDesignItemsTest, ItemsByPositionCountFromOne) {
    CScmDesign design;
    CVLMDesign wrapper(&design);
    CPadStyle* style = wrapper.FindPadStyle(PadRound, 100, 0, 0);
    CSymbol* symbol = design.AddSymbol("GATE");
    symbol->AddPad(style, {0, 0});
    symbol->AddPad(style, {100, 0});
    CComponent* component = design.AddComponent("DUAL", "DIP");
    component->AddGate(0, "", "GATE", 2);
    component->AddGate(1, "", "GATE", 2);
    CComponentInstance* instance = design.AddComponentInstance("U1", "DUAL", "DIP", "", false, false, false);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->CountSymbolInstances(), 2);

    // An empty gate name means the first gate. Otherwise a small letter gives the position, so "b"
    // is index 1, while "c" lies past the two gates. A capital letter finds nothing.
    EXPECT_EQ(CVLMDesign::GetSymbolInstance(instance, ""), instance->GetSymbolInstance(0));
    EXPECT_EQ(CVLMDesign::GetSymbolInstance(instance, "b"), instance->GetSymbolInstance(1));
    EXPECT_EQ(CVLMDesign::GetSymbolInstance(instance, "c"), nullptr);
    EXPECT_EQ(CVLMDesign::GetSymbolInstance(instance, "B"), nullptr);
    const CSymbolInstance* second = instance->GetSymbolInstance(1);
    ASSERT_NE(CVLMDesign::GetPad(second, 2), nullptr);
    // Comparing the distance between the two pads leaves out where the instance itself is placed.
    EXPECT_EQ(CVLMDesign::GetPad(second, 2)->GetPosition() - CVLMDesign::GetPad(second, 1)->GetPosition(),
              CPoint(100, 0));
    EXPECT_EQ(CVLMDesign::GetPad(second, 3), nullptr);
    // Positions start at 1, so 0 gives null just as a number past the end does.
    EXPECT_EQ(CVLMDesign::GetPad(second, 0), nullptr);
    EXPECT_EQ(CVLMDesign::GetGate(component, 1), component->FindGate(1));
    EXPECT_EQ(wrapper.CountSymbolInstances(), 2);

    CFreePad* first = design.AddPad(style, {5, 5});
    CFreePad* next = design.AddPad(style, {6, 6});
    // Only free pads count here. The pads of the symbol were added earlier and do not shift the
    // numbers.
    EXPECT_EQ(wrapper.GetFreePad(1), first);
    EXPECT_EQ(wrapper.GetFreePad(2), next);
    EXPECT_EQ(wrapper.GetFreePad(3), nullptr);
    EXPECT_EQ(wrapper.GetFreePad(0), nullptr);
}

TEST(VLMDesignItemsTest, CopperIsCountedByClosedStateAndUsage) {
    CPcbDesign design;
    CVLMDesign wrapper(&design);
    CLayer* copperLayer = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* silk = design.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
    // Every outline has the same points, so only the closed state and the layer can make the
    // counts differ. The usage counted is that of the layer the copper lies on.
    auto add = [&](CLayer* layer, bool closed) {
        CShape shape;
        shape.Start({0, 0});
        shape.InsertSegmentAfterEnd({100, 0});
        shape.InsertSegmentAfterEnd({100, 100});
        if (closed) shape.Close();
        CFreeCopper* copper = design.AddCopper();
        copper->SetShape(shape);
        copper->SetLayer(layer);
    };
    add(copperLayer, true);
    add(copperLayer, false);
    add(silk, true);
    add(silk, true);
    // The top layer holds one closed and one open outline, the other layer two closed ones, so
    // mixing up either property would change a count.
    EXPECT_EQ(wrapper.CountCopper(true, UsageElectrical), 1);
    EXPECT_EQ(wrapper.CountCopper(false, UsageElectrical), 1);
    EXPECT_EQ(wrapper.CountCopper(true, UsageDocumentation), 2);
    EXPECT_EQ(wrapper.CountCopper(false, UsageDocumentation), 0);
}

}  // namespace
}  // namespace vlmport
