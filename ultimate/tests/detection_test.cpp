// Telling the file kinds apart, and the entry points' answers.
#include <gtest/gtest.h>

#include "afx/document.h"
#include "import/entry_points.h"
#include "import/import_ulti.h"
#include "ulti_support.h"
#include "utility/documents.h"

namespace ultimate::testing {
namespace {

class DetectionTest : public UltiTest {};

// The kind comes from the content alone. PCB, CAP and the library keyword decide at once. Any
// other name after *P is settled by the seventh number after the version line: 4 means a board, 0
// a schematic. Below version 5 it is the eighth, so the last 4 in "0 0 1 1 25 0 4,," is only the
// extra number, and the empty field after it gives a schematic.
TEST_F(DetectionTest, KindsAndTheirTemplates) {
    struct Case {
        const char* text;
        bool valid;
        const char* kind;
    } cases[] = {
        {"*P PCB\n", true, "pcb"},
        {"\n\n*P PCB\n", true, "pcb"},            // blank lines before the first record
        {"\r\n*P PCB\r\n", true, "pcb"},
        {"*P CAP\n", true, "sch"},
        {"ULTImate-LIBxxxxxx\x01", true, "pcb"},   // the six characters after the keyword are not checked
        {"*P OTHER\n5 0\n0 0 1 1 25 0 4\n", true, "pcb"},
        {"*P OTHER\n5 0\n0 0 1 1 25 0 0\n", true, "sch"},
        {"*P OTHER\n4 0\n0 0 1 1 25 0 0 4\n", true, "pcb"},  // below version 5 one more number
        {"*P OTHER\n4 0\n0 0 1 1 25 0 4,,\n", true, "sch"},
        {"*P OTHER\n5 0\n0 0 1\n", false, nullptr},  // the six numbers end early (then the file)
        {"*Q PCB\n", false, nullptr},
        {"", false, nullptr},
        {"\n\n", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDocTemplate* found = nullptr;
        EXPECT_EQ(IsValidImportFile(WriteFile(c.text), &found), c.valid);
        // Refused texts have no expected template, and what found holds then is left unchecked.
        if (c.kind) {
            EXPECT_EQ(found, GetTypedDocTemplate(c.kind));
        }
    }
}

TEST_F(DetectionTest, OtherDesignFilesKeepTheFilePosition) {
    CPcbDesign design;
    CImportUlti worker;
    worker.SetDesign(&design);
    // The seventh number is 4, so this text is taken for a board.
    worker.SetText("*P OTHER\n5 0\n0 0 1 1 25 0 4\nnext\n");
    CDocTemplate* found = nullptr;
    ASSERT_TRUE(worker.DetectKind(&found));
    EXPECT_EQ(worker.FilePosition(), 6);
}

TEST_F(DetectionTest, MissingFileIsRefused) {
    CDocTemplate* found = nullptr;
    EXPECT_FALSE(IsValidImportFile(m_temp.File("absent.txt"), &found));
    CPcbDesign design;
    EXPECT_EQ(Import(m_temp.File("absent.txt"), &design), ConduixNone);
}

// The file's kind must match the design's. The board file holds two nets, and none of them may
// reach the schematic.
TEST_F(DetectionTest, FileOfAnotherKindIsNotReadIntoTheDesign) {
    CScmDesign schematic;
    EXPECT_EQ(ImportText(schematic, SmallBoard()), ConduixNone);
    EXPECT_EQ(schematic.CountNets(), 0);
    CPcbDesign board;
    EXPECT_EQ(ImportText(board, "*P CAP\n"), ConduixNone);
}

}  // namespace
}  // namespace ultimate::testing
