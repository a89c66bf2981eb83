// A set put together in the file list dialog, as a user would: copper and
// drill files dropped on it, every edit dialog taken as it opens, OK. The
// flashes on the drill holes must get their holes, whichever file came first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "file_list_fixture.h"
#include "runtime/script.h"
#include "set/import_set.h"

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

}  // namespace
}  // namespace tessellan
