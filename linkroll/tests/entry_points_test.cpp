// The plug-in's entry points as the host calls them, loaded from the
// plug-in folder: which documents Export writes, which designs Import
// fills, and which worker a file goes to.
#include <gtest/gtest.h>

#include "afx/file.h"
#include "layoutkit/project_collate.h"
#include "linkroll_support.h"
#include "runtime/plugin.h"

namespace linkroll::testing {
namespace {

using host::testing::DesignBuilder;
using ExportFn = int(const CString&, CObject*);
using ImportFn = int(const CString&, CDesign*);
using IsValidFn = bool(const CString&, CDocTemplate**);

void TwoResistors(CDesign& design) {
    PlacePart(design, "R1", "RES", CPoint());
    PlacePart(design, "R2", "RES", CPoint());
    JoinPins(design, "N", {{"R1", 0, 2}, {"R2", 0, 1}});
}

// Loads the built plug-in anew for each test, as gtest makes a new fixture object every time, and
// calls it through functions looked up by name.
class EntryPointTest : public LinkrollTest {
protected:
    void SetUp() override {
        std::string error;
        m_plugin = host::PluginLibrary::Load(std::string(SUITE_TEST_PLUGIN_DIR) + "/liblinkroll.so", &error);
        ASSERT_NE(m_plugin, nullptr) << error;
        m_export = m_plugin->Function<ExportFn>("Export");
        m_import = m_plugin->Function<ImportFn>("Import");
        m_isValid = m_plugin->Function<IsValidFn>("IsValidImportFile");
        // A failed ASSERT in SetUp keeps gtest from running the test body, so no test calls
        // through a null pointer.
        ASSERT_TRUE(m_export && m_import && m_isValid);
    }

    std::unique_ptr<host::PluginLibrary> m_plugin;
    ExportFn* m_export = nullptr;
    ImportFn* m_import = nullptr;
    IsValidFn* m_isValid = nullptr;
};

TEST_F(EntryPointTest, ExportWritesPcbAndSchematicDesignsAndProjectsOfOneSheet) {
    DesignBuilder pcb = LibraryBoard();
    TwoResistors(pcb.Design());
    EXPECT_EQ(m_export(File("pcb.net"), &pcb.Design()), ConduixCompleted);
    const std::string pcbText = ReadText(Dir() / "pcb.net");
    // NetlistText ends its lines with \n and the file is expected to hold \r\n, so the search
    // covers the line ends as well as the fields.
    EXPECT_NE(pcbText.find("/R2[RES]\r\n1[=N]\r\n"), std::string::npos) << pcbText;

    DesignBuilder sheet = DesignBuilder::Schematic();
    sheet.RowSymbol("R2P", 2, 2540 * 100);
    sheet.Part("RES", "R2P");
    TwoResistors(sheet.Design());
    EXPECT_EQ(m_export(File("sheet.net"), &sheet.Design()), ConduixCompleted);
    EXPECT_NE(ReadText(Dir() / "sheet.net").find("/R2[RES]\r\n1[=N]\r\n"), std::string::npos);

    CProject project;
    project.AddSheet(static_cast<CScmDesign*>(&sheet.Design()));
    EXPECT_EQ(m_export(File("project.net"), &project), ConduixCompleted);
    // A project of one sheet must give the same text as the sheet itself, header included; the
    // header names the application and its version but not the file.
    EXPECT_EQ(ReadText(Dir() / "project.net"), ReadText(Dir() / "sheet.net"));
}

// A schematic sheet with the resistor and a part of two gates (pins 1-3 and 4-6).
DesignBuilder Sheet() {
    DesignBuilder sheet = DesignBuilder::Schematic();
    sheet.RowSymbol("R2P", 2, 2540 * 100);
    sheet.RowSymbol("NAND3", 3, 2540 * 100);
    sheet.Part("RES", "R2P");
    CComponent* nand = sheet.Design().AddComponent("7400", "");
    // The gate's letter ends its block name, so U1 gives U1a and U1b, and the part's empty package
    // gives a _DESTPACK: line without a value.
    nand->AddGate(0, "a", "NAND3", 3, {"A", "B", "Y"}, std::vector<CString>{"1", "2", "3"});
    nand->AddGate(1, "b", "NAND3", 3, {"A", "B", "Y"}, std::vector<CString>{"4", "5", "6"});
    return sheet;
}

TEST_F(EntryPointTest, AProjectOfSeveralSheetsIsWrittenAsOneCircuit) {
    DesignBuilder first = Sheet(), second = Sheet();
    PlacePart(first.Design(), "R1", "RES", CPoint());
    PlacePart(first.Design(), "U1", "7400", CPoint());
    JoinPins(first.Design(), "A", {{"R1", 0, 2}, {"U1", 0, 1}});
    // U1's second gate is used on the second sheet, where net A goes on.
    PlacePart(second.Design(), "R3", "RES", CPoint());
    PlacePart(second.Design(), "U1", "7400", CPoint());
    JoinPins(second.Design(), "A", {{"R3", 0, 1}});
    JoinPins(second.Design(), "B", {{"R3", 0, 2}, {"U1", 1, 3}});
    second.Design().FindComponentInstance("R3")->AddAttribute("Value", "1k");

    CProject project;
    project.AddSheet(static_cast<CScmDesign*>(&first.Design()));
    project.AddSheet(static_cast<CScmDesign*>(&second.Design()));
    ASSERT_EQ(m_export(File("project.net"), &project), ConduixCompleted);
    const std::string text = ReadText(Dir() / "project.net");
    // Each expected block runs from the line break before it to its '#', so a missing or an extra
    // line inside it fails the search. Where the blocks stand relative to each other is not
    // tested.
    for (const char* block : {"\r\n/R1[RES]\r\n2[=A]\r\n_DESTPACK:\r\n#\r\n",
                              "\r\n/R3[RES]\r\n1[=A]\r\n2[=B]\r\nValue:1k\r\n_DESTPACK:\r\n#\r\n",
                              "\r\n/U1a[7400]\r\n1[A=A]\r\n_DESTPACK:\r\n#\r\n",
                              "\r\n/U1b[7400]\r\n6[Y=B]\r\n_DESTPACK:\r\n#\r\n"})
        EXPECT_NE(text.find(block), std::string::npos) << block << "\nin\n" << text;
}

TEST_F(EntryPointTest, ExportOfOtherDocumentsWritesNothing) {
    CProject empty;
    CDocument other;
    EXPECT_EQ(m_export(File("empty.net"), &empty), ConduixNone);
    EXPECT_EQ(m_export(File("other.net"), &other), ConduixNone);
    EXPECT_EQ(m_export(File("null.net"), nullptr), ConduixNone);
    // The result alone would not show a file that was made and then given up.
    EXPECT_FALSE(std::filesystem::exists(Dir() / "empty.net"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "other.net"));
}

TEST_F(EntryPointTest, ImportFillsOnlyPcbDesignsAndSendsCsvFilesToThePlacement) {
    WriteText(Dir() / "parts.net", "/R1[RES]\n1[=A]\n#\n");
    // The capital extension checks that the choice of worker ignores case.
    WriteText(Dir() / "parts.CSV", "Ref,Comp\nR5,RES\n");

    DesignBuilder sheet = DesignBuilder::Schematic();
    EXPECT_EQ(m_import(File("parts.net"), &sheet.Design()), ConduixNone);
    EXPECT_EQ(sheet.Design().CountComponentInstances(), 0);

    DesignBuilder board = LibraryBoard();
    EXPECT_EQ(m_import(File("parts.net"), &board.Design()), ConduixCompleted);
    EXPECT_EQ(m_import(File("parts.CSV"), &board.Design()), ConduixCompleted);
    EXPECT_NE(board.Design().FindComponentInstance("R1"), nullptr);
    // The netlist import sets 12008 as the source, so 12011 shows that the other worker took the
    // second file. R1 still being there shows that this import added to the design.
    EXPECT_EQ(board.Design().GetDesignSource(), 12011) << "the placement import ran last";
    EXPECT_NE(board.Design().FindComponentInstance("R5"), nullptr);
}

TEST_F(EntryPointTest, TheValidityTestFollowsTheExtension) {
    // A netlist named .csv is tested as a placement file and the other way round.
    WriteText(Dir() / "netlist.csv", "/R1[RES]\n#\n");
    // Its first line, Ref,Comp, does not begin with '/', so the netlist test refuses it.
    WriteText(Dir() / "placement.txt", "Ref,Comp\nR5,RES\n");
    WriteText(Dir() / "netlist.net", "/R1[RES]\n#\n");
    WriteText(Dir() / "placement.csv", "Ref,Comp\nR5,RES\n");
    struct Row {
        const char* file;
        bool valid;
    };
    for (const Row& row : {Row{"netlist.csv", false}, Row{"placement.txt", false}, Row{"netlist.net", true},
                           Row{"placement.csv", true}, Row{"missing.net", false}}) {
        SCOPED_TRACE(row.file);
        CDocTemplate* found = nullptr;
        EXPECT_EQ(m_isValid(File(row.file), &found), row.valid);
        // CVLMNetlistIn::Open sets the template before FileTest can refuse the file, so this
        // checks that a refused file still hands none to the caller.
        EXPECT_EQ(found != nullptr, row.valid);
        if (found) {
            EXPECT_EQ(found->GetDocumentClass(), RUNTIME_CLASS(CPcbDesign));
        }
    }
}

}  // namespace
}  // namespace linkroll::testing
