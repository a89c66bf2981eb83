// Flashes and draws made into the design's items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "drill/drill_points.h"
#include "gerber/import_entry_points.h"
#include "gerber_text.h"
#include "runtime/journal.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

constexpr const char* kHeader = "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,0.5*%\n%ADD11R,1X1*%\nD10*\n";

// Writes Gerber text to a file, imports it and looks at the design it left. The design lives as
// long as one test, so items put in by hand before a run are there for the import to join or
// change.
class GerberImportTest : public host::testing::HostTest {
protected:
    CPcbDesign m_design;
    CLayer* Top() { return m_design.FindLayer(3, SideTop, UsageCopper, nullptr); }

    // Wraps the body in the header and the closing M02 and imports it with both layers on the top
    // copper. The importer is gone when this returns, so a report it holds back until its end is
    // already in the journal.
    int Run(const std::string& body, int importAs, bool header = true) {
        const CString path = testing::WriteText(m_temp, "run.gbr", (header ? kHeader : "") + body + "M02*\n");
        CImportGerber importer;
        importer.m_ImportAs = importAs;
        importer.m_pShapeLayer = Top();
        importer.m_pPadLayer = Top();
        return importer.Import(path, &m_design);
    }
    // Sums over the nets, so the total does not depend on whether the tracks were joined into one
    // net or lie in several.
    int Tracks() const {
        int tracks = 0;
        POSITION pos = nullptr;
        for (CNet* net = m_design.FirstNet(pos); net; net = m_design.NextNet(pos)) tracks += net->CountTracks();
        return tracks;
    }
    CFreeCopper* FirstCopper() const {
        POSITION pos = nullptr;
        return m_design.FirstCopper(pos);
    }
};

// Coordinates in the files below are in 0.1 micrometre steps of 2.4 mm (10000 = 1 mm).
TEST_F(GerberImportTest, ConnectedDrawsBecomeTracksMeetingAtOneJunction) {
    // The second draw starts where the first ended, at (10000, 0). Two tracks with separate ends
    // would have four nodes; sharing that one leaves three, and only the shared one has two
    // connections.
    ASSERT_EQ(Run("X0Y0D02*\nX10000Y0D01*\nX10000Y10000D01*\n", ImportAsTracks), ConduixCompleted);
    EXPECT_EQ(Tracks(), 2);
    ASSERT_EQ(m_design.CountNets(), 1);
    POSITION pos = nullptr;
    CNet* net = m_design.FirstNet(pos);
    EXPECT_EQ(net->CountNodes(), 3);
    POSITION npos = nullptr;
    int corners = 0;
    for (CNode* node = net->FirstNode(npos); node; node = net->NextNode(npos))
        if (node->CountConnections() == 2) {
            ++corners;
            EXPECT_EQ(node->GetPosition(), CPoint(10000, 0));
        }
    EXPECT_EQ(corners, 1);
    ASSERT_NE(m_design.FindTrackStyle("D10"), nullptr);
    // The track style is named after the aperture, and its width is the aperture's: 0.5 mm is 5000
    // units.
    EXPECT_EQ(m_design.FindTrackStyle("D10")->GetWidth(), 5000);
}

TEST_F(GerberImportTest, ACoordinateBlockWithoutDCodeDrawsAgain) {
    // The two blocks without a D code repeat the D01 before them, and the G01 in between does not
    // cancel it: one explicit draw and two repeated ones make three tracks.
    ASSERT_EQ(Run("X0Y0D02*\nX10000Y0D01*\nX20000Y0*\nG01*\nX20000Y10000*\n", ImportAsTracks), ConduixCompleted);
    EXPECT_EQ(Tracks(), 3);
}

TEST_F(GerberImportTest, SelectingAnApertureDoesNotEndTheOperationInForce) {
    // Draws go on with the new aperture; flashes go on after a selection too.
    ASSERT_EQ(Run("X0Y0D02*\nX10000Y0D01*\nG54D11*\nX20000Y0*\nX30000Y0D03*\nD10*\nX40000Y0*\n", ImportAsTracks),
              ConduixCompleted);
    // One draw ends at 20000 with D11 in force, though its block names no operation. The flashes
    // lie at 30000 and 40000, the second made with D10 by the D03 still in force.
    EXPECT_EQ(Tracks(), 2);
    EXPECT_EQ(m_design.CountPads(), 2);
    ASSERT_NE(m_design.FindTrackStyle("D11"), nullptr);
}

// Runs one path through several import modes. A board needs a closed outline that does not meet
// itself, while copper also takes an open path.
TEST_F(GerberImportTest, OpenAndClosedPathsByImportMode) {
    struct Case {
        const char* name;
        const char* body;
        int importAs;
        int boards;
        int copper;
        // Compared only when the design holds a board or a copper, so the 0 in the rows that
        // expect neither is not checked.
        int segments;  // of the first copper or board
    };
    const char* open = "X0Y0D02*\nX10000Y0D01*\nX10000Y10000D01*\n";
    const char* square = "X0Y0D02*\nX10000Y0D01*\nX10000Y10000D01*\nX0Y10000D01*\nX0Y0D01*\n";
    // The bottom edge is drawn in two halves that meet at (5000, 0). Five draws must still give
    // four segments, because the halves lie on one line.
    const char* splitEdge = "X0Y0D02*\nX5000Y0D01*\nX10000Y0D01*\nX10000Y10000D01*\nX0Y10000D01*\nX0Y0D01*\n";
    // The path closes, but it passes through (5000, 5000) twice, so it bounds no single outline
    // and gives no board.
    const char* figureEight =
        "X0Y0D02*\nX10000Y0D01*\nX5000Y5000D01*\nX10000Y10000D01*\nX0Y10000D01*\nX5000Y5000D01*\nX0Y0D01*\n";
    const Case cases[] = {
        {"open path as copper", open, ImportAsCopper, 0, 1, 2},
        {"open path as board", open, ImportAsBoard, 0, 0, 0},
        {"square as board", square, ImportAsBoard, 1, 0, 4},
        {"square with a split edge as board", splitEdge, ImportAsBoard, 1, 0, 4},
        {"figure eight as board", figureEight, ImportAsBoard, 0, 0, 0},
        {"square as tracks is copper", square, ImportAsTracks, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new design for each case, as the counts are totals and would otherwise include what
        // the cases before it made.
        CPcbDesign design;
        const CString path = testing::WriteText(m_temp, "mode.gbr", std::string(kHeader) + c.body + "M02*\n");
        CImportGerber importer;
        importer.m_ImportAs = c.importAs;
        importer.m_pShapeLayer = importer.m_pPadLayer = design.FindLayer(3, SideTop, UsageCopper, nullptr);
        ASSERT_EQ(importer.Import(path, &design), ConduixCompleted) << c.name;
        EXPECT_EQ(design.CountBoard(), c.boards) << c.name;
        EXPECT_EQ(design.CountCopper(), c.copper) << c.name;
        POSITION pos = nullptr;
        if (CBoard* board = design.FirstBoard(pos)) {
            EXPECT_EQ(board->GetShape().GetCount(), c.segments) << c.name;
        }
        // The board search has used this position, so it is set back before the search for copper
        // starts.
        pos = nullptr;
        if (CFreeCopper* copper = design.FirstCopper(pos)) {
            EXPECT_EQ(copper->GetShape().GetCount(), c.segments) << c.name;
            EXPECT_FALSE(copper->GetFilled()) << c.name;
        }
    }
}

// One region with three contours: a 10 mm square, a 2 mm square inside it that runs the other way
// round, and a triangle apart from both. The inner contour must become a cutout of the first,
// which leaves two coppers and not three.
TEST_F(GerberImportTest, RegionsAreFilledAndKeepTheirHoles) {
    const char* body =
        "G36*\nX0Y0D02*\nX100000Y0D01*\nX100000Y100000D01*\nX0Y100000D01*\nX0Y0D01*\n"
        "X20000Y20000D02*\nX20000Y40000D01*\nX40000Y40000D01*\nX40000Y20000D01*\nX20000Y20000D01*\n"
        "X200000Y0D02*\nX210000Y0D01*\nX210000Y10000D01*\nX200000Y0D01*\nG37*\n";
    ASSERT_EQ(Run(body, ImportAsCopper), ConduixCompleted);
    ASSERT_EQ(m_design.CountCopper(), 2);
    int holes = 0;
    POSITION pos = nullptr;
    for (CFreeCopper* copper = m_design.FirstCopper(pos); copper; copper = m_design.NextCopper(pos)) {
        EXPECT_TRUE(copper->GetFilled());
        // D10 is selected all through the region, yet its 0.5 mm must not widen the outline: the
        // area is exactly what the contours enclose.
        EXPECT_EQ(copper->GetWidth(), 0);
        holes += copper->GetShape().GetCutoutCount();
    }
    EXPECT_EQ(holes, 1);
}

TEST_F(GerberImportTest, ArcsKeepTheirSweepAndAFullCircleIsMadeOnce) {
    // 350 degrees counter-clockwise about the origin, radius 1 mm.
    const double radians = 350 * 3.14159265358979 / 180;
    // The file holds whole steps, so the end point is rounded, here to (9848, -1736). At a radius
    // of 10000 one step is about 0.006 degrees, well inside the 0.1 degree allowed for the sweep
    // below.
    const std::string endX = std::to_string(static_cast<int>(std::lround(10000 * std::cos(radians))));
    const std::string endY = std::to_string(static_cast<int>(std::lround(10000 * std::sin(radians))));
    ASSERT_EQ(Run("G75*\nX10000Y0D02*\nG03X" + endX + "Y" + endY + "I-10000J0D01*\n", ImportAsCopper), ConduixCompleted);
    CFreeCopper* arc = FirstCopper();
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->GetShape().GetCount(), 1);
    // The same two ends are also joined by an arc of 10 degrees the other way. A reader that took
    // the short way would give 10000 here.
    EXPECT_NEAR(std::abs(arc->GetShape().GetSegment(0).GetSweep().ThouDegrees()), 350000, 100);
    EXPECT_TRUE(arc->GetShape().GetSegment(0).GetDirection());

    CPcbDesign circleDesign;
    // The arc ends where it starts, at (10000, 0), and its centre is at the origin. Under G75 that
    // means a full turn, not an arc of no length.
    const CString path = testing::WriteText(m_temp, "circle.gbr",
                                            std::string(kHeader) + "G75*\nX0Y0D02*\nX10000Y0D01*\nG03X10000Y0I-10000J0D01*\nM02*\n");
    CImportGerber importer;
    importer.m_ImportAs = ImportAsCopper;
    importer.m_pShapeLayer = importer.m_pPadLayer = circleDesign.FindLayer(3, SideTop, UsageCopper, nullptr);
    ASSERT_EQ(importer.Import(path, &circleDesign), ConduixCompleted);
    ASSERT_EQ(circleDesign.CountCopper(), 2);  // the line and the circle, each once
    int circles = 0;
    POSITION pos = nullptr;
    for (CFreeCopper* c = circleDesign.FirstCopper(pos); c; c = circleDesign.NextCopper(pos)) circles += c->GetShape().IsCircle();
    EXPECT_EQ(circles, 1);
}

TEST_F(GerberImportTest, FlashesMakePadsAndJoinTheTracksTheyTouch) {
    // The first flash sits on the end of the track, the second 40 mm away from it. Both become
    // pads, but only the first has a net to join, so the net count stays at one.
    ASSERT_EQ(Run("X0Y0D02*\nX10000Y0D01*\nD11*\nX10000Y0D03*\nX50000Y0D03*\n", ImportAsTracks), ConduixCompleted);
    EXPECT_EQ(m_design.CountPads(), 2);
    ASSERT_EQ(m_design.CountNets(), 1);
    POSITION pos = nullptr;
    CFreePad* pad = m_design.FirstPad(pos);
    ASSERT_NE(pad->GetNode(), nullptr);
    // The pad takes the place of the track's end and shares its node, so that node carries just
    // the one track.
    EXPECT_EQ(pad->GetNode()->CountConnections(), 1);
    EXPECT_EQ(pad->GetStyle()->GetShape(), 1);
    EXPECT_EQ(pad->GetStyle()->GetSize(), 10000);
}

// Two pads share one style, and the flash lands on the first of them. Changing the style in place
// would turn the second pad square as well, so the flashed pad has to get a style of its own.
TEST_F(GerberImportTest, AFlashOnAnExistingPadTakesANewStyleNotTheSharedOne) {
    CPadStyle* shared = m_design.AddPadStyle("Round", CPadStyleValues{0, 15240});
    m_design.AddPad(shared, CPoint(0, 0), Top());
    CFreePad* other = m_design.AddPad(shared, CPoint(900000, 0), Top());
    ASSERT_EQ(Run("D11*\nX0Y0D03*\n", ImportAsTracks), ConduixCompleted);
    // Still two: the flash reshapes the pad already at (0, 0) and does not stack another on it.
    EXPECT_EQ(m_design.CountPads(), 2);
    POSITION pos = nullptr;
    CFreePad* flashed = m_design.FirstPad(pos);
    EXPECT_EQ(flashed->GetStyle()->GetShape(), 1);
    EXPECT_EQ(other->GetStyle(), shared);
    EXPECT_EQ(shared->GetShape(), 0);
}

TEST_F(GerberImportTest, AFlashOverAnotherTakesItsShapeAndItsTurn) {
    // A rectangle lying on its side, then a round aperture flashed at the same place.
    ASSERT_EQ(Run("%ADD12R,2X1*%\nD12*\nX0Y0D03*\nD10*\nX0Y0D03*\n", ImportAsTracks), ConduixCompleted);
    ASSERT_EQ(m_design.CountPads(), 1);
    POSITION pos = nullptr;
    CFreePad* pad = m_design.FirstPad(pos);
    // Shape 0 and size 5000 are those of D10, the aperture flashed last. The pad must also drop
    // any rotation it had for the 2 by 1 mm rectangle.
    EXPECT_EQ(pad->GetStyle()->GetShape(), 0);
    EXPECT_EQ(pad->GetStyle()->GetSize(), 5000);
    EXPECT_EQ(pad->GetRotation().ThouDegrees(), 0);
}

TEST_F(GerberImportTest, ALooseTrackEndOnAPadNetsTrackJoinsAndSplitsIt) {
    const char* body =
        "D11*\nX0Y0D03*\nD10*\nX0Y0D02*\nX100000Y0D01*\n"  // a pad and a track from it
        "X50000Y50000D02*\nX50000Y0D01*\n";                  // a track ending on the first one's middle
    ASSERT_EQ(Run(body, ImportAsTracks), ConduixCompleted);
    ASSERT_EQ(m_design.CountNets(), 1);
    // The second track ends at (50000, 0), halfway along the first. The first is cut there into
    // two, and with the second that makes three tracks in one net.
    EXPECT_EQ(Tracks(), 3);
}

TEST_F(GerberImportTest, ATrackEndingOnNoPadsNetIsNotJoined) {
    // As above, without the pad: a net of tracks and junctions alone is not searched.
    ASSERT_EQ(Run("X0Y0D02*\nX100000Y0D01*\nX50000Y50000D02*\nX50000Y0D01*\n", ImportAsTracks), ConduixCompleted);
    // The end still lies on the other track's middle, but neither track is cut and the nets stay
    // apart.
    EXPECT_EQ(m_design.CountNets(), 2);
    EXPECT_EQ(Tracks(), 2);
}

TEST_F(GerberImportTest, ADrawEndingOnAnInnerCornerOfATrackSplitsItThere) {
    // Both segments are put into one connection, so the corner at (100000, 0) is a bend within the
    // track and not a node. The draw that ends on it must turn the bend into a node.
    CNet* net = m_design.AddNet("N1");
    CJunction start(nullptr, CPoint(0, 0));
    CJunction end(nullptr, CPoint(100000, 100000));
    start.SetLayer(Top());
    end.SetLayer(Top());
    CNode* a = net->AddJunction(&start);
    CNode* b = net->AddJunction(&end);
    CTrack track;
    track.SetLayer(Top());
    track.Start(CPoint(0, 0));
    track.InsertSegmentAfterEnd(CPoint(100000, 0));
    track.InsertSegmentAfterEnd(CPoint(100000, 100000));
    ASSERT_NE(net->AddConnection(a, b, &track), nullptr);

    ASSERT_EQ(Run("X50000Y50000D02*\nX100000Y0D01*\n", ImportAsTracks), ConduixCompleted);
    ASSERT_EQ(m_design.CountNets(), 1);
    POSITION pos = nullptr;
    CNet* joined = m_design.FirstNet(pos);
    // The bent track becomes two straight ones at its corner, and the draw from (50000, 50000) is
    // the third.
    EXPECT_EQ(joined->CountTracks(), 3);
    POSITION npos = nullptr;
    int corners = 0;
    for (CNode* node = joined->FirstNode(npos); node; node = joined->NextNode(npos))
        if (node->GetPosition() == CPoint(100000, 0)) {
            ++corners;
            // The two halves and the new draw meet in a single node; a second node at the same
            // place would share out the connections and fail the count after the loop.
            EXPECT_EQ(node->CountConnections(), 3);
        }
    EXPECT_EQ(corners, 1);
    POSITION cpos = nullptr;
    for (CConnection* c = joined->FirstConnection(cpos); c; c = joined->NextConnection(cpos)) {
        // After the split no track may keep the other half's segment, and each must run from its
        // start node to its end node. A half left with the old end point would look connected but
        // be drawn wrongly.
        EXPECT_EQ(c->GetTrack()->GetSegmentCount(), 1);
        EXPECT_EQ(c->GetTrack()->GetStart(), c->GetStartNode()->GetPosition());
        EXPECT_EQ(c->GetTrack()->GetEnd(), c->GetEndNode()->GetPosition());
    }
}

TEST_F(GerberImportTest, ClearPolarityAddsNothingAndWarns) {
    const CString path = testing::WriteText(m_temp, "clear.gbr",
                                            std::string(kHeader) + "%LPC*%\nX0Y0D02*\nX10000Y0D01*\nD11*\nX0Y0D03*\nM02*\n");
    {
        // The importer gets a scope of its own so that it is gone, and its messages shown, before
        // the journal is read below.
        CImportGerber importer;
        importer.m_pShapeLayer = importer.m_pPadLayer = Top();
        // Clear polarity is no failure: the import completes, though it skips both the draw and
        // the flash.
        EXPECT_EQ(importer.Import(path, &m_design), ConduixCompleted);
    }
    EXPECT_EQ(m_design.CountPads(), 0);
    EXPECT_EQ(Tracks(), 0);
    bool warned = false;
    for (const auto& entry : host::Journal::Entries()) warned = warned || entry.text.find("clear polarity") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(GerberImportTest, DrawsShorterThanTheToleranceAreCountedOncePerFile) {
    // Format 2.4 in millimetres: one step is 1 unit, so draws of 1 step stay on one node.
    std::string body = "X0Y0D02*\nX20000Y0D01*\n";
    // The three short draws start at 50000, 60000 and 70000, too far apart to join one another or
    // the long draw. Each goes one step to the right.
    for (int i = 0; i < 3; ++i) body += "X" + std::to_string(50000 + 10000 * i) + "Y0D02*\nX" +
                                        std::to_string(50001 + 10000 * i) + "Y0D01*\n";
    ASSERT_EQ(Run(body, ImportAsTracks), ConduixCompleted);
    EXPECT_EQ(Tracks(), 1);
    std::vector<std::string> reported;
    for (const auto& entry : host::Journal::Entries())
        if (entry.text.find("refused") != std::string::npos || entry.text.find("shorter") != std::string::npos)
            reported.push_back(entry.text);
    // Three draws were dropped, but one entry speaks for them all, so a file full of such draws
    // does not flood the report.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("run.gbr: 3 draws shorter"), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find("line 9"), std::string::npos) << reported[0];
}

TEST_F(GerberImportTest, AnArcThatNearlyClosesIsDrawnWhole) {
    // 359.6 degrees about (38100, 0) in inches of format 2.3; its ends lie one step apart.
    const CString path = testing::WriteText(m_temp, "ring.gbr",
                                            "%FSLAX23Y23*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\nG75*\nX1000Y1000D02*\n"
                                            "G03X1000Y1001I150J0D01*\nM02*\n");
    CImportGerber importer;
    importer.m_pShapeLayer = importer.m_pPadLayer = Top();
    ASSERT_EQ(importer.Import(path, &m_design), ConduixCompleted);
    CFreeCopper* ring = FirstCopper();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetLayer(), Top());
    EXPECT_FALSE(ring->GetFilled());
    // The expected length is about 239123 units. A full circle would be some 266 longer and so
    // miss the tolerance of 200, and the straight line between the ends is only 254 long.
    EXPECT_NEAR(ring->GetShape().Length(), 2 * 3.14159265358979 * 38100 * 359.6 / 360, 200);
}

TEST_F(GerberImportTest, AHoleLargerThanItsPadIsReported) {
    // A 1.65 mm pad on holes of 0.864 mm, and of 0.864 inch (a tool read in the wrong units).
    const std::pair<std::int32_t, bool> cases[] = {{8640, false}, {219456, true}};
    // The pad is 16500 units wide. The first hole, 8640, fits into it; the second, 0.864 times
    // 254000 or 219456, does not.
    for (const auto& [hole, reported] : cases) {
        SCOPED_TRACE(hole);
        // The journal outlasts a case, so what one hole size left there would be counted for the
        // next.
        host::Journal::Clear();
        CPcbDesign design;
        const CString path = testing::WriteText(m_temp, "pads.gbr",
                                                "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,1.65*%\nD10*\nX100000Y100000D03*\nM02*\n");
        CDrillPoints drills;
        drills.m_pLayer = design.FindLayer(3, SideAll, UsageCopper, nullptr);
        ASSERT_NE(drills.m_pLayer, nullptr);
        // The hole lies exactly where the file flashes its pad, and on the same layer, so the
        // import can match the two.
        drills.AddPoint(CPoint(100000, 100000), drills.AddWidth(1, hole));
        {
            // The report is shown when the importer is done.
            CImportGerber importer;
            importer.m_pPadLayer = drills.m_pLayer;
            // The importer holds only a pointer to the list, which is why the list is declared
            // outside this scope and outlives it.
            importer.m_pDrillPoints = &drills;
            ASSERT_EQ(importer.Import(path, &design), ConduixCompleted);
        }
        // The pad is made in both cases: a hole that is too large is reported but does not stop
        // the import.
        EXPECT_EQ(design.CountPads(), 1);
        bool said = false;
        for (const auto& entry : host::Journal::Entries())
            said = said || entry.text.find("The drill data: its tools gave 1 pads of " + path.str() +
                                               " a drill hole larger than the pad, the first on line 5") !=
                               std::string::npos;
        EXPECT_EQ(said, reported);
    }
}

TEST_F(GerberImportTest, AMalformedFileLeavesTheDesignAsItWas) {
    // The validity test reads 251 commands: the fault lies beyond them.
    std::string body = "X0Y0D02*\nX10000Y0D01*\n";
    // 300 harmless moves push the bad block past the commands the validity test reads, so the
    // fault, a decimal point in a coordinate, is met only by the import itself.
    for (int i = 0; i < 300; ++i) body += "X0Y0D02*\n";
    const CString path = testing::WriteText(m_temp, "bad.gbr", std::string(kHeader) + body + "X1.5D01*\nM02*\n");
    CImportGerber importer;
    importer.m_pShapeLayer = importer.m_pPadLayer = Top();
    EXPECT_EQ(importer.Import(path, &m_design), ConduixNone);
    // The sound draw ahead of the fault must leave no trace: no track, no net, no style for D10,
    // and no undo step for a change that did not last.
    EXPECT_EQ(Tracks(), 0);
    EXPECT_EQ(m_design.CountNets(), 0);
    EXPECT_EQ(m_design.CountTrackStyles(), 0);
    EXPECT_EQ(m_design.GetUndoDepth(), 0);
}

TEST_F(GerberImportTest, EntryPointsTestAndImportASingleFile) {
    const CString path = testing::WriteText(m_temp, "entry.gbr", std::string(kHeader) + "X0Y0D02*\nX10000Y0D01*\nM02*\n");
    CDocTemplate* docTemplate = nullptr;
    ASSERT_TRUE(IsValidImportFile(path, &docTemplate));
    EXPECT_NE(docTemplate, nullptr);
    CScmDesign schematic;
    // The same sound file is refused for a schematic and taken for a PCB design, so it is the kind
    // of design that decides here, not the text.
    EXPECT_EQ(Import(path, &schematic), ConduixNone);
    EXPECT_EQ(Import(path, &m_design), ConduixCompleted);
    EXPECT_EQ(Tracks(), 1);
    const CString text = testing::WriteText(m_temp, "notes.txt", "just some words\n");
    EXPECT_FALSE(IsValidImportFile(text, &docTemplate));
}

}  // namespace
}  // namespace tessellan
