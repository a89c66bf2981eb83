/*
 * Checks the board text that CMorvaleOut makes from boards built in memory. Most tests call
 * MakeText and look either at the whole text, against a golden file, or at a few rows found by
 * their block heading. The rows are compared to the character, so column widths and blanks are
 * part of what is tested. The last two tests go through OnProcess instead, which takes the design
 * and path from members set beforehand and writes a real file in the temporary folder. Failures
 * are seen through m_Result and the host journal.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_test_support.h"
#include "board_writer.h"
#include "design/graphics.h"
#include "design/net.h"
#include "runtime/journal.h"
#include "testing/golden.h"
#include "testing/host_fixture.h"

namespace morvaleport {
namespace {

using host::testing::DesignBuilder;
using testing::T;

// Empty on purpose of use: m_temp, the folder the file tests write to, comes from the base class.
class BoardWriterTest : public host::testing::HostTest {};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line feed but would leave a carriage return in place. The exact
    // comparisons with headings such as "POLYGON" therefore hold only because MakeText ends its
    // lines with a bare line feed.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines after the first "TRACKNODES" block's column heading up to the next blank line.
std::vector<std::string> FirstNodeRows(const std::string& text) {
    std::vector<std::string> lines = Lines(text), rows;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "TRACKNODES") ++i;
    // The step of two passes the block name and its column heading. Without a TRACKNODES block, i
    // is already past the end and the result is empty, so callers see a wrong row count and not a
    // bad access.
    for (i += 2; i < lines.size() && !lines[i].empty(); ++i) rows.push_back(lines[i]);
    return rows;
}

// The node of a new through-hole free pad at the point, in the net.
CNode* PadNode(DesignBuilder& b, CNet* net, const CPoint& at) {
    return net->AddNode(b.Design().AddPad(b.m_pPadStyle, at, b.AllLayers()));
}

bool HasError(UINT message) {
    // Looks through all errors journalled so far, not just those of the latest call. A test that
    // runs several cases has to clear the journal between them.
    for (const auto& e : host::Journal::OfKind(host::JournalKind::Error))
        if (e.number == message) return true;
    return false;
}

TEST(BoardUnitsTest, RoundsHalvesAwayFromZero) {
    // One thou is 254 units, so 127 is exactly half and becomes 1, while 126 stays 0. On the
    // negative side -127 becomes -1 and -381, which is -1.5 thou, becomes -2.
    const struct {
        long long dsu;
        long thou;
    } cases[] = {{0, 0}, {126, 0}, {127, 1}, {381, 2}, {-381, -2}, {-126, 0}, {-127, -1}, {254, 1}, {-2540, -10}};
    for (const auto& c : cases) EXPECT_EQ(ToThou(c.dsu), c.thou) << c.dsu;
}

TEST(BoardTextTest, FieldsAreRightAlignedAndCommaSeparated) {
    BoardText out;
    out.Number(6, -12);
    out.Text(4, "ab");
    // The width is a minimum: a text longer than its field is written whole and not cut. The comma
    // comes between fields only, so the number after EndLine starts its line without one.
    out.Text(2, "longer");
    out.EndLine();
    out.Number(3, 7);
    EXPECT_EQ(out.Get(), "   -12,  ab,longer\n  7");
}

TEST_F(BoardWriterTest, SmallBoardMatchesGoldenFile) {
    DesignBuilder b = testing::SmallBoard();
    CMorvaleOut writer;
    host::testing::ExpectGolden(MORVALEPORT_GOLDEN_DIR, "small_board.brd", writer.MakeText(&b.Design()),
                                "MORVALEPORT_UPDATE_GOLDEN");
}

TEST_F(BoardWriterTest, ComponentBoardMatchesGoldenFile) {
    DesignBuilder b = testing::ComponentBoard();
    CMorvaleOut writer;
    // Has to be set before MakeText, which builds the whole text in one call.
    writer.m_bControlStatements = true;
    host::testing::ExpectGolden(MORVALEPORT_GOLDEN_DIR, "component_board.brd", writer.MakeText(&b.Design()),
                                "MORVALEPORT_UPDATE_GOLDEN");
}

TEST_F(BoardWriterTest, OneSegmentTrackWritesTwoRowsAndZeroLengthMiddleSegmentNone) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CNet* net = d.AddNet("N");
    CNode* a = PadNode(b, net, CPoint(0, 0));
    CNode* c = PadNode(b, net, CPoint(T(100), 0));
    CNode* e = PadNode(b, net, CPoint(T(100), T(100)));
    CTrack one;
    one.Start(CPoint(0, 0));
    one.InsertSegmentAfterEnd(CPoint(T(100), 0), CAngle(), true, b.m_pTrackStyle);
    one.SetLayer(b.Layer("Top"));
    net->AddConnection(a, c, &one);
    CTrack three;
    three.Start(CPoint(T(100), 0));
    three.InsertSegmentAfterEnd(CPoint(T(100), T(50)), CAngle(), true, b.m_pTrackStyle);
    // The middle segment is 100 units long, 0.39 thou, so both its ends round to (100, 50). Three
    // segments have four points, but the block must show three rows, with that point once.
    three.InsertSegmentAfterEnd(CPoint(T(100), T(50)) + CPoint(0, 100), CAngle(), true, b.m_pTrackStyle);
    three.InsertSegmentAfterEnd(CPoint(T(100), T(100)), CAngle(), true, b.m_pTrackStyle);
    three.SetLayer(b.Layer("Bottom"));
    net->AddConnection(c, e, &three);

    CMorvaleOut writer;
    const std::string text = writer.MakeText(&d);
    // In these rows the fourth column is 1 for Top and 14 for Bottom. The sixth is 1 where the
    // node is a pad and the seventh is that pad's number; both are 0 at a plain bend.
    EXPECT_EQ(FirstNodeRows(text), (std::vector<std::string>{"     0,     0,    10,     1,   0,         1,     1,      0",
                                                             "   100,     0,    10,     1,   0,         1,     2,      0"}));
    const std::size_t second = text.find("TRACKNODES", text.find("TRACKNODES") + 1);
    // Must stop the test here, since substr throws when given npos.
    ASSERT_NE(second, std::string::npos);
    // The track starts at pad 2, the one the first track ended on, because both connections share
    // node c.
    EXPECT_EQ(FirstNodeRows(text.substr(second)),
              (std::vector<std::string>{"   100,     0,    10,    14,   0,         1,     2,      0",
                                        "   100,    50,    10,    14,   0,         0,     0,      0",
                                        "   100,   100,    10,    14,   0,         1,     3,      0"}));
}

TEST_F(BoardWriterTest, SubThouFirstSegmentKeepsTheStartNodesViaColumns) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CPadStyle* style = d.AddPadStyle("V", PadRound, T(20), 0, 0, 0, T(10), 0, true, 0, 0, 0, false);
    CNet* net = d.AddNet("N");
    CVia via(style, CPoint(0, 0));
    CNode* a = net->AddNode(&via);
    CNode* c = PadNode(b, net, CPoint(T(100), 0));
    CTrack track;
    track.Start(CPoint(0, 0));
    // 50 units are 0.2 thou, so the first bend rounds onto the start point at (0, 0) and the two
    // share one row. That row has to keep the start node's 1 in the fifth column, the via mark,
    // which the bend would not have.
    track.InsertSegmentAfterEnd(CPoint(50, 0), CAngle(), true, b.m_pTrackStyle);
    track.InsertSegmentAfterEnd(CPoint(T(100), 0), CAngle(), true, b.m_pTrackStyle);
    track.SetLayer(b.Layer("Top"));
    net->AddConnection(a, c, &track);
    CMorvaleOut writer;
    const std::vector<std::string> rows = FirstNodeRows(writer.MakeText(&d));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "     0,     0,    10,     1,   1,         0,     0,      0");
}

TEST_F(BoardWriterTest, ArcRowSpansTwoLines) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CNet* net = d.AddNet("N");
    CNode* a = PadNode(b, net, CPoint(0, 0));
    CNode* c = PadNode(b, net, CPoint(T(200), 0));
    CTrack track;
    track.Start(CPoint(0, 0));
    track.InsertSegmentAfterEnd(CPoint(T(200), 0), CAngle(180.0), true, b.m_pTrackStyle);
    track.SetLayer(b.Layer("Top"));
    net->AddConnection(a, c, &track);
    CMorvaleOut writer;
    const std::vector<std::string> rows = FirstNodeRows(writer.MakeText(&d));
    // One arc gives three lines: the start row, its continuation and the end row. The 1 in the
    // start row's last column goes with the continuation line.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "     0,     0,    10,     1,   0,         1,     1,      1");
    // A half turn from (0, 0) to (200, 0) has its centre at (100, 0), a radius of 100 and a sweep
    // of 180, which are the values seen here.
    EXPECT_EQ(rows[1], "      100,        0,         1,    100,   180,   0");
}

TEST_F(BoardWriterTest, RoundCopperPolygonCarriesEveryChordVertex) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CFreeCopper* disc = d.AddCopper();
    disc->GetShape().Start(CPoint(0, 0));
    disc->GetShape().InsertSegmentAfterEnd(CPoint(T(200), 0), CAngle(180.0), true);
    disc->GetShape().InsertSegmentAfterEnd(CPoint(0, 0), CAngle(180.0), true);
    disc->SetLayer(b.Layer("Top"));
    CMorvaleOut writer;
    const std::vector<std::string> lines = Lines(writer.MakeText(&d));
    auto it = std::find(lines.begin(), lines.end(), "POLYGON");
    ASSERT_NE(it, lines.end());
    const std::string record = *(it + 2);
    // The record stands two lines below the POLYGON heading, and its last field is the number of
    // vertex rows that follow.
    const int sides = std::stoi(record.substr(record.rfind(',') + 1));
    EXPECT_GT(sides, 8) << record;
    // Every vertex lies on the circle (100 thou about (100, 0)) within a thou.
    for (int i = 0; i < sides; ++i) {
        const std::string& row = *(it + 3 + i);
        // The x value fills the first six characters and y starts after the comma at position 6.
        // Taking 100 from x moves the circle's centre to the origin, so hypot gives the radius.
        // Rounding both values to whole thou shifts a vertex by at most about 0.71, within the 1.5
        // allowed.
        const double x = std::stoi(row.substr(0, 6)) - 100.0, y = std::stoi(row.substr(7));
        EXPECT_NEAR(std::hypot(x, y), 100.0, 1.5) << row;
    }
}

TEST_F(BoardWriterTest, NamesThatWouldSplitAFieldAreMadeSafeAndStayDistinct) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    int offset = 0;
    // A closed square and an open line on each net.
    for (const char* name : {"G,ND", "G_ND", "A\r\nB"}) {
        CNet* net = d.AddNet(name);
        CFreeCopper* square = d.AddCopper();
        square->GetShape().Start(CPoint(T(offset), 0));
        // The last point repeats the start, which closes the square without a call to Close.
        for (const CPoint& p : {CPoint(T(offset + 50), 0), CPoint(T(offset + 50), T(50)), CPoint(T(offset), T(50)),
                                CPoint(T(offset), 0)})
            square->GetShape().InsertSegmentAfterEnd(p);
        square->SetLayer(b.Layer("Top"));
        square->SetNet(net);
        CFreeCopper* line = d.AddCopper();
        line->GetShape().Start(CPoint(T(offset), T(100)));
        line->GetShape().InsertSegmentAfterEnd(CPoint(T(offset + 50), T(100)));
        line->SetLayer(b.Layer("Top"));
        line->SetNet(net);
        // The pieces are 50 thou wide, so a step of 100 leaves a gap of 50 between the copper of
        // different nets.
        offset += 100;
    }
    CMorvaleOut writer;
    const std::vector<std::string> lines = Lines(writer.MakeText(&d));
    std::vector<std::string> polygonNames, trackNames;
    // Written as i + 2 < size, not i < size - 2, because the unsigned subtraction would wrap for a
    // text of fewer than two lines.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] == "POLYGON") {
            const std::string& record = lines[i + 2];
            // Two commas mean three fields: name, layer and vertex count. A comma left in the net
            // name would make a third.
            EXPECT_EQ(std::count(record.begin(), record.end(), ','), 2) << record;
            polygonNames.push_back(record.substr(record.find_first_not_of(' '), record.find(',') - record.find_first_not_of(' ')));
        }
        if (lines[i] == "/*   netname */") trackNames.push_back(lines[i + 1].substr(lines[i + 1].find_first_not_of(' ')));
    }
    // A comma, a carriage return and a line feed each become an underscore. "G,ND" would then
    // equal the real "G_ND", so the changed name gets the suffix although its net was added first,
    // and the name that needed no change stays as it is. Polygons and tracks must agree, or copper
    // of one net would appear under two names.
    const std::vector<std::string> expected = {"G_ND_2", "G_ND", "A__B"};
    EXPECT_EQ(polygonNames, expected);
    EXPECT_EQ(trackNames, expected);
}

TEST_F(BoardWriterTest, TextRotatedByZeroIsItsExtentsBoxAndATurnedTextStaysAtItsPlace) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CTextStyle* style = d.AddTextStyle("T60", T(60), T(6));
    CFreeText flat("AB", CPoint(T(1000), T(1000)), style);
    flat.SetLayer(b.Layer("Top"));
    d.AddText(flat);
    CFreeText turned("AB", CPoint(T(1000), T(1000)), style);
    turned.SetLayer(b.Layer("Top"));
    turned.SetRotation(CAngle(90.0));
    d.AddText(turned);
    CMorvaleOut writer;
    const std::vector<std::string> lines = Lines(writer.MakeText(&d));
    const CBox box = host::EstimateTextExtents("AB", style, CPoint(T(1000), T(1000)), CAngle(), false);
    auto first = std::find(lines.begin(), lines.end(), "POLYGON");
    ASSERT_NE(first, lines.end());
    // Copper without a net is named U0, U1 and so on in the order written. The 1 is the Top layer
    // and the 4 the corners of the text's box.
    EXPECT_EQ(*(first + 2), "       U0,      1,     4");
    char expected[64];
    std::snprintf(expected, sizeof expected, "%6ld,%6ld", ToThou(box.GetLow().x), ToThou(box.GetLow().y));
    EXPECT_EQ(*(first + 3), expected);
    auto second = std::find(first + 1, lines.end(), "POLYGON");
    ASSERT_NE(second, lines.end());
    EXPECT_EQ(*(second + 2), "       U1,      1,     4");
    for (int i = 0; i < 4; ++i) {
        const std::string& row = *(second + 3 + i);
        // Only the rough place is checked, not the exact corners. Turning about the design's
        // origin instead of the text's own point would carry (1000, 1000) to (-1000, 1000), far
        // outside the 200 thou allowed.
        EXPECT_NEAR(std::stoi(row.substr(0, 6)), 1000, 200) << row;
        EXPECT_NEAR(std::stoi(row.substr(7)), 1000, 200) << row;
    }
}

TEST_F(BoardWriterTest, PadRotationsKeepDistinctCodes) {
    // Angles go to the nearest quarter turn and the code counts down from 3. So 359 rounds to a
    // full turn and gives 3 like 0 does, 271 rounds to 270 and gives 0, and -90 is the same turn
    // as 270.
    const struct {
        double degrees;
        int code;
    } cases[] = {{0, 3}, {90, 2}, {180, 1}, {270, 0}, {359, 3}, {271, 0}, {-90, 0}};
    for (const auto& c : cases) {
        DesignBuilder b = DesignBuilder::Pcb();
        CFreePad* pad = b.Design().AddPad(b.m_pPadStyle, CPoint(0, 0), b.AllLayers());
        pad->SetRotation(CAngle(c.degrees));
        CMorvaleOut writer;
        const std::vector<std::string> lines = Lines(writer.MakeText(&b.Design()));
        auto it = std::find(lines.begin(), lines.end(), "PADS");
        ASSERT_NE(it, lines.end());
        const std::string& row = *(it + 2);
        // pin x y diameter layer via shape length hole rot flip name
        EXPECT_EQ(row.substr(row.size() - 9), "," + std::to_string(c.code).insert(0, 2 - 1, ' ') + ",   0 ")
            << c.degrees << ": " << row;
    }
}

TEST_F(BoardWriterTest, LayerTestAllowsOneTopAndOneBottomMetal) {
    // With two layers in use the upper counts as top metal and the lower as bottom metal, even
    // when both are inner ones. A third used layer is refused, and a board with no copper passes
    // with neither metal.
    const struct {
        std::vector<const char*> used;
        bool ok, top, bottom;
    } cases[] = {
        {{"Top"}, true, true, false},
        {{"Bottom"}, true, false, true},
        {{"Inner1", "Bottom"}, true, true, true},
        {{"Top", "Inner1"}, true, true, true},
        {{"Inner1", "Inner2"}, true, true, true},
        {{"Top", "Bottom"}, true, true, true},
        {{"Top", "Inner1", "Bottom"}, false, false, false},
        {{"Inner1", "Inner2", "Bottom"}, false, false, false},
        {{}, true, false, false},
    };
    for (const auto& c : cases) {
        // Without this, error 20004 from a refused case would still be found in the next case that
        // should pass.
        host::Journal::Clear();
        DesignBuilder b = DesignBuilder::Pcb(2);
        for (const char* name : c.used) testing::UseLayer(b.Design(), b.Layer(name));
        CMorvaleOut writer;
        const bool ok = writer.LayerTest(&b.Design());
        const std::string label = c.used.empty() ? "none" : c.used.front();
        EXPECT_EQ(ok, c.ok) << label << " +" << c.used.size();
        EXPECT_EQ(HasError(20004), !c.ok) << label;
        // The top and bottom values of the refused cases are fillers and are not compared.
        if (c.ok) {
            EXPECT_EQ(writer.HasTopMetal(), c.top) << label;
            EXPECT_EQ(writer.HasBottomMetal(), c.bottom) << label;
        }
    }
}

TEST_F(BoardWriterTest, WritesCrLfFileAndAFailedOpenLeavesNothing) {
    DesignBuilder b = testing::SmallBoard();
    CMorvaleOut writer;
    writer.m_pDesign = &b.Design();
    writer.m_Path = m_temp.File("board.brd");
    writer.OnProcess();
    EXPECT_EQ(writer.m_Result, ConduixCompleted);
    // Opened in binary so that the line ends arrive just as they were written.
    std::ifstream in(writer.m_Path.GetString(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("/* MORVALEPCBDATA */\r\n/* EXEREVISION: ", 0), 0u);
    // A blank line with proper ends reads CR LF CR LF, so two line feeds in a row would show an
    // end written without its carriage return.
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(std::string(writer.m_Path) + ".part"));

    CMorvaleOut failing;
    failing.m_pDesign = &b.Design();
    // The folder does not exist, so the file cannot be opened. The writer must report this and
    // must not make the folder itself.
    failing.m_Path = m_temp.File("missing/board.brd");
    failing.OnProcess();
    EXPECT_EQ(failing.m_Result, ConduixAborted);
    EXPECT_TRUE(HasError(20011));
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path() / "missing"));
}

// The board file once went to PATH.part renamed over PATH: a link became a
// plain file and a fifo was replaced. Now the file a link names takes the
// board, and a target that is no regular file is refused.
TEST_F(BoardWriterTest, LinkedTargetIsFollowedAndAFifoRefused) {
    DesignBuilder b = testing::SmallBoard();
    std::filesystem::create_directory(m_temp.Path() / "real");
    // The stream is a temporary and closes at the end of this statement, so the earlier content is
    // on disk before the writer runs.
    std::ofstream(m_temp.Path() / "real" / "board.brd") << "earlier";
    std::filesystem::create_symlink(m_temp.Path() / "real" / "board.brd", m_temp.Path() / "link.brd");
    CMorvaleOut writer;
    writer.m_pDesign = &b.Design();
    writer.m_Path = m_temp.File("link.brd");
    writer.OnProcess();
    EXPECT_EQ(writer.m_Result, ConduixCompleted);
    EXPECT_TRUE(std::filesystem::is_symlink(m_temp.Path() / "link.brd"));
    std::ifstream in(m_temp.Path() / "real" / "board.brd", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("/* MORVALEPCBDATA */", 0), 0u);

    // Opening a fifo for writing normally waits until a reader opens it, and there is none here.
    // The writer has to refuse it by its type, or the test would hang.
    ASSERT_EQ(mkfifo((m_temp.Path() / "pipe.brd").c_str(), 0600), 0);
    CMorvaleOut refused;
    refused.m_pDesign = &b.Design();
    refused.m_Path = m_temp.File("pipe.brd");
    refused.OnProcess();
    EXPECT_EQ(refused.m_Result, ConduixAborted);
    EXPECT_EQ(std::filesystem::status(m_temp.Path() / "pipe.brd").type(), std::filesystem::file_type::fifo);
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    // The journal covers both runs, so a count of one also shows that writing through the link
    // reported no error. It must hold before errors[0] is read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Cannot write " + (m_temp.Path() / "pipe.brd").string() + ": not a regular file");
}

}  // namespace
}  // namespace morvaleport
