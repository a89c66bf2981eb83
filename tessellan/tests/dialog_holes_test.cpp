// A set put together in the file list dialog, as a user would: copper and
// drill files dropped on it, every edit dialog taken as it opens, OK. The
// flashes on the drill holes must get their holes, whichever file came first.
#include <gtest/gtest.h>

#include <string>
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

class DialogHolesTest : public FileListTest {};

TEST_F(DialogHolesTest, FilesDroppedOnTheDialogGetTheirDrillHoles) {
    const CString top = Write("board-top.gbr", kTopCopper), bottom = Write("board-bottom.gbr", kBottomCopper),
                  drill = Write("board.drl", kHoles);
    // The drill file first, last, and in a drop of its own after the copper.
    const std::vector<std::vector<std::vector<CString>>> orders = {
        {{drill, top, bottom}}, {{top, bottom, drill}}, {{top}, {bottom}, {drill}}};
    for (const auto& drops : orders) {
        SCOPED_TRACE(drops.size() == 1 ? drops[0][0].str() : std::string("three drops"));
        std::vector<host::DialogStep> steps;
        for (const auto& drop : drops) {
            host::DialogStep step{{}, 0};
            for (const CString& path : drop) step.values.push_back({Kind::Drop, 0, path.str()});
            steps.push_back(step);
        }
        steps.back().button = IDOK;
        host::Script::AnswerDialog(kTSIDialogTemplate, steps);
        CTSIData data;
        {
            CTSIDialog dialog(data);
            ASSERT_EQ(dialog.DoModal(), IDOK);
        }
        ASSERT_EQ(data.GetCount(), 3);
        ASSERT_NE(data.m_pDesign, nullptr);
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

}  // namespace
}  // namespace tessellan
