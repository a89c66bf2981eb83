// A set put together in the file list dialog, as a user would: copper and
// drill files dropped on it, every edit dialog taken as it opens, OK. The
// flashes on the drill holes must get their holes, whichever file came first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "file_list_fixture.h"
#include "gerbv_program.h"
#include "runtime/script.h"
#include "set/import_set.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

using namespace testing;
using Kind = host::ControlValue::Kind;

// Four through-hole pads in a row joined by a track; the top copper also has a surface pad.
const char kTopCopper[] =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD11R,0.0500X0.0500*%\n%ADD12C,0.0100*%\n"
    "D10*\nX10000Y10000D03*\nX11000Y10000D03*\nX12000Y10000D03*\nX13000Y10000D03*\n"
    "D11*\nX11500Y15000D03*\n"
    "D12*\nX10000Y10000D02*\nX13000Y10000D01*\nM02*\n";
const char kBottomCopper[] =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD12C,0.0100*%\n"
    "D10*\nX10000Y10000D03*\nX11000Y10000D03*\nX12000Y10000D03*\nX13000Y10000D03*\n"
    "D12*\nX10000Y10000D02*\nX11000Y10000D01*\nM02*\n";
const char kHoles[] = "M48\nINCH,LZ\nT1C0.030\n%\nT1\nX010000Y010000\nX011000Y010000\nX012000Y010000\nX013000Y010000\nM30\n";

// A top solder mask: its openings are larger than the pads they open.
const char kTopMask[] =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0900*%\n%ADD11R,0.0700X0.0700*%\n"
    "D10*\nX10000Y10000D03*\nX11000Y10000D03*\nX12000Y10000D03*\nX13000Y10000D03*\n"
    "D11*\nX11500Y15000D03*\nM02*\n";

// Where gerbv drills a file's hits, in 0.0001 inch: its normalised export
// ("gerbv -x drill") writes them as inches with four decimals, leading zeros omitted.
std::vector<std::pair<long, long>> GerbvHits(const host::testing::TempDir& dir, const CString& drill) {
    const std::string out = dir.File("gerbv-normalised.drl").str();
    std::filesystem::remove(out);
    const host::testing::ProgramRun run = host::testing::RunProgram({Gerbv(), "-x", "drill", "-o", out, drill.str()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(out);
    std::string line;
    std::vector<std::pair<long, long>> hits;
    while (std::getline(in, line)) {
        long x = 0, y = 0;
        if (std::sscanf(line.c_str(), "X%ldY%ld", &x, &y) == 2) hits.emplace_back(x, y);
    }
    return hits;
}

// A top copper layer of round 0.06 in pads at the places given (0.0001
// inch), and a surface pad half an inch beyond the last of them.
std::string PadsAt(const std::vector<std::pair<long, long>>& places) {
    std::string text = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD11R,0.0500X0.0500*%\nD10*\n";
    for (const auto& [x, y] : places) text += "X" + std::to_string(x) + "Y" + std::to_string(y) + "D03*\n";
    const auto& [x, y] = places.back();
    return text + "D11*\nX" + std::to_string(x + 5000) + "Y" + std::to_string(y + 5000) + "D03*\nM02*\n";
}

// The drill holes of the design's pads: (x, y, hole), sorted.
std::vector<std::tuple<int, int, int>> DrilledPads(CDesign& design) {
    std::vector<std::tuple<int, int, int>> drilled;
    POSITION pos;
    for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos))
        if (pad->GetStyle()->GetDrill() != 0)
            drilled.emplace_back(pad->GetPosition().x, pad->GetPosition().y, pad->GetStyle()->GetDrill());
    std::sort(drilled.begin(), drilled.end());
    return drilled;
}

class DialogHolesTest : public FileListTest {
protected:
    // The files dropped on the dialog (each inner list one drop), every edit dialog taken as it opens, OK.
    void DropOnTheDialog(CTSIData& data, const std::vector<std::vector<CString>>& drops) {
        std::vector<host::DialogStep> steps;
        for (const auto& drop : drops) {
            host::DialogStep step{{}, 0};
            for (const CString& path : drop) step.values.push_back({Kind::Drop, 0, path.str()});
            steps.push_back(step);
        }
        steps.back().button = IDOK;
        host::Script::AnswerDialog(kTSIDialogTemplate, steps);
        CTSIDialog dialog(data);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        ASSERT_NE(data.m_pDesign, nullptr);
    }
};

TEST_F(DialogHolesTest, FilesDroppedOnTheDialogGetTheirDrillHoles) {
    const CString top = Write("board-top.gbr", kTopCopper), bottom = Write("board-bottom.gbr", kBottomCopper),
                  drill = Write("board.drl", kHoles);
    // The drill file first, last, and in a drop of its own after the copper.
    const std::vector<std::vector<std::vector<CString>>> orders = {
        {{drill, top, bottom}}, {{top, bottom, drill}}, {{top}, {bottom}, {drill}}};
    for (const auto& drops : orders) {
        SCOPED_TRACE(drops.size() == 1 ? drops[0][0].str() : std::string("three drops"));
        CTSIData data;
        DropOnTheDialog(data, drops);
        ASSERT_EQ(data.GetCount(), 3);
        ImportFileSet(data.Files(), data.m_pDesign, ImportSetParts{});

        int drilled = 0, plain = 0;
        POSITION pos;
        for (CFreePad* pad = data.m_pDesign->FirstPad(pos); pad; pad = data.m_pDesign->NextPad(pos)) {
            if (pad->GetStyle()->GetDrill() == 7620) ++drilled;
            else if (pad->GetStyle()->GetDrill() == 0) ++plain;
        }
        // One pad per hole, through the board, and the surface pad without one.
        EXPECT_EQ(drilled, 4);
        EXPECT_EQ(plain, 1);
        EXPECT_EQ(ErrorTexts(), "");
        host::CloseAllDocuments();
        host::Journal::Clear();
    }
}

TEST_F(DialogHolesTest, ASolderMaskLeavesTheCopperPadsTheirSizes) {
    const CString top = Write("board-top.gbr", kTopCopper), bottom = Write("board-bottom.gbr", kBottomCopper),
                  mask = Write("board-topmask.gbr", kTopMask), drill = Write("board.drl", kHoles);
    CTSIData data;
    DropOnTheDialog(data, {{top, bottom, mask, drill}});
    ASSERT_EQ(data.GetCount(), 4);
    ImportFileSet(data.Files(), data.m_pDesign, ImportSetParts{});

    CLayer* maskLayer = data.m_pDesign->FindLayer("Top Mask");
    ASSERT_NE(maskLayer, nullptr);
    std::vector<std::pair<int, int>> copper, openings;  // sizes and holes
    POSITION pos;
    for (CFreePad* pad = data.m_pDesign->FirstPad(pos); pad; pad = data.m_pDesign->NextPad(pos))
        (pad->GetLayer() == maskLayer ? openings : copper).emplace_back(pad->GetStyle()->GetSize(), pad->GetStyle()->GetDrill());
    std::sort(copper.begin(), copper.end());
    std::sort(openings.begin(), openings.end());
    // Four through pads of 0.06 in on their 0.03 in holes, the 0.05 in surface pad; the mask's openings on its own layer.
    const std::vector<std::pair<int, int>> pads{{12700, 0}, {15240, 7620}, {15240, 7620}, {15240, 7620}, {15240, 7620}};
    EXPECT_EQ(copper, pads);
    const std::vector<std::pair<int, int>> maskOpenings{{17780, 0}, {22860, 0}, {22860, 0}, {22860, 0}, {22860, 0}};
    EXPECT_EQ(openings, maskOpenings);
}

TEST_F(DialogHolesTest, WithoutDrillDataNoPadGetsAHole) {
    // The drill file stops on a line it cannot read, or is gone when the set is imported.
    const std::string broken = std::string(kHoles).insert(std::string(kHoles).find("M30"), "X" + std::string(30, '9') + "\n");
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "gone" : "broken");
        const CString top = Write("board-top.gbr", kTopCopper), bottom = Write("board-bottom.gbr", kBottomCopper),
                      drill = Write("board.drl", gone ? std::string(kHoles) : broken);
        CTSIData data;
        DropOnTheDialog(data, {{top, bottom, drill}});
        ASSERT_EQ(data.GetCount(), 3);
        if (gone) std::filesystem::remove(drill.str());
        ImportFileSet(data.Files(), data.m_pDesign, ImportSetParts{});

        // Each flash is a pad of its file's side, without a hole.
        std::vector<std::pair<int, int>> pads;  // sides and holes
        POSITION pos;
        for (CFreePad* pad = data.m_pDesign->FirstPad(pos); pad; pad = data.m_pDesign->NextPad(pos))
            pads.emplace_back(pad->GetLayer()->GetSide(), pad->GetStyle()->GetDrill());
        std::sort(pads.begin(), pads.end());
        std::vector<std::pair<int, int>> expected(5, {SideTop, 0});
        expected.insert(expected.end(), 4, {SideBottom, 0});
        EXPECT_EQ(pads, expected);
        host::CloseAllDocuments();
        host::Journal::Clear();
    }
}

// A drill file that states its units but no number format is read as gerbv
// reads it, however few hits it has: each hit drills the pad gerbv puts it on.
TEST_F(DialogHolesTest, ADrillFileWithoutAFormatDrillsWhereGerbvReadsItsHits) {
    if (Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    const char* cases[] = {
        "M48\nINCH\nT01C0.0400\n%\nT01\nX010000Y010000\nM30\n",
        "M48\nINCH\nT01C0.0400\n%\nT01\nX010000Y010000\nX020000Y010000\nM30\n",
        "M48\nINCH\nT01C0.0400\n%\nT01\nX010000Y010000\nX020000Y010000\nX030000Y015000\nM30\n",
        "M48\nM72\nT01C0.0400\n%\nT01\nX12500Y7500\nX22500Y7500\nM30\n",
        "M48\nT01C0.0400\n%\nT01\nX010000Y010000\nX020000Y010000\nM30\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const CString drill = Write("board.drl", text);
        const std::vector<std::pair<long, long>> hits = GerbvHits(m_temp, drill);
        ASSERT_FALSE(hits.empty());
        const CString top = Write("board-top.gbr", PadsAt(hits));
        CTSIData data;
        DropOnTheDialog(data, {{top, drill}});
        ASSERT_EQ(data.GetCount(), 2);
        ImportFileSet(data.Files(), data.m_pDesign, ImportSetParts{});

        std::vector<std::tuple<int, int, int>> expected;
        for (const auto& [x, y] : hits) expected.emplace_back(static_cast<int>(x * 254 / 10), static_cast<int>(y * 254 / 10), 10160);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DrilledPads(*data.m_pDesign), expected);
        EXPECT_EQ(ErrorTexts(), "");
        host::CloseAllDocuments();
        host::Journal::Clear();
    }
}

// Millimetre files that give no digits are read differently by different
// readers: the dialog says which format it shows; a file that states its
// zeros, or writes its points, is not mentioned.
TEST_F(DialogHolesTest, AMillimetreDrillFileWithoutDigitsIsMentioned) {
    const std::pair<const char*, bool> cases[] = {
        {"M48\nMETRIC\nT01C1.0\n%\nT01\nX25400Y25400\nM30\n", true},
        {"M48\nM71\nT01C1.0\n%\nT01\nX25400Y25400\nM30\n", true},
        {"M48\nMETRIC,TZ\nT01C1.0\n%\nT01\nX25400Y25400\nM30\n", false},
        {"M48\nMETRIC\nT01C1.0\n%\nT01\nX25.4Y25.4\nM30\n", false},
        {"M48\nINCH\nT01C0.04\n%\nT01\nX010000Y010000\nM30\n", false},
    };
    for (const auto& [text, mentioned] : cases) {
        SCOPED_TRACE(text);
        const CString drill = Write("board.drl", text);
        CTSIData data;
        DropOnTheDialog(data, {{drill}});
        ASSERT_EQ(data.GetCount(), 1);
        EXPECT_EQ(ErrorsNumbered(MsgDrillFormatUnknown), mentioned ? 1 : 0) << ErrorTexts();
        if (mentioned) {
            EXPECT_NE(ErrorTexts().find(drill.str() + " gives its units as millimetres but not the digits of its "
                                                      "coordinates: they are read as 2.3 leading zeros omitted"),
                      std::string::npos)
                << ErrorTexts();
        }
        host::CloseAllDocuments();
        host::Journal::Clear();
    }
}

// A hit that no flash takes as its hole is not in the design: the user is
// told, per drill file, how many and where the first is. Here a mounting
// hole lies under a mask opening only; with the mask file alone no hit meets a pad.
TEST_F(DialogHolesTest, HitsThatMeetNoPadAreTold) {
    if (Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    const CString drill = Write("board.drl", "M48\nINCH,LZ\nT1C0.030\nT2C0.125\n%\nT1\nX010000Y010000\nX011000Y010000\n"
                                             "X012000Y010000\nT2\nX015Y015\nT1\nX010000Y010000\nM30\n");
    ASSERT_EQ(GerbvHits(m_temp, drill).size(), 5u);
    // gerbv's places by x: three pads in a row, then the mounting hole; the last hit drills the first again.
    std::vector<std::pair<long, long>> hits = GerbvHits(m_temp, drill);
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    ASSERT_EQ(hits.size(), 4u);
    // Copper pads on the three; mask openings on all four.
    std::string copper = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD12C,0.0100*%\nD10*\n";
    std::string mask = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0900*%\n%ADD11C,0.1500*%\nD10*\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const std::string at = "X" + std::to_string(hits[i].first) + "Y" + std::to_string(hits[i].second) + "D03*\n";
        if (i < 3) copper += at;
        mask += (i == 3 ? "D11*\n" : "") + at;
    }
    copper += "D12*\nX" + std::to_string(hits[0].first) + "Y" + std::to_string(hits[0].second) + "D02*\nX" +
              std::to_string(hits[2].first) + "Y" + std::to_string(hits[2].second) + "D01*\nM02*\n";
    mask += "M02*\n";
    // The same copper stopped, after its test, by a command it cannot read: its pads are undone.
    std::string broken = copper.substr(0, copper.size() - 5);
    for (int i = 0; i < 260; ++i) broken += "G04 filler*\n";
    broken += "X1.5Y2D03*\nM02*\n";
    const CString topMask = Write("board-topmask.gbr", mask);

    struct Case {
        const char* name;
        const std::string* copper;  // null: none
        std::size_t drilled;
        const char* unmet;  // the count told
        std::size_t first;  // the hit told first, and its line
        int line;
    };
    const Case cases[] = {{"copper and mask", &copper, 3, "1 of them", 3, 11},
                          {"mask alone", nullptr, 0, "5 of them", 0, 7},
                          {"copper undone and mask", &broken, 0, "5 of them", 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTSIData data;
        std::vector<CString> drop{topMask, drill};
        if (c.copper) drop.insert(drop.begin(), Write("board-top.gbr", *c.copper));
        DropOnTheDialog(data, {drop});
        ImportFileSet(data.Files(), data.m_pDesign, ImportSetParts{});
        EXPECT_EQ(DrilledPads(*data.m_pDesign).size(), c.drilled);
        ASSERT_EQ(ErrorsNumbered(MsgHitsWithoutPad), 1) << ErrorTexts();
        const CDesign& design = *data.m_pDesign;
        const std::string where = "(" + design.DsuToString(static_cast<int>(hits[c.first].first * 254 / 10), true).str() +
                                  ", " + design.DsuToString(static_cast<int>(hits[c.first].second * 254 / 10), true).str() +
                                  ") on line " + std::to_string(c.line);
        EXPECT_NE(ErrorTexts().find(drill.str() + ": drill holes that met no pad are not in the design: " + c.unmet +
                                    ", the first at " + where),
                  std::string::npos)
            << ErrorTexts();
        host::CloseAllDocuments();
        host::Journal::Clear();
    }
}

// Pads of one aperture on holes of two tools: one pad style for each set of
// values, however the tools take turns, both when every hole fits its pad
// and when the second tool is larger than the pads.
TEST_F(DialogHolesTest, PadsOfEqualValuesShareOnePadStyle) {
    const std::pair<const char*, int> tools[] = {{"0.0300", 7620}, {"0.0800", 20320}};
    for (const auto& [second, secondHole] : tools) {
        SCOPED_TRACE(second);
        std::string copper = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD12C,0.0100*%\nD10*\n";
        std::string holes = std::string("M48\nINCH,LZ\nT1C0.0200\nT2C") + second + "\n%\n";
        for (int i = 0; i < 12; ++i) {
            const std::string x = std::to_string(10000 + 1000 * i);
            copper += "X" + x + "Y10000D03*\n";
            holes += std::string(i % 2 ? "T2" : "T1") + "\nX" + (x.size() < 6 ? "0" : "") + x + "Y010000\n";
        }
        copper += "D12*\nX10000Y10000D02*\nX21000Y10000D01*\nM02*\n";
        holes += "M30\n";
        CTSIData data;
        DropOnTheDialog(data, {{Write("board-top.gbr", copper), Write("board.drl", holes)}});
        ImportFileSet(data.Files(), data.m_pDesign, ImportSetParts{});

        std::vector<int> drills;
        for (const auto& [x, y, hole] : DrilledPads(*data.m_pDesign)) drills.push_back(hole);
        std::sort(drills.begin(), drills.end());
        std::vector<int> expected(6, 5080);
        expected.insert(expected.end(), 6, secondHole);
        EXPECT_EQ(drills, expected);
        std::vector<CPadStyleValues> styles;
        POSITION pos;
        for (CPadStyle* style = data.m_pDesign->FirstPadStyle(pos); style; style = data.m_pDesign->NextPadStyle(pos))
            styles.push_back(style->GetValues());
        std::vector<CPadStyleValues> distinct = styles;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_EQ(styles.size(), distinct.size());
        EXPECT_EQ(styles.size(), 2u);
        host::CloseAllDocuments();
        host::Journal::Clear();
    }
}

}  // namespace
}  // namespace tessellan
