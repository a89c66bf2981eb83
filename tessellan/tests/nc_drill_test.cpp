// The NC drill reader and the drill point list: header variants, hits and
// tools as the file writes them, the validity test, the list's tolerance,
// and runs that do not complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "design/layer.h"
#include "drill/import_nc_drill.h"
#include "gerber/import_gerber.h"
#include "gerber_text.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

constexpr std::int32_t kInch = 254000;
constexpr std::int32_t kMm = 10000;

// A drill point flattened to plain values, so that whole vectors can be compared with == and a
// failure shows every position and size.
struct Hit {
    std::int32_t x, y, diameter;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Hit. Without it a failed comparison prints raw bytes.
void PrintTo(const Hit& hit, std::ostream* out) { *out << "(" << hit.x << ", " << hit.y << " d" << hit.diameter << ")"; }

// Keeps the list's order, so comparing two results also checks the order of the points. A point
// without a tool gives -1, which keeps it apart from a tool whose size is unknown, which gives 0.
std::vector<Hit> Hits(const CDrillPoints& list) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const CDrillPoint& point = list.GetAt(i);
        hits.push_back({point.m_Point.x, point.m_Point.y, point.m_pWidth ? point.m_pWidth->m_Diameter : -1});
    }
    return hits;
}

// Read takes a text through the same two steps for each test: the sniff makes the entry with the
// number format, and the importer reads the hits by that entry. GoogleTest builds a new fixture
// for each test, so the design is not shared between tests.
class NCDrillTest : public host::testing::HostTest {
protected:
    // The file sniffed as the file list does, then read into `list`.
    ConduixResult Read(const std::string& text, CDrillPoints& list, const CPoint& offset = CPoint(0, 0),
                       CLayer* layer = nullptr) {
        // The name is the same on every call, so a second Read replaces the file of the first. The
        // test of the error report looks for this name in the message.
        const CString path = testing::WriteText(m_temp, "board.drl", text);
        std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(path);
        // A text the sniff refuses gives ConduixNone, so a test that expects ConduixCompleted or
        // ConduixAborted also proves that the sniff accepted its header.
        if (!entry) return ConduixNone;
        // A new importer for each file carries nothing over from the last one. What does persist
        // is the caller's list, to which the hits are appended.
        CImportNCDrill importer(list);
        return importer.ImportDrillFile(path, &m_design, *entry, layer, offset);
    }

    CPcbDesign m_design;
};

TEST_F(NCDrillTest, HeaderVariantsGiveHitsAndToolsInDesignUnits) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Hit> hits;
    };
    // With LZ the digits count from the left: X012500 is 01.2500, 1.25 inch or 317500 units, and
    // Y005 is 00.5 inch. With TZ they count from the right: X1000 in inches is 1.000, and X12346
    // in millimetres is 12.346, or 123460 units. A decimal point overrides both. A tool keeps the
    // units in force at its definition, and one defined before any units line takes those that
    // come later.
    const Case cases[] = {
        {"inch, trailing zeros left out, 2 integer digits",
         "M48\nINCH,LZ\nT1C0.035\n%\nT1\nX012500Y010000\nM30\n", {{kInch * 5 / 4, kInch, 8890}}},
        {"trailing zeros left out, short numbers", "M48\nINCH,LZ\nT1C0.5\n%\nT1\nX01Y005\nM30\n",
         {{kInch, kInch / 2, kInch / 2}}},
        {"millimetres, leading zeros left out, 3 integer digits",
         "M48\nMETRIC,TZ,3\nT1C0.8\n%\nT1\nX12346Y-500\nM30\n", {{123460, -5000, 8000}}},
        {"decimal coordinates in millimetres", "M48\nMETRIC\nT1C1.0\n%\nT1\nX1.5Y2\nX-0.25Y2.5\nX3Y-4\nM30\n",
         {{15000, 20000, kMm}, {-2500, 25000, kMm}, {30000, -40000, kMm}}},
        {"a slot in decimal coordinates", "M48\nMETRIC\nT1C1.0\n%\nT1\nX1.5Y2G85X3.Y2\nM30\n", {{15000, 20000, kMm}}},
        {"decimal coordinates in inches", "M48\nINCH\nT1C0.5\n%\nT1\nX1.5Y2.\nY-.5\nM30\n",
         {{kInch * 3 / 2, 2 * kInch, kInch / 2}, {kInch * 3 / 2, -kInch / 2, kInch / 2}}},
        {"a missing coordinate keeps its last value", "M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y2000\nY3000\nX4000\nM30\n",
         {{kInch, 2 * kInch, kInch / 2}, {kInch, 3 * kInch, kInch / 2}, {4 * kInch, 3 * kInch, kInch / 2}}},
        {"M72 alone sets inches", "%\nM48\nM72\nT01C0.0197\n%\nT01\nX7004Y2682\nM30\n", {{177900, 68100, 5004}}},
        {"tool defined before and after a switch to millimetres",
         "M48\nM72\nT1C0.5\nM71\nT2C0.5\n%\nT1\nX1000Y0\nT2\nX2000Y0\nM30\n", {{kMm, 0, kInch / 2}, {2 * kMm, 0, 5000}}},
        {"tool defined before and after a switch to inches",
         "M48\nMETRIC\nT1C0.5\nINCH\nT2C0.5\n%\nT1\nX1000Y0\nT2\nX2000Y0\nM30\n",
         {{kInch / 10, 0, 5000}, {kInch / 5, 0, kInch / 2}}},
        {"tools written before the header's M71 are in millimetres", "M48\nT01C.864\nM71\n%\nT01\nX10.0Y10.0\nM30\n",
         {{100000, 100000, 8640}}},
        {"tools written before the header's METRIC are in millimetres",
         "M48\nT01C.864\nT02C1.0\nMETRIC,TZ\n%\nT02\nX10.0Y10.0\nT01\nX20.0Y10.0\nM30\n",
         {{100000, 100000, kMm}, {200000, 100000, 8640}}},
        {"tools of a header without units take the units of the body", "M48\nT01C.864\n%\nG90\nM71\nT01\nX40500Y6270\nY3730\nM30\n",
         {{405000, 62700, 8640}, {405000, 37300, 8640}}},
        {"a units line of the body leaves the tools of a header with units", "M48\nINCH\nT01C.034\n%\nM71\nT01\nX40500Y6270\nM30\n",
         {{405000, 62700, 8636}}},
        {"a tool the header does not define", "M48\nINCH,TZ\nT1C0.5\n%\nT2\nX1000Y1000\nM30\n", {{kInch, kInch, 0}}},
        {"hits before any tool", "M48\nINCH,TZ\n%\nX1000Y1000\nM30\n", {{kInch, kInch, 0}}},
        {"tool with feed and speed before its size", "M48\nINCH,LZ\nT1F00S00C0.0280\n%\nT01\nX01Y01\nM30\n",
         {{kInch, kInch, 7112}}},
        {"slot: the hit is its start", "M48\nINCH,TZ\nT1C0.5\n%\nT1\nX0Y0G85X5000Y0\nM30\n", {{0, 0, kInch / 2}}},
        {"nothing after M30", "M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y1000\nM30\nX2000Y2000\n", {{kInch, kInch, kInch / 2}}},
        {"comments, G codes and blank lines skipped", "; made by hand\nM48\nINCH,TZ\nT1C0.5\n%\nG90\nG05\n\nT1\n  X1000Y1000  \nM30\n",
         {{kInch, kInch, kInch / 2}}},
    };
    // A list of its own for each case, because a reading appends to what is there. EXPECT rather
    // than ASSERT lets the remaining cases run after a failure, and the name tells which one
    // failed.
    for (const Case& c : cases) {
        CDrillPoints list;
        EXPECT_EQ(Read(c.text, list), ConduixCompleted) << c.name;
        EXPECT_EQ(Hits(list), c.hits) << c.name;
    }
}

// Two files of one layer (plated and unplated holes) each keep their own tool sizes.
TEST_F(NCDrillTest, TheOffsetMovesEveryHitAndTheListKeepsEarlierFiles) {
    CDrillPoints list;
    ASSERT_EQ(Read("M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y1000\nM30\n", list), ConduixCompleted);
    // The second file defines tool 1 again with another size, 0.3 inch or 76200 units. Its hit
    // must get that size while the first hit keeps 127000.
    ASSERT_EQ(Read("M48\nINCH,TZ\nT1C0.3\n%\nT1\nX2000Y1000\nM30\n", list, CPoint(100, -200)), ConduixCompleted);
    // The offset is in design units and is added after the conversion: 2 inches plus 100 is
    // 508100, and 1 inch less 200 is 253800. The hit of the earlier file stays where it was.
    EXPECT_EQ(Hits(list), (std::vector<Hit>{{kInch, kInch, kInch / 2}, {2 * kInch + 100, kInch - 200, 76200}}));
}

TEST_F(NCDrillTest, TheHeaderDecidesWhetherAFileIsADrillFile) {
    std::string tenLines;
    // Lines that are not comments use up the sniff's limit: after ten of them an M48 comes too
    // late.
    for (int i = 0; i < 10; ++i) tenLines += "G90\n";
    std::string tenComments;
    // Each round adds two lines, so 24 comment lines stand before the M48. The file is still
    // accepted, which shows that lines starting with ; or / do not count towards the limit.
    for (int i = 0; i < 12; ++i) tenComments += "; note\n/ skipped\n";
    // The marks must stand as whole words: M48 makes a drill file, M480 does not. A lone % or a
    // units line is enough without M48.
    const std::pair<std::string, bool> cases[] = {
        {"M48\nT1C0.5\n", true},
        {"%\n", true},
        {"INCH,LZ\n", true},
        {"M71\n", true},
        {tenComments + "M48\n", true},
        {tenLines + "M48\n", false},
        {"G04 a Gerber comment*\nX0Y0D02*\n", false},
        {"M480\nT1C0.5\n", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) {
        const CString path = testing::WriteText(m_temp, "sniffed.drl", text);
        EXPECT_EQ(SniffDrillFile(path) != nullptr, valid) << text;
    }
    // A file that cannot be opened gives null, the same answer as a file of another kind.
    EXPECT_EQ(SniffDrillFile(m_temp.File("missing.drl")), nullptr);
}

TEST_F(NCDrillTest, TheSniffReadsUnitsAndZerosIntoTheEntry) {
    struct Case {
        const char* line;
        int units, suppression, integer;
        // Three decimals are what all cases but the M72 one expect, so only that one names a
        // value.
        int decimal = 3;
    };
    // LZ says that leading zeros are present, so it is the trailing ones that are omitted, and TZ
    // is the reverse. A line with neither reads as leading zeros omitted. The number after the
    // units sets the integer digits; 0 is not accepted as a count and leaves the 2 that apply
    // without it.
    const Case cases[] = {
        {"METRIC,TZ,3", CNumberFormat::Millimetre, CNumberFormat::LeadingOmitted, 3},
        {"INCH,LZ", CNumberFormat::Inch, CNumberFormat::TrailingOmitted, 2},
        {"METRIC,LZ", CNumberFormat::Millimetre, CNumberFormat::TrailingOmitted, 2},
        {"METRIC,4", CNumberFormat::Millimetre, CNumberFormat::LeadingOmitted, 4},
        // Inches and no more: four decimals, as gerbv reads them.
        {"M72", CNumberFormat::Inch, CNumberFormat::LeadingOmitted, 2, 4},
        {"METRIC,TZ,0", CNumberFormat::Millimetre, CNumberFormat::LeadingOmitted, 2},
    };
    for (const Case& c : cases) {
        const CString path = testing::WriteText(m_temp, "sniffed.drl", std::string("M48\n") + c.line + "\n%\n");
        const std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(path);
        // Has to be an ASSERT, since the lines below dereference the entry.
        ASSERT_NE(entry, nullptr) << c.line;
        EXPECT_EQ(entry->m_Format.m_Units, c.units) << c.line;
        EXPECT_EQ(entry->m_Format.m_FileUnits, c.units) << c.line;
        EXPECT_EQ(entry->m_Format.m_ZeroSuppression, c.suppression) << c.line;
        EXPECT_EQ(entry->m_Format.m_Integer, c.integer) << c.line;
        EXPECT_EQ(entry->m_Format.m_Decimal, c.decimal) << c.line;
    }
}

TEST_F(NCDrillTest, PointsMatchWithinTheFilesLastDigit) {
    // 2.3 inch: one unit of the last digit is 254 design units.
    CDrillPoints list;
    ASSERT_EQ(Read("M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y1000\nM30\n", list), ConduixCompleted);
    // The window is twice the tolerance on each axis, edge included: 2 * 254 = 508 still matches
    // and 509 does not. The axes are tested separately, so a point off by 508 on both is found
    // although it lies about 718 away.
    ASSERT_EQ(list.m_Tolerance, 254);
    const std::pair<CPoint, bool> cases[] = {
        {CPoint(kInch, kInch), true},
        {CPoint(kInch + 1, kInch), true},         // an exact match would miss this
        {CPoint(kInch - 254, kInch + 254), true},
        {CPoint(kInch + 508, kInch - 508), true},
        {CPoint(kInch + 509, kInch), false},
        {CPoint(kInch, kInch - 509), false},
    };
    for (const auto& [at, found] : cases) {
        EXPECT_EQ(list.Match(at, nullptr, 0) != nullptr, found) << at.x << "," << at.y;
    }
    // A larger tolerance asked for widens the window.
    EXPECT_NE(list.Match(CPoint(kInch + 1000, kInch), nullptr, 500), nullptr);
    // A tolerance set later applies to tools already read.
    list.SetTolerance(1000);
    EXPECT_NE(list.Match(CPoint(kInch + 2000, kInch), nullptr, 0), nullptr);
    // The tolerance is held by each tool, so SetTolerance has to reach the tools that exist
    // already and not just the list's own value.
    EXPECT_EQ(list.GetWidthAt(0).m_Tolerance, 1000);
}

TEST_F(NCDrillTest, PointsMatchOnlyOnALayerTheyShare) {
    CLayer* top = m_design.FindLayer(3, SideTop, UsageCopper, nullptr);
    CLayer* bottom = m_design.FindLayer(3, SideBottom, UsageCopper, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    CDrillPoints list;
    // The layer given to the import ends up on the tool, and a point has its layer through its
    // tool. The two questions below use the same place, so the layer alone decides between them.
    ASSERT_EQ(Read("M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y1000\nM30\n", list, CPoint(0, 0), top), ConduixCompleted);
    EXPECT_EQ(list.GetWidthAt(0).m_pLayer, top);
    EXPECT_NE(list.Match(CPoint(kInch, kInch), top, 0), nullptr);
    EXPECT_EQ(list.Match(CPoint(kInch, kInch), bottom, 0), nullptr);
}

// The list finds its points through an index by place: it must give what a
// walk of the list gives (the first point in list order within the window
// whose layer meets), while points are added, moved, sorted and dropped.
TEST_F(NCDrillTest, MatchesFoundByPlaceAreThoseAWalkOfTheListFinds) {
    CLayer* top = m_design.FindLayer(3, SideTop, UsageCopper, nullptr);
    CLayer* bottom = m_design.FindLayer(3, SideBottom, UsageCopper, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // A fixed seed repeats the same points and questions on every run with one standard library,
    // so a failure can be reproduced.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> place(-400, 400), pick(0, 9);
    CDrillPoints list;
    list.m_pLayer = top;
    list.SetTolerance(3);
    // AddWidth gives a tool the layer the list has at that moment, so tool 1 belongs to the top
    // and tools 2 and 3, made after the change below, to the bottom. The pointers are kept while
    // more tools are added, so the list must not move its tools in memory.
    CDrillWidth* widths[] = {list.AddWidth(1, 100), nullptr, nullptr};
    list.m_pLayer = bottom;
    list.SetTolerance(9);  // every tool's tolerance: the window widens for the tools made before too
    widths[1] = list.AddWidth(2, 200);
    widths[2] = list.AddWidth(3, 300);
    // The plain statement of the rule that Match must keep; a change to the window or layer rule
    // in the list has to be made here as well. Differences are taken in 64 bits so that distant
    // coordinates cannot overflow. The tool is used without a null test because every point of
    // this test has one.
    auto walk = [&](const CPoint& at, CLayer* layer, std::int32_t tolerance) -> const CDrillPoint* {
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            const CDrillPoint& point = list.GetAt(i);
            const std::int64_t window = 2 * std::max(tolerance, point.m_pWidth->m_Tolerance);
            if (std::abs(std::int64_t{point.m_Point.x} - at.x) <= window && std::abs(std::int64_t{point.m_Point.y} - at.y) <= window &&
                (point.m_pWidth->m_pLayer == layer || point.m_pWidth->m_pLayer->GetCommonLayer(layer)))
                return &point;
        }
        return nullptr;
    };
    int found = 0;
    // Returns nothing because ASSERT_EQ needs a void function. A failure there leaves only this
    // lambda, and the test carries on with its next step.
    auto ask = [&](int questions) {
        for (int q = 0; q < questions; ++q) {
            const CPoint at(place(random), place(random));
            CLayer* layer = pick(random) < 5 ? top : bottom;
            // About three questions in ten ask for 20, a window of 40; the others fall back on the
            // tools' 9, a window of 18. Both sides of the maximum are thus met.
            const std::int32_t tolerance = pick(random) < 3 ? 20 : 0;
            const CDrillPoint* expected = walk(at, layer, tolerance);
            // Compares addresses, not values: with several points in one window, Match must return
            // the very one that comes first in the list. The list does not change between the two
            // lookups, so the pointer from the walk is still valid.
            ASSERT_EQ(list.Match(at, layer, tolerance), expected) << at.x << "," << at.y;
            found += expected != nullptr;
        }
    };
    // Adding and asking alternate, so an index built for one round's questions has to take in the
    // next round's points. The division drops the remainder towards zero, so x falls on multiples
    // of 40: 79 gives 40 and -39 gives 0. Many points therefore share a column and differ in y
    // alone.
    for (int round = 0; round < 40; ++round) {
        // Many points on few columns, as rows of pins stand.
        for (int i = 0; i < 25; ++i)
            list.AddPoint(CPoint(place(random) / 40 * 40, place(random)), widths[static_cast<std::size_t>(pick(random) % 3)]);
        ask(30);
    }
    // From here on the points change without any being added. Sorting alters which point comes
    // first within a window, and moving and scaling alter the places, so each step is followed by
    // questions that an outdated index would answer wrongly.
    list.Sort();
    ask(200);
    list.Translate(7, -3);
    ask(200);
    // Drops the later half of the points but keeps all the tools, since the remaining points still
    // refer to them.
    list.Truncate(list.GetCount() / 2, list.GetWidthCount());
    ask(200);
    list.Scale(2);
    ask(200);
    EXPECT_GT(found, 300);  // the questions met points, not only empty places
}

TEST_F(NCDrillTest, ARunThatDoesNotCompleteLeavesNoPointsBehind) {
    CDrillPoints list;
    ASSERT_EQ(Read("M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y1000\nM30\n", list), ConduixCompleted);
    const std::vector<Hit> before = Hits(list);
    const std::size_t widths = list.GetWidthCount();

    // Uses a tool the list does not have yet. A tool left behind by a stopped run would not show
    // among the hits, which is why the number of tools is compared too.
    std::string many = "M48\nINCH,TZ\nT2C0.3\n%\nT2\n";
    for (int i = 1; i <= 50; ++i) many += "X" + std::to_string(i * 100) + "Y0\n";
    // Has to come right before the Read it is meant to stop, and after the first one, which must
    // complete.
    host::Script::CancelAtCheck(10);
    EXPECT_EQ(Read(many + "M30\n", list), ConduixAborted);
    EXPECT_EQ(Hits(list), before);
    EXPECT_EQ(list.GetWidthCount(), widths);

    // Numbers too long or too large, as a coordinate, a tool size, a tool number and a decimal
    // value. Where the bad number is a coordinate, a good hit stands before it, so there is
    // already something to take back when the run stops.
    const std::string bad[] = {
        "M48\nINCH,TZ\nT2C0.3\n%\nT2\nX2000Y0\nX123456789012345678901234Y0\nM30\n",
        "M48\nINCH,TZ\nT2C0.3\n%\nT2\nX2000Y0\nX2000Y-99999999999999\nM30\n",
        "M48\nINCH,TZ\nT2C99999999999999999999\n%\nT2\nX2000Y0\nM30\n",
        "M48\nINCH,TZ\nT99999999999C0.3\n%\nX2000Y0\nM30\n",
        "M48\nINCH,TZ\nT2C0.3\n%\nT2\nX2000Y0\nX99999999999.5Y0\nM30\n",
    };
    // All the cases share the list, so anything one of them left behind would also fail the ones
    // after it.
    for (const std::string& text : bad) {
        host::Journal::Clear();
        EXPECT_EQ(Read(text, list), ConduixAborted) << text;
        EXPECT_EQ(Hits(list), before) << text;
        EXPECT_EQ(list.GetWidthCount(), widths) << text;
    }
}

TEST_F(NCDrillTest, DamagedFilesEndWithAClearResult) {
    // The text holds a zero byte after X1, so it is built from the array with its length; from a
    // plain pointer the string would end there. The 1 subtracted is the terminator that the
    // compiler adds.
    static const char kNul[] = "M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1\0Y2\nX1000Y1000\nM30\n";
    // A coordinate of about a million digits stops the file, while words without their numbers,
    // such as T, T1C or X-Y+, do not.
    const std::pair<std::string, ConduixResult> cases[] = {
        {std::string(kNul, sizeof kNul - 1), ConduixCompleted},
        {"M48\nINCH,TZ\nT1C0.5\n%\nT1\nX" + std::string(1 << 20, '7') + "\nM30\n", ConduixAborted},
        {"M48\nINCH,TZ\nT1C0.5\n%\nT1\nX1000Y1000", ConduixCompleted},  // no M30, no last newline
        {"M48\nINCH,TZ\nT\nTC\nT1C\nT1C.\n%\nT1\nX\nY\nX-Y+\nM30\n", ConduixCompleted},
    };
    for (const auto& [text, result] : cases) {
        CDrillPoints list;
        // Cuts the message to 80 characters, so a failure does not print the megabyte of digits.
        EXPECT_EQ(Read(text, list), result) << text.substr(0, 80);
        if (result != ConduixCompleted) {
            EXPECT_TRUE(list.IsEmpty());
        }
    }
}

TEST_F(NCDrillTest, ALineThatStopsTheFileNamesTheFileAndTheLine) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {{"X2000Y-99999999999999", "outside the design's range"},
                          {"Y123456789012345678901234X0", "outside the design's range"},
                          {"T99999999999C0.3", "cannot be read"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The count of reports below must cover this case alone, so those of the case before are
        // removed.
        host::Journal::Clear();
        CDrillPoints list;
        EXPECT_EQ(Read(std::string("M48\nINCH,TZ\nT2C0.3\n%\nT2\nX2000Y0\nX3000Y0\n") + c.line + "\nM30\n", list),
                  ConduixAborted);
        const auto reports = host::Journal::OfKind(host::JournalKind::Report);
        // Exactly one report for a stopped file. As an ASSERT it also guards the access to the
        // first element below.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find("board.drl, line 8"), std::string::npos) << reports[0].text;
        EXPECT_NE(reports[0].text.find(c.says), std::string::npos) << reports[0].text;
    }
}

TEST_F(NCDrillTest, AHitFarOutsideTheRangeAfterTheOffsetIsAnError) {
    CDrillPoints list;
    // X8000000 is 8000 inches, or 2032000000 units, which still fits in 32 bits. Only the sum with
    // the offset goes beyond, so the range has to be checked after adding, in a wider type.
    EXPECT_EQ(Read("M48\nINCH,TZ\nT1C0.5\n%\nT1\nX8000000Y0\nM30\n", list, CPoint(std::numeric_limits<std::int32_t>::max(), 0)),
              ConduixAborted);
    EXPECT_TRUE(list.IsEmpty());
}

// A Gerber layer imported as drill points fills the list for the alignment and adds nothing to the design.
TEST_F(NCDrillTest, GerberFlashesBecomeDrillPointsOfToolZero) {
    CLayer* top = m_design.FindLayer(3, SideTop, UsageCopper, nullptr);
    // In 2.4 inch format X10000 is 1 inch. A D03 without coordinates flashes at the current place
    // again. The D02 and D01 at the end move and draw a line, which must not become a point.
    const CString path = testing::WriteText(m_temp, "pads.gbr",
                                            "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\n"
                                            "X10000Y10000D03*\nD03*\nX20000Y10000D03*\nX10000Y10000D03*\n"
                                            "X30000Y10000D02*\nX40000Y10000D01*\nM02*\n");
    CDrillPoints list;
    // The tool made for the flashes takes its layer from the list, so this has to be set before
    // the import.
    list.m_pLayer = top;
    CImportGerber importer;
    importer.m_ImportAs = ImportAsDrillPoints;
    importer.m_pShapeLayer = top;
    importer.m_pPadLayer = top;
    importer.m_pDrillPoints = &list;
    // The expected diameter is 0 although the aperture measures 0.1 inch: flashes give places, not
    // hole sizes.
    ASSERT_EQ(importer.Import(path, &m_design), ConduixCompleted);
    // The flash repeated in place adds nothing; one flashed again after a move is a point again.
    EXPECT_EQ(Hits(list), (std::vector<Hit>{{kInch, kInch, 0}, {2 * kInch, kInch, 0}, {kInch, kInch, 0}}));
    ASSERT_EQ(list.GetWidthCount(), 1u);
    EXPECT_EQ(list.GetWidthAt(0).m_Tool, 0);
    EXPECT_EQ(list.GetWidthAt(0).m_pLayer, top);
    POSITION pos = nullptr;
    EXPECT_EQ(m_design.FirstPad(pos), nullptr);
}

TEST(DrillSnapTest, ValuesSnapToTheStepAndAStepBelowOneIsRefused) {
    struct Case {
        std::int32_t value, step, expected;
    };
    // 1270 / 508 is 2.5 and goes to 3 steps, 1524; 1269 is just below the half and goes to 2
    // steps, 1016. The largest value is 7 above a multiple of 508 and snaps down to it. In the
    // last case the value is just over one and a half steps, and two steps would be 2863311528,
    // beyond 32 bits, so the result stays at the maximum.
    const Case cases[] = {
        {1270, 508, 1524},  // half a step rounds away from zero
        {-1270, 508, -1524},
        {1269, 508, 1016},
        {253, 508, 0},
        {-253, 508, 0},
        {12345, 0, 12345},   // no grid: no division by zero
        {12345, -20, 12345},
        {std::numeric_limits<std::int32_t>::max(), 508, 2147483640},
        {std::numeric_limits<std::int32_t>::min(), 508, -2147483640},
        {std::numeric_limits<std::int32_t>::max(), 1431655764, std::numeric_limits<std::int32_t>::max()},  // clamped
    };
    for (const Case& c : cases) EXPECT_EQ(SnapToStep(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

TEST(DrillPointsTest, ScaleMoveSortAndBoundingBox) {
    CDrillPoints list;
    CDrillWidth* first = list.AddWidth(1, 100);
    CDrillWidth* second = list.AddWidth(2, 200);
    // The two points at one place go in with the second tool first, so the order expected below
    // cannot come from the order of adding.
    list.AddPoint(CPoint(3, -3), second);
    list.AddPoint(CPoint(3, -3), first);
    list.AddPoint(CPoint(-5, 7), first);
    list.AddPoint(CPoint(3, -9), first);
    // Orders by x, then y, then tool.
    list.Sort();
    std::vector<std::pair<std::int32_t, std::int32_t>> order;
    for (std::size_t i = 0; i < list.GetCount(); ++i) order.emplace_back(list.GetAt(i).m_Point.x, list.GetAt(i).m_Point.y);
    EXPECT_EQ(order, (std::vector<std::pair<std::int32_t, std::int32_t>>{{-5, 7}, {3, -9}, {3, -3}, {3, -3}}));
    EXPECT_EQ(list.GetAt(2).m_pWidth, first);  // the same place: the earlier tool first
    EXPECT_EQ(list.GetAt(3).m_pWidth, second);

    list.Scale(1.5);  // 4.5 and -4.5 round away from zero
    EXPECT_EQ(list.GetAt(2).m_Point, CPoint(5, -5));
    EXPECT_EQ(list.GetAt(0).m_Point, CPoint(-8, 11));  // -7.5 and 10.5
    list.Translate(10, -1);
    // The box spans the centres of the points and leaves out the tool sizes. After scaling and
    // moving, the points are (2, 10), (15, -15) and twice (15, -6).
    const CBox box = list.BoundingBox();
    EXPECT_EQ(box.GetLow(), CPoint(2, -15));
    EXPECT_EQ(box.GetHigh(), CPoint(15, 10));
    // A list without points gives an empty box, not one at the origin.
    EXPECT_TRUE(CDrillPoints().BoundingBox().IsEmpty());
}

TEST(DrillPointsTest, ToolsAreFoundPerLayer) {
    CPcbDesign design;
    CLayer* top = design.FindLayer(3, SideTop, UsageCopper, nullptr);
    CLayer* bottom = design.FindLayer(3, SideBottom, UsageCopper, nullptr);
    CDrillPoints list;
    list.m_pLayer = top;
    CDrillWidth* onTop = list.AddWidth(1, 500);
    EXPECT_EQ(list.FindWidth(1), onTop);
    list.m_pLayer = bottom;
    // FindWidth looks for the number on the list's current layer and, when there is none, adds a
    // tool of size 0 there. It can therefore change the list. Asking again returns the tool just
    // made, not a second one.
    CDrillWidth* made = list.FindWidth(1);
    EXPECT_NE(made, onTop);
    EXPECT_EQ(made->m_Diameter, 0);
    EXPECT_EQ(made->m_pLayer, bottom);
    EXPECT_EQ(list.FindWidth(1), made);
}

}  // namespace
}  // namespace tessellan
