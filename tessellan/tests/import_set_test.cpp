// The multi-file import: one Gerber file of a set (its result and the
// settings it leaves in the registry), flashes on drill holes, and whole
// board sets whose drill file was written in another scale and place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"
#include "drill/drill_points.h"
#include "bom/import_bom.h"
#include "drill/import_nc_drill.h"
#include "gerber/import_gerber.h"
#include "gerber_text.h"
#include "runtime/script.h"
#include "set/file_entries.h"
#include "set/import_set.h"
#include "set/tsi_messages.h"
#include "layoutkit/parts_list.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "utility/events.h"
#include "runtime/journal.h"
#include "utility/settings.h"

namespace tessellan {
namespace {

const std::string kData = TESSELLAN_TEST_DATA;

// A small top copper layer: two round pads joined by a track and one square pad without a hole.
const char kTopCopper[] =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD11R,0.0500X0.0500*%\n%ADD12C,0.0100*%\n"
    "D10*\nX10000Y10000D03*\nX20000Y10000D03*\nD11*\nX15000Y15000D03*\n"
    "D12*\nX10000Y10000D02*\nX20000Y10000D01*\nM02*\n";

// A design of its own for each case of a table (top and bottom copper and
// the through span), and a journal emptied of the cases before.
struct CaseDesign {
    CaseDesign() { host::Journal::Clear(); }

    CPcbDesign design;
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    CLayerSpan* through = design.AddThroughHoleSpan();
    CLayer* allLayers = design.FindLayer(3, SideAll, UsageCopper, nullptr);
};

class ImportSetTest : public host::testing::HostTest {
protected:
    ImportSetTest() {
        m_top = m_design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        m_bottom = m_design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
        m_through = m_design.AddThroughHoleSpan();
        m_allLayers = m_design.FindLayer(3, SideAll, UsageCopper, nullptr);
        m_topPads = m_design.FindLayer(3, SideTop, UsageCopper, nullptr);
    }

    std::unique_ptr<CTSIGerberFile> Gerber(const CString& path, CLayer* draw, int drawAs, CLayer* flash) {
        auto entry = std::make_unique<CTSIGerberFile>();
        entry->m_Path = path;
        entry->m_pDrawLayer = draw;
        entry->m_ImportDrawAs = drawAs;
        entry->m_pFlashLayer = flash;
        entry->m_bImportFlash = flash != nullptr;
        return entry;
    }

    std::unique_ptr<CTSINCDrillFile> Drill(const CString& path) {
        std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(path);
        if (entry) entry->m_pLayer = m_through;
        return entry;
    }

    CPcbDesign m_design;
    CLayer* m_top;
    CLayer* m_bottom;
    CLayerSpan* m_through;
    CLayer* m_allLayers;
    CLayer* m_topPads;
};

TEST_F(ImportSetTest, AGerberFileOfTheSetSaysWhatHappenedAndLeavesItsSettings) {
    const CString path = testing::WriteText(m_temp, "top.gtl", kTopCopper);
    auto entry = Gerber(path, m_top, CTSIGerberFile::Tracks, m_topPads);
    {
        CImportGerber importer;
        EXPECT_EQ(importer.ImportGerberFile(path, &m_design, *entry, m_top, m_topPads, CPoint(2540, -2540), ImportAsTracks),
                  ConduixCompleted);
    }
    EXPECT_EQ(m_design.CountPads(), 3);
    // The file's own format blocks went into the entry.
    EXPECT_EQ(entry->m_Format.m_Decimal, 4);
    const CAppRegistry section("GerberImport");
    CString origin, shapeLayer, padLayer;
    int importAs = -1, autoShift = -1, decimal = -1;
    EXPECT_TRUE(section.GetValue("Origin", origin));
    EXPECT_STREQ(origin.GetString(), "2540,-2540");
    section.GetValue("ShapeLayer", shapeLayer);
    section.GetValue("PadLayer", padLayer);
    section.GetValue("ImportAs", importAs);
    section.GetValue("AutoShift", autoShift);
    section.GetValue("Decimal", decimal);
    EXPECT_STREQ(shapeLayer.GetString(), "Top");
    EXPECT_STREQ(padLayer.GetString(), "Top Pads");
    EXPECT_EQ(importAs, ImportAsTracks);
    EXPECT_EQ(autoShift, 1);
    EXPECT_EQ(decimal, 4);

    // A cancelled file is no success, and its changes are undone.
    host::Script::CancelAtCheck(2);
    CImportGerber cancelled;
    EXPECT_EQ(cancelled.ImportGerberFile(path, &m_design, *entry, m_top, m_topPads, CPoint(0, 0), ImportAsTracks),
              ConduixAborted);
    EXPECT_EQ(m_design.CountPads(), 3);
    // The undone run put back the design's layers too.
    m_top = m_design.FindLayer("Top");
    m_topPads = m_design.FindLayer("Top Pads");

    // A file that is not there runs nothing.
    CImportGerber missing;
    EXPECT_EQ(missing.ImportGerberFile(m_temp.File("none.gtl"), &m_design, *entry, m_top, m_topPads, CPoint(0, 0),
                                       ImportAsTracks),
              ConduixNone);
}

TEST_F(ImportSetTest, ACancelledFlashCollectionLeavesNoFlashes) {
    const CString path = testing::WriteText(m_temp, "top.gtl", kTopCopper);
    auto entry = Gerber(path, m_top, CTSIGerberFile::Tracks, m_topPads);
    CDrillPoints flashes;
    flashes.m_pLayer = m_topPads;
    {
        CImportGerber importer;
        importer.m_pDrillPoints = &flashes;
        EXPECT_EQ(importer.ImportGerberFile(path, &m_design, *entry, m_top, m_topPads, CPoint(0, 0), ImportAsDrillPoints),
                  ConduixCompleted);
    }
    EXPECT_EQ(flashes.GetCount(), 3u);
    EXPECT_EQ(m_design.CountPads(), 0);  // flashes collected make no pads
    host::Script::CancelAtCheck(2);
    CImportGerber importer;
    importer.m_pDrillPoints = &flashes;
    EXPECT_EQ(importer.ImportGerberFile(path, &m_design, *entry, m_top, m_topPads, CPoint(0, 0), ImportAsDrillPoints),
              ConduixAborted);
    EXPECT_EQ(flashes.GetCount(), 3u);
}

TEST_F(ImportSetTest, FlashesOnTheThroughLayerTakeTheirHolesFromTheDrillData) {
    const CString path = testing::WriteText(m_temp, "top.gtl", kTopCopper);
    auto entry = Gerber(path, m_top, CTSIGerberFile::Tracks, m_allLayers);
    CDrillPoints drills;
    drills.m_pLayer = m_through;
    drills.SetTolerance(25);
    CDrillWidth* tool = drills.AddWidth(1, 8890);
    drills.AddPoint(CPoint(254000, 254000), tool);
    drills.AddPoint(CPoint(508000 + 30, 254000 - 30), tool);  // a little off: within the tolerance
    CImportGerber importer;
    importer.m_pDrillPoints = &drills;
    ASSERT_EQ(importer.ImportGerberFile(path, &m_design, *entry, m_top, m_allLayers, CPoint(0, 0), ImportAsTracks),
              ConduixCompleted);

    ASSERT_EQ(m_design.CountPads(), 3);
    POSITION pos;
    std::vector<std::pair<std::string, int>> pads;
    for (CFreePad* pad = m_design.FirstPad(pos); pad; pad = m_design.NextPad(pos))
        pads.emplace_back(pad->GetLayer()->GetName().GetString(), pad->GetStyle()->GetDrill());
    // The pads on holes are on the holes' span with their size; the square pad has no hole and is a top pad.
    const std::vector<std::pair<std::string, int>> expected{
        {m_through->GetName().GetString(), 8890}, {m_through->GetName().GetString(), 8890}, {"Top Pads", 0}};
    EXPECT_EQ(pads, expected);
}

// --- whole board sets ------------------------------------------------------

struct Hole {
    std::int32_t x, y;
    int tool;
    std::int32_t diameter;
};

// The holes of a drill file read in the format it really has.
std::vector<Hole> ReadHoles(const CString& path, int integer, int decimal) {
    std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(path);
    if (!entry) return {};
    entry->m_Format.m_Integer = integer;
    entry->m_Format.m_Decimal = decimal;
    CDrillPoints list;
    CImportNCDrill importer(list);
    CPcbDesign scratch;
    if (importer.ImportDrillFile(path, &scratch, *entry, nullptr, CPoint(0, 0)) != ConduixCompleted) return {};
    std::vector<Hole> holes;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const CDrillPoint& p = list.GetAt(i);
        holes.push_back({p.m_Point.x, p.m_Point.y, p.m_pWidth->m_Tool, p.m_pWidth->m_Diameter});
    }
    return holes;
}

// The holes written again as another drilling program might: moved by
// `shift` (in 0.0001 inch) and with four decimals where the reader's default
// format expects three, so that every coordinate reads ten times too large.
CString WriteMovedDrillFile(const host::testing::TempDir& dir, const std::vector<Hole>& holes, const CPoint& shift) {
    std::string text = "M48\nINCH,TZ\n";
    std::vector<int> tools;
    for (const Hole& hole : holes) {
        if (std::find(tools.begin(), tools.end(), hole.tool) != tools.end()) continue;
        tools.push_back(hole.tool);
        char line[64];
        std::snprintf(line, sizeof line, "T%dC%.4f\n", hole.tool, hole.diameter / 254000.0);
        text += line;
    }
    text += "%\n";
    int tool = -1;
    for (const Hole& hole : holes) {
        if (hole.tool != tool) text += "T" + std::to_string(tool = hole.tool) + "\n";
        const long x = std::lround(hole.x / 25.4) + shift.x, y = std::lround(hole.y / 25.4) + shift.y;
        text += "X" + std::to_string(x) + "Y" + std::to_string(y) + "\n";
    }
    text += "M30\n";
    return testing::WriteText(dir, "moved.drl", text);
}

struct BoardSet {
    const char* name;
    const char* folder;
    const char* top;
    const char* bottom;
    const char* outline;
    const char* drill;
    int drillInteger, drillDecimal;  // the drill file's real format
    int holesWithoutFlash;           // holes no copper layer flashes a pad on
};

class BoardSetTest : public ImportSetTest, public ::testing::WithParamInterface<BoardSet> {};

TEST_P(BoardSetTest, TheDrillFileIsAlignedAndEveryHoleGetsItsPad) {
    const BoardSet& set = GetParam();
    const std::string folder = kData + "/boards/" + set.folder + "/";
    const std::vector<Hole> holes = ReadHoles((folder + set.drill).c_str(), set.drillInteger, set.drillDecimal);
    ASSERT_GT(holes.size(), 20u);
    const CPoint fileShift(5000, -2500);  // half an inch right, a quarter down
    const CString moved = WriteMovedDrillFile(m_temp, holes, fileShift);

    auto top = Gerber((folder + set.top).c_str(), m_top, CTSIGerberFile::Tracks, m_allLayers);
    auto bottom = Gerber((folder + set.bottom).c_str(), m_bottom, CTSIGerberFile::Tracks, m_allLayers);
    // The outline is drawn as copper on a drawing layer: outline files drawn
    // stroke by stroke (as usbvil's is) make no closed board shape.
    CLayer* outlineLayer = m_design.AddLayer("Outline", nullptr, UsageDocumentation, SideTop);
    auto outline = Gerber((folder + set.outline).c_str(), outlineLayer, CTSIGerberFile::Copper, nullptr);
    auto drill = Drill(moved);
    ASSERT_TRUE(drill);
    const std::vector<CTSIDataFile*> files{top.get(), bottom.get(), outline.get(), drill.get()};

    const ImportSetResult result = ImportFileSet(files, &m_design, ImportSetParts{});
    for (const auto& [file, fileResult] : result.m_Files)
        EXPECT_EQ(fileResult, ConduixCompleted) << file->m_Path.GetString();
    EXPECT_EQ(result.m_Holes, holes.size());

    // Scaled once by a tenth, then moved back by the shift the file was given.
    ASSERT_TRUE(result.m_Alignment);
    EXPECT_EQ(result.m_Alignment->m_Shrinks, 1);
    EXPECT_EQ(result.m_Alignment->m_Grows, 0);
    ASSERT_TRUE(result.m_Alignment->m_bMoved);
    EXPECT_NEAR(static_cast<double>(result.m_Alignment->m_Dx), -fileShift.x * 25.4, 2 * 254);
    EXPECT_NEAR(static_cast<double>(result.m_Alignment->m_Dy), -fileShift.y * 25.4, 2 * 254);

    // Copper on both sides.
    int topTracks = 0, bottomTracks = 0;
    POSITION pos;
    for (CNet* net = m_design.FirstNet(pos); net; net = m_design.NextNet(pos)) {
        POSITION cpos;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos)) {
            if (!c->GetTrack()) continue;
            topTracks += c->GetTrack()->GetLayer() == m_top;
            bottomTracks += c->GetTrack()->GetLayer() == m_bottom;
        }
    }
    EXPECT_GT(topTracks, 10);
    EXPECT_GT(bottomTracks, 10);
    CBox board;
    for (CFreeCopper* copper = m_design.FirstCopper(pos); copper; copper = m_design.NextCopper(pos))
        if (copper->GetLayer() == outlineLayer) board.Include(copper->GetExtents());
    ASSERT_FALSE(board.IsEmpty());

    // Every hole, where the finale moved the design, has a through pad of its
    // size on it and lies inside the board outline.
    ASSERT_TRUE(result.m_Finale);
    const CPoint moveBy = result.m_Finale->m_Shift;
    int withoutPad = 0;
    for (const Hole& hole : holes) {
        const CPoint at(hole.x + moveBy.x, hole.y + moveBy.y);
        EXPECT_TRUE(board.Contains(at)) << "hole at " << at.x << "," << at.y;
        const CFreePad* found = nullptr;
        for (CFreePad* pad = m_design.FirstPad(pos); pad && !found; pad = m_design.NextPad(pos))
            if (std::abs(pad->GetPosition().x - at.x) <= 508 && std::abs(pad->GetPosition().y - at.y) <= 508) found = pad;
        if (!found) {
            ++withoutPad;
            continue;
        }
        EXPECT_EQ(found->GetLayer(), m_allLayers);
        EXPECT_EQ(found->GetStyle()->GetDrill(), hole.diameter) << "hole at " << at.x << "," << at.y;
    }
    EXPECT_EQ(withoutPad, set.holesWithoutFlash);
    // Through holes stay pads: vias are made only for pads on blind or buried spans.
    EXPECT_EQ(result.m_Finale->m_Vias, 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardSetTest,
                         ::testing::Values(BoardSet{"usbvil", "usbvil", "pic18f14k50.gtl", "pic18f14k50.gbl",
                                                    "pic18f14k50.gko", "pic18f14k50.txt", 2, 4, 0},
                                           // Two holes where tracks meet without a flash, and two
                                           // unplated ones: pads come from flashes only.
                                           BoardSet{"core", "core", "core.GTL", "core.GBL", "core.MIL", "core.TXT", 2, 4,
                                                    4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportSetTest, WithoutATracksFileTheDrillDataIsUsedAsRead) {
    const CString gerber = testing::WriteText(m_temp, "top.gtl", kTopCopper);
    const CString drillPath = testing::WriteText(m_temp, "board.drl", "M48\nINCH,TZ\nT1C0.035\n%\nT1\nX1000Y1000\nM30\n");
    auto copper = Gerber(gerber, m_top, CTSIGerberFile::Copper, m_allLayers);
    auto drill = Drill(drillPath);
    ASSERT_TRUE(drill);
    const ImportSetResult result = ImportFileSet({copper.get(), drill.get()}, &m_design, ImportSetParts{});
    EXPECT_FALSE(result.m_Alignment);
    EXPECT_EQ(FindAlignmentFile({copper.get(), drill.get()}), nullptr);
    // The hole read at 1 inch, 1 inch (the default format's three decimals)
    // meets the first pad, which goes through the board; the others are top pads.
    POSITION pos;
    std::vector<CPoint> through;
    for (CFreePad* pad = m_design.FirstPad(pos); pad; pad = m_design.NextPad(pos))
        if (pad->GetLayer() == m_allLayers) through.push_back(pad->GetPosition() - result.m_Finale->m_Shift);
    EXPECT_EQ(through, std::vector<CPoint>{CPoint(254000, 254000)});
}

TEST_F(ImportSetTest, DrillDataThatFindsNoShiftIsReported) {
    // Eight flashes along x and eight holes along y, spaced by powers of 2 and 3:
    // no two pairs agree on a shift, so the threshold of 2 is never reached.
    std::string copper = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD12C,0.0100*%\nD10*\n";
    std::string holes = "M48\nINCH,TZ\nT1C0.035\n%\nT1\n";
    for (int k = 0, step = 1, third = 1; k < 8; ++k, step *= 2, third *= 3) {
        copper += "X" + std::to_string(10000 + 1000 * step) + "Y10000D03*\n";
        holes += "X" + std::to_string(500) + "Y" + std::to_string(500 + 100 * third) + "\n";
    }
    copper += "D12*\nX10000Y10000D02*\nX20000Y10000D01*\nM02*\n";
    holes += "M30\n";
    const CString gerber = testing::WriteText(m_temp, "top.gtl", copper);
    auto entry = Gerber(gerber, m_top, CTSIGerberFile::Tracks, m_allLayers);
    auto drill = Drill(testing::WriteText(m_temp, "board.drl", holes));
    ASSERT_TRUE(drill);
    const ImportSetResult result = ImportFileSet({entry.get(), drill.get()}, &m_design, ImportSetParts{});
    ASSERT_TRUE(result.m_Alignment);
    EXPECT_EQ(result.m_Alignment->m_Threshold, 2);
    EXPECT_FALSE(result.m_Alignment->m_bMoved);
    std::vector<std::string> errors;
    for (const host::JournalEntry& line : host::Journal::Entries())
        if (line.kind == host::JournalKind::Error) errors.push_back(line.text);
    // Then the holes, left where no pad is, are told.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("not moved onto the flashes of " + gerber.str()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("1 of the 2 pairs needed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("met no pad are not in the design: 8 of them"), std::string::npos) << errors[1];
}

// A board of `holes` holes at random places of a 12-inch board in 0.1 mil
// steps; its top copper flashes a 0.03 in pad on every hole and a fifth as
// many surface pads; the drill file's hits are moved by `moved` (design units).
struct LargeBoard {
    std::string copper;
    std::string drill;
};

LargeBoard MakeLargeBoard(int holes, const CPoint& moved) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> place(0, 120000);
    LargeBoard board{"%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0300*%\n%ADD11R,0.0200X0.0400*%\n%ADD12C,0.0100*%\nD10*\n",
                     "M48\nINCH\nT1C0.0150\n%\nT1\n"};
    char line[64];
    for (int i = 0; i < holes + holes / 5; ++i) {
        const int x = place(random), y = place(random);
        if (i == holes) board.copper += "D11*\n";
        std::snprintf(line, sizeof line, "X%dY%dD03*\n", x, y);
        board.copper += line;
        if (i >= holes) continue;
        // Decimal coordinates in inches, each exact to its 0.1 mil step.
        std::snprintf(line, sizeof line, "X%.4fY%.4f\n", (x * 25.4 + moved.x) / 254000.0, (y * 25.4 + moved.y) / 254000.0);
        board.drill += line;
    }
    board.copper += "D12*\nX0Y0D02*\nX100Y0D01*\nM02*\n";
    board.drill += "M30\n";
    return board;
}

int ErrorsNumbered(unsigned number) {
    int count = 0;
    for (const host::JournalEntry& entry : host::Journal::Entries())
        if (entry.kind == host::JournalKind::Error && entry.number == static_cast<long long>(number)) ++count;
    return count;
}

TEST_F(ImportSetTest, FortyThousandHolesAreAlignedWhetherMovedOrNot) {
    constexpr int kHoles = 40000;
    // The drill file moved by (+1.0, -0.5) inch against its copper, and not moved.
    for (const CPoint& moved : {CPoint(254000, -127000), CPoint(0, 0)}) {
        SCOPED_TRACE(moved.x);
        CaseDesign fresh;
        auto& [design, top, bottom, through, allLayers] = fresh;
        const LargeBoard board = MakeLargeBoard(kHoles, moved);
        auto copper = Gerber(testing::WriteText(m_temp, "top.gtl", board.copper), top, CTSIGerberFile::Tracks, allLayers);
        auto drill = SniffDrillFile(testing::WriteText(m_temp, "board.drl", board.drill));
        ASSERT_TRUE(drill);
        drill->m_pLayer = through;
        drill->m_Format.m_Decimal = 4;  // hits within 0.1 mil are one hole

        const ImportSetResult result = ImportFileSet({copper.get(), drill.get()}, &design, ImportSetParts{});
        EXPECT_EQ(result.m_Holes, static_cast<std::size_t>(kHoles));
        ASSERT_TRUE(result.m_Alignment);
        EXPECT_TRUE(result.m_Alignment->m_bMoved);
        // The hits are read to the file's last digit: the shift is found to it too.
        EXPECT_NEAR(static_cast<double>(result.m_Alignment->m_Dx), -moved.x, 50);
        EXPECT_NEAR(static_cast<double>(result.m_Alignment->m_Dy), -moved.y, 50);
        EXPECT_EQ(ErrorsNumbered(MsgNoAlignment), 0);
        // Every hole found its pad, and the surface pads have none.
        int drilled = 0, plain = 0;
        POSITION pos;
        for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos))
            ++(pad->GetStyle()->GetDrill() == 3810 ? drilled : plain);
        EXPECT_EQ(drilled, kHoles);
        EXPECT_EQ(plain, kHoles / 5);
    }
}

TEST_F(ImportSetTest, AHoleLargerThanItsPadIsLaidToTheDrillFile) {
    // Pads of 1.65 mm at two hits; the drill files' tools come in millimetres.
    const std::string pads = "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,1.65*%\nD10*\nX405000Y62700D03*\nX405000Y37300D03*\nM02*\n";
    struct Case {
        const char* name;
        const char* drill;
        std::int32_t hole;
        bool reported;
    };
    const Case cases[] = {
        {"the units after the header's end", "M48\nT01C.864\n%\nG90\nM71\nT01\nX40500Y6270\nY3730\nM30\n", 8640, false},
        {"a tool larger than the pads", "M48\nMETRIC\nT01C2.54\n%\nT01\nX40500Y6270\nY3730\nM30\n", 25400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseDesign fresh;
        auto& [design, top, bottom, through, allLayers] = fresh;
        const CString gerberPath = testing::WriteText(m_temp, "pads.gbr", pads);
        const CString drillPath = testing::WriteText(m_temp, "holes.drl", c.drill);
        auto copper = Gerber(gerberPath, top, CTSIGerberFile::Copper, allLayers);
        auto drill = SniffDrillFile(drillPath);
        ASSERT_TRUE(drill);
        drill->m_pLayer = through;
        ImportFileSet({copper.get(), drill.get()}, &design, ImportSetParts{});
        POSITION pos;
        std::vector<std::int32_t> holes;
        for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) holes.push_back(pad->GetStyle()->GetDrill());
        EXPECT_EQ(holes, std::vector<std::int32_t>(2, c.hole));
        std::vector<std::string> told;
        for (const host::JournalEntry& entry : host::Journal::Entries())
            if (entry.text.find("larger than the pad") != std::string::npos) told.push_back(entry.text);
        ASSERT_EQ(told.size(), c.reported ? 1u : 0u) << ::testing::PrintToString(told);
        if (c.reported) {
            EXPECT_NE(told[0].find(drillPath.str() + ": its tools gave 2 pads of " + gerberPath.str() +
                                   " a drill hole larger than the pad, the first on line 5"),
                      std::string::npos)
                << told[0];
        }
    }
}

TEST_F(ImportSetTest, TheHolesAreAlignedToTheFirstTracksFileThatIsRead) {
    // The drill file moved by an inch on both axes; the first tracks file is missing or cannot be read.
    const std::string holes = "M48\nINCH,TZ\nT1C0.035\n%\nT1\nX2000Y2000\nX3000Y2000\nX4000Y3000\nX5000Y4000\nM30\n";
    std::string copper = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD12C,0.0100*%\nD10*\n"
                         "X10000Y10000D03*\nX20000Y10000D03*\nX30000Y20000D03*\nX40000Y30000D03*\n"
                         "D12*\nX10000Y10000D02*\nX20000Y10000D01*\nM02*\n";
    const std::string unreadable = "%FSLAX24Y24*%\n%MOIN*%\nX1.5Y2D03*\nM02*\n";
    struct Case {
        const char* name;
        const char* first;  // null: the first tracks file is missing
        bool second;        // whether a second tracks file is listed
    };
    const Case cases[] = {{"a missing first file", nullptr, true},
                          {"an unreadable first file", unreadable.c_str(), true},
                          {"no file read", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseDesign fresh;
        auto& [design, top, bottom, through, allLayers] = fresh;
        const CString firstPath = c.first ? testing::WriteText(m_temp, "first.gtl", c.first) : m_temp.File("gone.gtl");
        auto first = Gerber(firstPath, top, CTSIGerberFile::Tracks, allLayers);
        auto second = Gerber(testing::WriteText(m_temp, "second.gbl", copper), bottom, CTSIGerberFile::Tracks, allLayers);
        auto drill = SniffDrillFile(testing::WriteText(m_temp, "board.drl", holes));
        ASSERT_TRUE(drill);
        drill->m_pLayer = through;
        std::vector<CTSIDataFile*> files{first.get(), drill.get()};
        if (c.second) files.push_back(second.get());

        const ImportSetResult result = ImportFileSet(files, &design, ImportSetParts{});
        if (c.second) {
            EXPECT_EQ(result.m_pAlignmentFile, second.get());
            ASSERT_TRUE(result.m_Alignment);
            EXPECT_TRUE(result.m_Alignment->m_bMoved);
            EXPECT_EQ(ErrorsNumbered(MsgNoAlignmentFile), 0);
        } else {
            EXPECT_EQ(result.m_pAlignmentFile, nullptr);
            EXPECT_FALSE(result.m_Alignment);
            ASSERT_EQ(ErrorsNumbered(MsgNoAlignmentFile), 1);
            for (const host::JournalEntry& entry : host::Journal::Entries()) {
                if (entry.number != MsgNoAlignmentFile) continue;
                EXPECT_NE(entry.text.find("(the first is " + firstPath.str() + ")"), std::string::npos) << entry.text;
            }
        }
    }
}

TEST_F(ImportSetTest, AFileUndoneByAnErrorLeavesTheNextFilesTheirLayers) {
    // An error past the part of the file the validity test reads: the run stops and is undone.
    std::string broken = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\nD10*\n";
    for (int i = 0; i < 300; ++i) broken += "X" + std::to_string(10000 + 100 * i) + "Y30000D03*\n";
    broken += "X99999999999999999999Y1D03*\nM02*\n";
    auto first = Gerber(testing::WriteText(m_temp, "broken.gtl", broken), m_top, CTSIGerberFile::Tracks, m_topPads);
    auto second = Gerber(testing::WriteText(m_temp, "top.gtl", kTopCopper), m_top, CTSIGerberFile::Tracks, m_topPads);
    const ImportSetResult result = ImportFileSet({first.get(), second.get()}, &m_design, ImportSetParts{});
    ASSERT_EQ(result.m_Files.size(), 2u);
    EXPECT_EQ(result.m_Files[0].second, ConduixAborted);
    EXPECT_EQ(result.m_Files[1].second, ConduixCompleted);
    // The entries point at the design's layers as they are now.
    ASSERT_EQ(second->m_pDrawLayer, m_design.FindLayer("Top"));
    EXPECT_EQ(m_design.CountPads(), 3);
    POSITION pos;
    for (CFreePad* pad = m_design.FirstPad(pos); pad; pad = m_design.NextPad(pos))
        EXPECT_EQ(pad->GetLayer(), m_design.FindLayer("Top Pads"));
}

TEST_F(ImportSetTest, AFileWhoseDrawsAreNotWantedBringsOnlyItsPads) {
    auto entry = Gerber(testing::WriteText(m_temp, "top.gtl", kTopCopper), m_top, CTSIGerberFile::Tracks, m_topPads);
    entry->m_bImportDraw = false;
    EXPECT_EQ(FindAlignmentFile({entry.get()}), nullptr);
    const ImportSetResult result = ImportFileSet({entry.get()}, &m_design, ImportSetParts{});
    EXPECT_EQ(result.m_Files[0].second, ConduixCompleted);
    EXPECT_EQ(m_design.CountPads(), 3);
    EXPECT_EQ(m_design.CountCopper(), 0);
    POSITION pos;
    int connections = 0;
    for (CNet* net = m_design.FirstNet(pos); net; net = m_design.NextNet(pos)) connections += net->CountConnections();
    EXPECT_EQ(connections, 0);
}

TEST_F(ImportSetTest, AMissingFileIsSkippedAndTheOthersAreRead) {
    const CString gerber = testing::WriteText(m_temp, "top.gtl", kTopCopper);
    auto missing = Gerber(m_temp.File("gone.gtl"), m_top, CTSIGerberFile::Tracks, m_topPads);
    auto present = Gerber(gerber, m_top, CTSIGerberFile::Tracks, m_topPads);
    CTSIBOMFile bom;
    bom.m_Path = m_temp.File("parts.bom");
    int boms = 0, placements = 0;
    ImportSetParts parts;
    parts.importBOM = [&boms](CTSIBOMFile&, CDesign*) { ++boms; return ConduixCompleted; };
    parts.placeParts = [&placements](CDesign&) { ++placements; };
    const ImportSetResult result = ImportFileSet({missing.get(), present.get(), &bom}, &m_design, parts);
    ASSERT_EQ(result.m_Files.size(), 3u);
    EXPECT_EQ(result.m_Files[0].second, ConduixNone);
    EXPECT_EQ(result.m_Files[1].second, ConduixCompleted);
    EXPECT_EQ(result.m_Files[2].second, ConduixCompleted);
    EXPECT_EQ(boms, 1);
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(m_design.CountPads(), 3);
    // Without a design nothing is imported and there is no finale.
    const ImportSetResult none = ImportFileSet({present.get()}, nullptr, parts);
    EXPECT_FALSE(none.m_Finale);
    EXPECT_EQ(placements, 1);
}

TEST_F(ImportSetTest, EachFileSkippedIsReportedWithItsReason) {
    const std::string goodDrill = "M48\nINCH,LZ\nT1C0.035\n%\nT1\nX01Y01\nX02Y01\nM30\n";
    std::string noHeader;
    for (int i = 0; i < 12; ++i) noHeader += "X0" + std::to_string(i % 10) + "Y01\n";
    // A coordinate with a decimal point, which the Gerber number format does not take, on line 7.
    const std::string badCopper = std::string(kTopCopper).insert(std::string(kTopCopper).find("D10*\n") + 5, "X1.5Y2D03*\n");
    struct Case {
        const char* name;
        const char* drill;   // null: the drill file is missing
        const char* copper;  // the top copper
        const char* skipped;
        const char* reason;
    };
    const std::string good = goodDrill, none = noHeader;
    const Case cases[] = {
        {"missing drill file", nullptr, kTopCopper, "board.drl", "it is missing (No such file or directory)"},
        {"drill file without header", none.c_str(), kTopCopper, "board.drl",
         "it has no drill header: none of its first ten lines that are not comments (lines 1 to 10)"},
        {"bad line in the copper", good.c_str(), badCopper.c_str(), "top.gtl", "Line 7: the command cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseDesign fresh;
        auto& [design, top, bottom, through, allLayers] = fresh;
        const CString drillPath = c.drill ? testing::WriteText(m_temp, "board.drl", c.drill) : m_temp.File("board.drl");
        if (!c.drill) std::filesystem::remove(drillPath.str());
        CTSINCDrillFile drill;
        drill.m_Path = drillPath;
        drill.m_pLayer = through;
        auto copper = Gerber(testing::WriteText(m_temp, "top.gtl", c.copper), top, CTSIGerberFile::Tracks, allLayers);
        const ImportSetResult result = ImportFileSet({&drill, copper.get()}, &design, ImportSetParts{});
        std::vector<std::string> errors;
        for (const host::JournalEntry& line : host::Journal::Entries())
            if (line.kind == host::JournalKind::Error) errors.push_back(line.text);
        // A skipped tracks file leaves the drill data without a file to be aligned to, which is told
        // first, and its holes without pads, which is told after the skip.
        const bool unaligned = std::string(c.skipped) == "top.gtl";
        ASSERT_EQ(errors.size(), unaligned ? 3u : 1u) << ::testing::PrintToString(errors);
        const std::string& skip = errors[unaligned ? 1 : 0];
        if (unaligned) {
            EXPECT_EQ(errors[0].find("The drill holes were not aligned"), 0u) << errors[0];
            EXPECT_EQ(errors[2].find(drillPath.str() + ": drill holes that met no pad"), 0u) << errors[2];
        }
        EXPECT_EQ(skip.find(m_temp.File(c.skipped).str() + " is skipped: " + c.reason), 0u) << skip;
    }
}

TEST_F(ImportSetTest, BillsOfMaterialsBecomePartsOfTheDesignAtTheEnd) {
    host::testing::DesignBuilder builder = host::testing::DesignBuilder::Pcb();
    builder.RowSymbol("R0805", 2, 50800);
    builder.Part("RES", "R0805");
    CDesign& design = builder.Design();
    const CString path = testing::WriteText(m_temp, "parts.txt", "Part Names\nRES R1\nRES R2\nNOPART X1\n");
    std::unique_ptr<CTSIBOMFile> bom = SniffBOMFile(path);
    ASSERT_TRUE(bom);

    const ImportSetResult result = ImportFileSet({bom.get()}, &design, BillOfMaterialsParts());
    ASSERT_EQ(result.m_Files.size(), 1u);
    EXPECT_EQ(result.m_Files[0].second, ConduixCompleted);
    EXPECT_NE(design.FindComponentInstance("R1"), nullptr);
    EXPECT_NE(design.FindComponentInstance("R2"), nullptr);
    EXPECT_EQ(design.CountComponentInstances(), 2);  // the part the library lacks is left out
    // The list is used up, and the host hears that the placement changed.
    EXPECT_EQ(CPartsList::GetPartsList(&design, false), nullptr);
    ASSERT_EQ(host::SentEvents().size(), 1u);
    EXPECT_EQ(host::SentEvents()[0].name, "PlacementChanged");
    EXPECT_EQ(host::SentEvents()[0].subject, &design);
}

}  // namespace
}  // namespace tessellan
