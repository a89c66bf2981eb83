// The options dialog (answered as a user would), its settings kept between
// runs, and the entry point through the plug-in and the host program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "export_gencad.h"
#include "gencad_test_support.h"
#include "panelkit/file_browser.h"
#include "runtime/dialog_template.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/file_size_cap.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"
#include "utility/settings.h"
#include "utility/ui.h"

namespace {

using host::testing::DesignBuilder;
using Dialog = sarnex::CExportGencadDialog;

// Runs the whole export against a small board and checks the dialog, the stored settings, the
// journal and the written file. The fixture builds a board with one resistor in a scratch folder,
// and a test scripts the answers for the dialog and message boxes before it calls Export, because
// the export runs through them without stopping. Afterwards the dialog's controls can still be
// read from the writer, and messages are read from the journal. Tests that export twice use a new
// writer for the second run.
class GencadDialogTest : public host::testing::HostTest {
protected:
    // A board whose document lies in the scratch folder, so that the proposed output goes there too.
    GencadDialogTest() : m_board(DesignBuilder::Pcb()) {
        m_board.RowSymbol("R0805", 2, 20000);
        m_board.Part("RES", "R0805")->AddAttribute("Value", "10k");
        m_board.Place("R1", "RES", CPoint(10000, 10000));
        // The origin shares R1's x position, so with the origin subtracted R1 lies at 0 and 10000.
        // The tests expect that as 0.000 and 1.000 in millimetres, which makes 10000 units one
        // millimetre.
        m_board.Design().SetOrigin(CPoint(10000, 0));
        m_board.Design().SetPathName(m_temp.File("board.qtx"));
    }

    std::string Output() const {
        // Opened in binary mode so that the \r\n line ends the tests look for reach them
        // unchanged. A file that does not exist reads as an empty string.
        std::ifstream in(m_temp.Path() / "board.cad", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Only text that starts like an export is checked for soundness, because some tests plant
        // a file with other content and expect to find it again.
        if (text.str().rfind("$HEADER", 0) == 0) gencadtest::ExpectSound(text.str());
        return text.str();
    }
    bool OutputExists() const { return std::filesystem::exists(m_temp.Path() / "board.cad"); }

    ConduixResult Export(sarnex::CExportGencad& writer) { return writer.Export(CString(), &m_board.Design()); }

    // Scripts a single step: the values are set and then the button is pressed, OK unless the test
    // names another. This has to be called before Export.
    static void Answer(std::vector<host::ControlValue> values, int button = IDOK) {
        host::Script::AnswerDialog(Dialog::IDD, {host::DialogStep{std::move(values), button}});
    }
    static host::ControlValue Check(int id, int value) {
        return {host::ControlValue::Kind::Check, id, std::to_string(value)};
    }

    DesignBuilder m_board;
};

// Unanswered, the dialog opens with the defaults and writes beside the document.
TEST_F(GencadDialogTest, DefaultsAndProposedPath) {
    // No answer is scripted here, so the controls checked below show what the dialog sets up by
    // itself.
    sarnex::CExportGencad writer;
    ASSERT_EQ(Export(writer), ConduixCompleted);
    const Dialog& d = writer.m_Dialog;
    EXPECT_EQ(d.IsDlgButtonChecked(Dialog::IDC_USE_DESIGN_ORIGIN), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(Dialog::IDC_USE_THESE_UNITS), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(Dialog::IDC_USE_DESIGN_UNITS), 0u);
    const host::ControlState& units = d.GetDlgItem(Dialog::IDC_UNITS)->State();
    // A selection of -1 would turn into a huge index in the next line, so the test has to stop
    // here.
    ASSERT_GE(units.selection, 0);
    // The item data, not the list position, identifies the unit. Here 0 goes with the MM found in
    // the file below; the round-trip test pairs 2 with INCH.
    EXPECT_EQ(units.items[static_cast<std::size_t>(units.selection)].second, 0u);
    CString precision;
    d.GetDlgItemText(Dialog::IDC_PRECISION, precision);
    EXPECT_STREQ(precision.GetString(), "3");
    EXPECT_FALSE(d.GetDlgItem(Dialog::IDC_IDENTIFY_FIDUCIALS)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(Dialog::IDC_DESIGN_UNITS_TEXT)->IsWindowEnabled());
    CString designUnits;
    d.GetDlgItemText(Dialog::IDC_DESIGN_UNITS_TEXT, designUnits);
    EXPECT_STREQ(designUnits.GetString(), "thou Precision 2");
    EXPECT_EQ(CHelpContext::Current(), 0u) << "the help context is popped when the dialog closes";

    const std::string text = Output();
    EXPECT_NE(text.find("UNITS MM\r\n"), std::string::npos);
    EXPECT_NE(text.find("PLACE 0.000 1.000\r\n"), std::string::npos) << "origin subtracted";
}

// With the origin switched off R1 stays at 10000, 10000, which is 1 mm or 39.37 thou on both axes.
// The two decimals come from the design's precision of 2, not from the dialog's own 3.
TEST_F(GencadDialogTest, DesignUnitsRadioDisablesOwnUnits) {
    Answer({Check(Dialog::IDC_USE_DESIGN_UNITS, 1), Check(Dialog::IDC_USE_DESIGN_ORIGIN, 0)});
    sarnex::CExportGencad writer;
    ASSERT_EQ(Export(writer), ConduixCompleted);
    const Dialog& d = writer.m_Dialog;
    for (int id : {int(Dialog::IDC_UNITS), int(Dialog::IDC_PRECISION), int(Dialog::IDC_PRECISION_SPIN),
                   int(Dialog::IDC_PRECISION_LABEL)})
        EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(d.GetDlgItem(Dialog::IDC_DESIGN_UNITS_TEXT)->IsWindowEnabled());
    const std::string text = Output();
    EXPECT_NE(text.find("UNITS THOU\r\n"), std::string::npos);
    EXPECT_NE(text.find("PLACE 39.37 39.37\r\n"), std::string::npos);

    // Starts at 0 so that a value missing from the registry cannot pass for the expected 1.
    long stored = 0;
    CAppRegistry(sarnex::kSettingsSection).GetValue("UseDesignUnits", stored);
    EXPECT_EQ(stored, 1);
}

TEST_F(GencadDialogTest, RefusedOverwriteWritesNothing) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the export looks for it.
    std::ofstream(m_temp.Path() / "board.cad") << "keep";
    host::Script::AnswerMessageBox(IDNO);
    sarnex::CExportGencad writer;
    EXPECT_EQ(Export(writer), ConduixNone);
    EXPECT_EQ(Output(), "keep");
    const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Output file already exists, overwrite?");
    // Answering No returns to the dialog instead of ending it. With no further step scripted, the
    // journal records it as left open.
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::DialogLeftOpen).size(), 1u);

    host::Script::AnswerMessageBox(IDYES);
    sarnex::CExportGencad again;
    EXPECT_EQ(Export(again), ConduixCompleted);
    // Nine characters cover $HEADER and its line end, enough to show that the earlier text was
    // replaced from the start.
    EXPECT_EQ(Output().substr(0, 9), "$HEADER\r\n");
}

TEST_F(GencadDialogTest, AlwaysOverwriteAsksNothing) {
    std::ofstream(m_temp.Path() / "board.cad") << "old";
    Answer({Check(Dialog::IDC_ALWAYS_OVERWRITE, 1)});
    sarnex::CExportGencad writer;
    EXPECT_EQ(Export(writer), ConduixCompleted);
    // The file exists and no reply to an overwrite question is scripted, so the empty list shows
    // that none was asked.
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::MessageBox).empty());
}

TEST_F(GencadDialogTest, SubstitutionNeedsAChosenName) {
    Answer({Check(Dialog::IDC_SUBST_PART_NAME, 1)});
    sarnex::CExportGencad writer;
    // Ticking the substitution without selecting an attribute name stops the export with a
    // message, before a file is made.
    EXPECT_EQ(Export(writer), ConduixNone);
    EXPECT_FALSE(OutputExists());
    const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Choose the value name used in place of Component name");

    host::Journal::Clear();
    // The value for a Select step is the index of the list item. Item 0 is the attribute Value, so
    // the device is named after its text, 10k, in place of RES.
    Answer({Check(Dialog::IDC_SUBST_PART_NAME, 1), {host::ControlValue::Kind::Select, Dialog::IDC_SUBST_NAME, "0"}});
    sarnex::CExportGencad chosen;
    EXPECT_EQ(Export(chosen), ConduixCompleted);
    EXPECT_NE(Output().find("DEVICE 10k\r\n"), std::string::npos);
}

// Every value is read, kept by OK as it was (the hidden ones too) and written back.
TEST_F(GencadDialogTest, SettingsRoundTrip) {
    // The values are placed in the registry first, so the unanswered dialog has to pick them up
    // from there. Nearly all differ from what the dialog would show by default, which lets a
    // setting that is not read show up.
    CAppRegistry registry(sarnex::kSettingsSection);
    registry.SetValue("FiducialAttributeName", "Fid");
    registry.SetValue("IdentifyFiducials", 1L);
    registry.SetValue("IncludeCompAttributes", 1L);
    registry.SetValue("IncludeCopper", 1L);
    registry.SetValue("IncludeDocSymbols", 1L);
    registry.SetValue("AlwaysOverwrite", 1L);
    registry.SetValue("SubstPartName", 1L);
    registry.SetValue("SubstPartNameAttributeName", "Value");
    // Type 2 is expected as INCH, and with a precision of 5 the position of 1 mm becomes 0.03937.
    registry.SetValue("UnitsType", 2L);
    registry.SetValue("UnitsPrecision", 5L);
    registry.SetValue("UseDesignOrigin", 0L);
    registry.SetValue("UseDesignUnits", 0L);

    sarnex::CExportGencad writer;
    ASSERT_EQ(Export(writer), ConduixCompleted);
    const std::string text = Output();
    EXPECT_NE(text.find("UNITS INCH\r\n"), std::string::npos);
    EXPECT_NE(text.find("PLACE 0.03937 0.03937\r\n"), std::string::npos);
    EXPECT_NE(text.find("ATTRIBUTE COMPATTR \"Value\" \"10k\"\r\n"), std::string::npos);

    // A fresh settings object reads the registry again, so the checks see what OK stored and not
    // what the writer still holds in memory.
    sarnex::GencadSettings stored;
    stored.Read();
    EXPECT_STREQ(stored.FiducialAttributeName.GetString(), "Fid");
    EXPECT_EQ(stored.IdentifyFiducials, 1);
    EXPECT_EQ(stored.IncludeDocSymbols, 1);
    EXPECT_EQ(stored.IncludeCompAttributes, 1);
    EXPECT_EQ(stored.IncludeCopper, 1);
    EXPECT_EQ(stored.AlwaysOverwrite, 1);
    EXPECT_EQ(stored.SubstPartName, 1);
    EXPECT_STREQ(stored.SubstPartNameAttributeName.GetString(), "Value");
    EXPECT_EQ(stored.UnitsType, 2);
    EXPECT_EQ(stored.UnitsPrecision, 5);
    EXPECT_EQ(stored.UseDesignOrigin, 0);
    EXPECT_EQ(stored.UseDesignUnits, 0);

    // The hidden fiducial settings change nothing in the file.
    registry.SetValue("IdentifyFiducials", 0L);
    registry.SetValue("IncludeDocSymbols", 0L);
    registry.SetValue("FiducialAttributeName", "");
    // AlwaysOverwrite is still stored as 1, so this run replaces the first file without a question
    // and the comparison is between two real exports.
    sarnex::CExportGencad plain;
    ASSERT_EQ(Export(plain), ConduixCompleted);
    EXPECT_EQ(Output(), text);
}

TEST_F(GencadDialogTest, CancelWritesNothingAndBrowseSetsThePath) {
    Answer({}, IDCANCEL);
    sarnex::CExportGencad cancelled;
    EXPECT_EQ(Export(cancelled), ConduixNone);
    EXPECT_FALSE(OutputExists());

    // The name is given without an extension; the check below expects .cad to be added.
    const std::string chosen = (m_temp.Path() / "chosen").string();
    host::Script::AnswerDialog(host::kFileBrowserTemplate,
                               {host::DialogStep{{{host::ControlValue::Kind::Text, host::kFileNameEdit, chosen}}, IDOK}});
    // Two steps for one dialog: Browse opens the file browser, which the script above answers, and
    // OK then exports to the path it returned. The proposed path must stay unused.
    host::Script::AnswerDialog(Dialog::IDD, {host::DialogStep{{}, Dialog::IDC_BROWSE}, host::DialogStep{{}, IDOK}});
    sarnex::CExportGencad browsed;
    EXPECT_EQ(Export(browsed), ConduixCompleted);
    EXPECT_TRUE(std::filesystem::exists(chosen + ".cad"));
    EXPECT_FALSE(OutputExists());
}

TEST_F(GencadDialogTest, HelpButtonSendsTheHelpCommand) {
    // Help leaves the dialog open, so a second step is needed to close it.
    host::Script::AnswerDialog(Dialog::IDD,
                               {host::DialogStep{{}, Dialog::IDC_HELP_BUTTON}, host::DialogStep{{}, IDCANCEL}});
    sarnex::CExportGencad writer;
    EXPECT_EQ(Export(writer), ConduixNone);
    const auto posted = host::Journal::OfKind(host::JournalKind::PostedMessage);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].number, WM_COMMAND);
    EXPECT_EQ(posted[0].answer, 57670);
    EXPECT_EQ(CHelpContext::Current(), 0u);
}

// A file that cannot be made leaves nothing done, not a half-written success.
TEST_F(GencadDialogTest, UnwritablePathIsNone) {
    // The folder in the middle of the path does not exist and the export is not expected to create
    // it.
    const std::string path = (m_temp.Path() / "no such folder" / "board.cad").string();
    Answer({{host::ControlValue::Kind::Text, Dialog::IDC_OUTPUT_PATH, path}});
    sarnex::CExportGencad writer;
    EXPECT_EQ(Export(writer), ConduixNone);
    EXPECT_FALSE(std::filesystem::exists(path));
}

using ScopedFileSizeLimit = host::testing::FileSizeCap;

// A write that fails part-way once left a truncated file at the target.
TEST_F(GencadDialogTest, FailedWriteKeepsTheEarlierFileAndSaysWhereAndWhy) {
    // The earlier content is what must survive. Overwriting is allowed below, so that the write
    // itself fails and not the question before it.
    std::ofstream(m_temp.Path() / "board.cad") << "earlier";
    Answer({Check(Dialog::IDC_ALWAYS_OVERWRITE, 1)});
    sarnex::CExportGencad writer;
    // Starts as completed, so the check for ConduixNone passes only if Export really returned it.
    ConduixResult result = ConduixCompleted;
    {
        // The cap of 100 bytes is less than the export needs. It ends with this block, so that the
        // checks after it can read and report without the limit.
        ScopedFileSizeLimit full(100);
        result = Export(writer);
    }
    EXPECT_EQ(result, ConduixNone);
    EXPECT_EQ(Output(), "earlier");
    // Nothing is left beside it either.
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path()))
        EXPECT_TRUE(entry.path().filename() == "board.cad" || entry.path().filename() == "settings.ini") << entry.path();
    // The settings, under the same cap, are not stored either, and that is said too.
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    // The entries are indexed below, so a wrong count has to stop the test. The settings error
    // comes first because the settings are stored before the output file is written.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].number, 61721);
    EXPECT_EQ(errors[0].text, "The settings were not stored in " + (m_temp.Path() / "settings.ini").string() +
                                  ": File too large");
    EXPECT_EQ(errors[1].number, 8033);
    EXPECT_EQ(errors[1].text, (m_temp.Path() / "board.cad").string() + " cannot be written: File too large");
}

// The dialog is made from a template of the plug-in's own: caption, size,
// group boxes and the captions of its controls.
TEST_F(GencadDialogTest, TemplateGivesCaptionSizeGroupsAndControlTexts) {
    const host::DialogTemplate* dialogTemplate = host::FindDialogTemplate(Dialog::IDD);
    ASSERT_NE(dialogTemplate, nullptr);
    EXPECT_STREQ(dialogTemplate->caption, "GenCAD Output");
    EXPECT_EQ(dialogTemplate->widthDlu, 344);
    EXPECT_EQ(dialogTemplate->heightDlu, 185);
    std::vector<std::string> groups;
    std::set<int> ids;
    for (const host::DialogItem& item : dialogTemplate->items) {
        if (item.kind == host::DialogItemKind::GroupBox) groups.push_back(item.caption);
        // Controls without an id of their own share kNoControlId and are left out; among the rest
        // a repeated id would make GetDlgItem ambiguous.
        if (item.id != host::kNoControlId) {
            EXPECT_TRUE(ids.insert(item.id).second) << item.id;
        }
    }
    // The groups are compared in template order and with their & marks, so moving a group box or
    // changing its access key shows up here.
    EXPECT_EQ(groups, (std::vector<std::string>{"Output File &Name", "Settings", "Units"}));
    EXPECT_EQ(ids, (std::set<int>{IDOK, IDCANCEL, 1629, 1631, 1632, 2000, 2001, 2002, 2003, 2004, 2014, 2015, 2016,
                                  2017, 2018, 2019, 2022, 2023, 2024, 2025, 2026}));

    // As shown: the caption, the controls' texts, and the kept settings out of sight.
    Answer({}, IDCANCEL);
    // Cancelling is enough for the checks below: the controls have been created and filled by
    // then, and no file is written.
    sarnex::CExportGencad writer;
    EXPECT_EQ(Export(writer), ConduixNone);
    const Dialog& shown = writer.m_Dialog;
    CString text;
    shown.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "GenCAD Output");
    // The last two rows are the settings that are stored but not shown. Their controls must exist
    // with their captions and still be invisible.
    const struct {
        int id;
        const char* caption;
        bool visible;
    } controls[] = {
        {Dialog::IDC_ALWAYS_OVERWRITE, "&Always overwrite existing output files", true},
        {Dialog::IDC_BROWSE, "&Browse...", true},
        {Dialog::IDC_USE_DESIGN_ORIGIN, "Use Design &Coordinate Origin for all coordinates", true},
        {Dialog::IDC_PRECISION_LABEL, "&Precision:", true},
        {Dialog::IDC_IDENTIFY_FIDUCIALS, "Identify &Fiducials by Value:", false},
        {Dialog::IDC_INCLUDE_DOC_SYMBOLS, "Include Documentation Symbols", false},
    };
    for (const auto& c : controls) {
        shown.GetDlgItem(c.id)->GetWindowText(text);
        EXPECT_STREQ(text.GetString(), c.caption) << c.id;
        // IsWindowVisible gives an integer truth value, so it is turned into a bool before it is
        // compared with the table.
        EXPECT_EQ(shown.GetDlgItem(c.id)->IsWindowVisible() != FALSE, c.visible) << c.id;
    }
}

TEST_F(GencadDialogTest, SchematicIsRefusedWithAMessage) {
    DesignBuilder schematic = DesignBuilder::Schematic();
    sarnex::CExportGencad writer;
    // Called directly because the fixture's Export passes its own board. The refusal must appear
    // as exactly one error, and no dialog may be left open.
    EXPECT_EQ(writer.Export(CString(), &schematic.Design()), ConduixNone);
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 12703);
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::DialogLeftOpen).empty());
}

}  // namespace
