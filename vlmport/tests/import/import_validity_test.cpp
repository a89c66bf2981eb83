// The validity test with the converters, the header check, and a file of
// another design kind than the open design.
#include <gtest/gtest.h>

#include "afx/document.h"
#include "design/design.h"
#include "design/dump.h"
#include "import/import_entry_points.h"
#include "import_support.h"
#include "runtime/journal.h"
#include "utility/documents.h"

namespace vlmport::testing {
namespace {

namespace fs = std::filesystem;

const char kEmptyBody[] = "__end\n";

class ImportValidityTest : public ImportTest {};

struct ConverterCase {
    const char* input;
    const char* kind;
    const char* converted;
    const char* templateKind;
};

const ConverterCase kConverterCases[] = {
    {"board.pcb", "pcb", "board.qtx", "pcb"},
    {"sheet.SCH", "sch", "sheet.qtx", "sch"},
    {"parts.pic", "pic", "parts.qfp", "pcb"},
    {"symbols.sic", "sic", "symbols.qsy", "sch"},
    {"index.idx", "idx", "index.qlx", "sch"},
};

TEST_F(ImportValidityTest, ConverterWritesTheFileThatIsRead) {
    ProgramFolder programs(Dir() / "programs", true);
    for (const ConverterCase& c : kConverterCases) {
        SCOPED_TRACE(c.input);
        const CString input = WriteTransfer(Dir() / c.input, NativeHeader(c.kind) + kEmptyBody);
        CDocTemplate* docTemplate = nullptr;
        ASSERT_TRUE(IsValidImportFile(input, &docTemplate));
        EXPECT_EQ(docTemplate, GetTypedDocTemplate(c.templateKind));
        // The converter wrote in a folder of its own, never beside the input.
        EXPECT_FALSE(fs::exists(Dir() / c.converted));
    }
}

TEST_F(ImportValidityTest, ImportReadsTheConvertedFileAndLeavesNothingBesideTheInput) {
    ProgramFolder programs(Dir() / "programs", true);
    const std::string board = ReadFile(ExampleBoard()).substr(1);
    const CString input = WriteTransfer(Dir() / "board.pcb", board);
    CDocTemplate* docTemplate = nullptr;
    ASSERT_TRUE(IsValidImportFile(input, &docTemplate));

    CPcbDesign design;
    ASSERT_EQ(Import(input, &design), ConduixCompleted);
    EXPECT_EQ(design.CountComponentInstances(), 2);
    // The converted file is gone after the run: the design comes from the user's file.
    EXPECT_EQ(CString(design.GetSourceFile()), input);
    EXPECT_FALSE(fs::exists(Dir() / "board.qtx"));
    EXPECT_TRUE(fs::exists(Dir() / "board.pcb"));
}

// The user opened board.pcb; the converted file beside it is the
// translator's, so a message about a damaged file names board.pcb.
TEST_F(ImportValidityTest, MessagesNameTheFileTheUserOpened) {
    ProgramFolder programs(Dir() / "programs", true);
    const CString input = WriteTransfer(Dir() / "board.pcb", NativeHeader("pcb") + "__design\n__text 1\n99999999999 0 0 10 1 0 0 x\n__end\n");
    CDocTemplate* docTemplate = nullptr;
    ASSERT_TRUE(IsValidImportFile(input, &docTemplate));
    host::Journal::Clear();
    CPcbDesign design;
    EXPECT_EQ(Import(input, &design), ConduixNone);
    std::string errors;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error)) errors += entry.text;
    EXPECT_NE(errors.find((Dir() / "board.pcb").string() + " is damaged at line"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("board.qtx"), std::string::npos) << errors;
}

// The converter gets the input's name as one argument, blanks, quotes and
// backslashes included, and its output is read.
TEST_F(ImportValidityTest, ConverterGetsNamesWithBlanksAndQuotesWhole) {
    ProgramFolder programs(Dir() / "programs", true);
    const std::string board = ReadFile(ExampleBoard()).substr(1);
    for (const char* title : {"my board", "odd \" \"--name", "back\\slash\\\" end"}) {
        SCOPED_TRACE(title);
        const fs::path converted = Dir() / (std::string(title) + ".qtx");
        const CString input = WriteTransfer(Dir() / (std::string(title) + ".pcb"), board);
        CDocTemplate* docTemplate = nullptr;
        ASSERT_TRUE(IsValidImportFile(input, &docTemplate));
        CPcbDesign design;
        EXPECT_EQ(Import(input, &design), ConduixCompleted);
        EXPECT_EQ(design.CountComponentInstances(), 2);
        EXPECT_FALSE(fs::exists(converted));
    }
}

// The library converters are not built: a converted library beside the
// input is read, and left where it is.
TEST_F(ImportValidityTest, WithoutConverterAConvertedLibraryBesideTheInputIsReadAndKept) {
    ProgramFolder programs(Dir() / "programs", false);
    const CString input = WriteTransfer(Dir() / "old.pic", "not a transfer file\n");
    WriteTransfer(Dir() / "old.qfp", NativeHeader("pic") + kEmptyBody);
    CDocTemplate* docTemplate = nullptr;
    ASSERT_TRUE(IsValidImportFile(input, &docTemplate));
    EXPECT_EQ(docTemplate, GetTypedDocTemplate("pcb"));
    CPcbDesign design;
    EXPECT_EQ(Import(input, &design), ConduixCompleted);
    EXPECT_TRUE(fs::exists(Dir() / "old.qfp"));
}

struct RejectedCase {
    const char* name;
    std::string text;
};

TEST_F(ImportValidityTest, BadHeadersAreRejected) {
    const RejectedCase cases[] = {
        {"blank before kind", " pcb\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name x\n__end\n"},
        {"unknown kind", "brd\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name x\n__end\n"},
        {"version 3", "pcb\n__version 3\n__origin VLMDESK\n__units 0.00000010\n__name x\n__end\n"},
        {"no version", "pcb\n__origin VLMDESK\n__units 0.00000010\n__name x\n__end\n"},
        {"ends in the header", "pcb\n__version 4\n"},
        {"empty", ""},
    };
    for (const RejectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTransfer(Dir() / "bad.qtx", c.text);
        CDocTemplate* docTemplate = nullptr;
        EXPECT_FALSE(IsValidImportFile(path, &docTemplate));
        CPcbDesign design;
        const std::string before = host::DumpDesign(design);
        EXPECT_EQ(Import(path, &design), ConduixNone);
        EXPECT_EQ(host::DumpDesign(design), before);
    }
}

// A converted file that the run did not make is never deleted, whatever it holds.
TEST_F(ImportValidityTest, ConvertedFileOfWrongVersionBesideTheInputIsKept) {
    ProgramFolder programs(Dir() / "programs", false);
    const CString input = WriteTransfer(Dir() / "old.sic", "anything\n");
    WriteTransfer(Dir() / "old.qsy", "sic\n__version 3\n__origin XFER04 VLMKORT\n__units 0.0000254\n__name x\n__end\n");
    CDocTemplate* docTemplate = nullptr;
    EXPECT_FALSE(IsValidImportFile(input, &docTemplate));
    EXPECT_TRUE(fs::exists(Dir() / "old.qsy"));
    EXPECT_TRUE(fs::exists(Dir() / "old.sic"));
}

TEST_F(ImportValidityTest, FileOfAnotherDesignKindLeavesTheDesignAlone) {
    const CString path = WriteTransfer(Dir() / "sheet.qtx", NativeHeader("sch") + "__design\n__references 0\n__nets 0\n__end\n");
    CPcbDesign design;
    const std::string before = host::DumpDesign(design);
    EXPECT_EQ(Import(path, &design), ConduixNone);
    EXPECT_EQ(host::DumpDesign(design), before);
}

// An origin line that stops after its value (or holds no value) leaves the
// units line that follows to be read: lengths keep their scale.
TEST_F(ImportValidityTest, OriginLineWithoutProductWordKeepsTheUnitsLine) {
    struct OriginCase {
        const char* origin;
        bool translated;
    };
    const OriginCase cases[] = {{"__origin XFER04", true}, {"__origin", false}, {"__origin XFER04 VLMKORT", true}};
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(c.origin);
        const std::string text = std::string("pcb\n__version 4\n") + c.origin +
                                 "\n__units 0.0000254\n__name x\n__stdtext 50 5\n__design\n__references 0\n"
                                 "__freepads 1\n10 20 0 5 5 0 1 0\n__nets 0\n__end\n";
        CPcbDesign design;
        ASSERT_EQ(Import(WriteTransfer(Dir() / "origin.qtx", text), &design), ConduixCompleted);
        POSITION pos = nullptr;
        const CFreePad* pad = design.FirstPad(pos);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->GetPosition(), CPoint(2540, 5080));
        EXPECT_EQ(design.GetWorkingGrid()->GetStep() == 25400, c.translated);
    }
}

// A text on layer 9: the bottom documentation layer of DOS files, an inner
// copper layer (which becomes the bottom one) elsewhere.
std::string LayerNineText(std::string_view origin) {
    return TranslatedHeader("pcb", origin) +
           "__design\n__text 1\n1000 1000 9 100 10 0 0 NOTE\n__references 0\n__nets 0\n__end\n";
}

TEST_F(ImportValidityTest, VelmoraInSmallLettersReadsUnderDosRules) {
    CPcbDesign dos;
    ASSERT_EQ(Import(WriteTransfer(Dir() / "dos.qtx", LayerNineText("XFER04 velmora")), &dos), ConduixCompleted);
    POSITION pos = nullptr;
    CFreeText* text = dos.FirstText(pos);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetLayer(), nullptr);
    EXPECT_EQ(text->GetLayer()->GetSide(), SideBottom);
    EXPECT_EQ(text->GetLayer()->GetUsage(), UsageDocumentation);
    EXPECT_EQ(dos.GetWorkingGrid()->GetStep(), 25400);
    EXPECT_EQ(dos.GetWorkingGrid()->GetSnapMode(), 2);

    CPcbDesign translated;
    ASSERT_EQ(Import(WriteTransfer(Dir() / "xfer.qtx", LayerNineText("XFER04 VLMKORT")), &translated),
              ConduixCompleted);
    text = translated.FirstText(pos);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetLayer(), nullptr);
    EXPECT_EQ(text->GetLayer()->GetSide(), SideBottom);
    EXPECT_EQ(text->GetLayer()->GetUsage(), UsageElectrical);
}

}  // namespace
}  // namespace vlmport::testing
