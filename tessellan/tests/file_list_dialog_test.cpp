// The file list dialog: recognition order, list lines and their order, the
// design it creates, files dropped on it, and the edit dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/file_dialog.h"
#include "afx/list_box.h"
#include "minor/folder_setup.h"
#include "file_list_fixture.h"
#include "runtime/script.h"
#include "set/edit_dialogs.h"
#include "set/tsi_messages.h"
#include "utility/settings.h"
#include "utility/ui.h"

namespace tessellan {
namespace {

using namespace testing;
using Kind = host::ControlValue::Kind;

// One scripted answer to a dialog: the values are put into the controls in the order given, then
// the button is pressed. Several steps in one script answer a dialog that stays open after the
// first button.
host::DialogStep Press(int button, std::vector<host::ControlValue> values = {}) {
    return host::DialogStep{std::move(values), button};
}

// Puts an entry straight into the data, past the recognition and the edit dialog that AddFile goes
// through, so no file has to exist under the path. The index -1 appends. The data owns the entry;
// the returned pointer is for the test to adjust it further.
CTSIGerberFile* NewGerber(CTSIData& data, const char* name, CLayer* layer, int drawAs, bool draw = true) {
    auto entry = std::make_unique<CTSIGerberFile>();
    entry->m_Path = CString("/boards/") + name;
    entry->m_pDrawLayer = layer;
    // The name is kept beside the pointer and has to agree with it, so both are set together.
    entry->m_DrawLayerName = layer ? layer->GetName() : CString();
    entry->m_ImportDrawAs = drawAs;
    entry->m_bImportDraw = draw;
    return static_cast<CTSIGerberFile*>(data.Insert(-1, std::move(entry)));
}

// The counterpart of NewGerber for the other kinds. Whatever is not NCDrill becomes a BOM entry,
// so passing Gerber here would give the wrong type.
CTSIDataFile* NewOther(CTSIData& data, const char* name, int kind) {
    std::unique_ptr<CTSIDataFile> entry;
    if (kind == CTSIDataFile::NCDrill) entry = std::make_unique<CTSINCDrillFile>();
    else entry = std::make_unique<CTSIBOMFile>();
    entry->m_Path = CString("/boards/") + name;
    return data.Insert(-1, std::move(entry));
}

TEST_F(FileListTest, AddFileTriesGerberThenDrillThenBOM) {
    CTSIDialog& dialog = Open();
    dialog.EnsureDesign();
    struct Case {
        const char* name;
        const char* text;
        int kind;  // 0: refused
    };
    const Case cases[] = {
        // Its "%" header line would also pass the drill test.
        {"board.gbr", kGerberText, CTSIDataFile::Gerber},
        {"board.drl", kDrillText, CTSIDataFile::NCDrill},
        {"parts.csv", kBOMText, CTSIDataFile::BOM},
        {"notes.bin", "\x01\x02\x03\x04", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the errors of the case before, so that the counts below belong to this file alone.
        host::Journal::Clear();
        const CString path = Write(c.name, c.text);
        CTSIDataFile* entry = dialog.AddFile(path);
        if (c.kind == 0) {
            // A refused file gives a null entry and exactly one numbered error, which has to name
            // the path so that the user can tell which file was meant.
            EXPECT_EQ(entry, nullptr);
            ASSERT_EQ(ErrorsNumbered(MsgNoKnownKind), 1);
            EXPECT_NE(ErrorTexts().find(path.str()), std::string::npos);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Kind, c.kind);
        EXPECT_EQ(entry->m_Path, path);
        EXPECT_EQ(ErrorsNumbered(MsgNoKnownKind), 0);
    }
    // Three of the four files were taken, and the data and the list box have to agree on that.
    EXPECT_EQ(m_data.GetCount(), 3);
    EXPECT_EQ(dialog.List().GetCount(), 3);
}

TEST_F(FileListTest, AnAddedFileIsSelectedAndACancelledOneIsNotAdded) {
    CTSIDialog& dialog = Open();
    // The script serves the next Gerber edit dialog that opens. The later calls in this test have
    // none, and a dialog without a script is answered with OK.
    host::Script::AnswerDialog(kEditGerberTemplate, {Press(IDCANCEL)});
    EXPECT_EQ(dialog.AddFile(Write("top.gbr", kGerberText)), nullptr);
    // Cancelling the edit dialog has to take the entry back out of the data as well as keep its
    // line out of the list.
    EXPECT_EQ(m_data.GetCount(), 0);
    EXPECT_EQ(dialog.List().GetCount(), 0);

    CTSIDataFile* drill = dialog.AddFile(Write("holes.drl", kDrillText));
    ASSERT_NE(drill, nullptr);
    CTSIDataFile* gerber = dialog.AddFile(Write("top.gbr", kGerberText));
    ASSERT_NE(gerber, nullptr);
    ASSERT_EQ(dialog.List().GetCount(), 2);
    // Gerber lines come before drill lines; only the new one is selected.
    EXPECT_EQ(dialog.List().GetItemDataPtr(0), gerber);
    EXPECT_EQ(dialog.List().GetSel(0), 1);
    EXPECT_EQ(dialog.List().GetSel(1), 0);
    // The data keeps the list's order, which the import follows.
    EXPECT_EQ(m_data.GetAt(0), gerber);
    EXPECT_EQ(m_data.GetAt(1), drill);
}

TEST_F(FileListTest, ListLinesShowKindNameLayerUnitsAndDigits) {
    CTSIDialog& dialog = Open();
    dialog.EnsureDesign();
    CDesign* design = m_data.m_pDesign;
    ASSERT_NE(design, nullptr);
    CTSIGerberFile* drawn = NewGerber(m_data, "top.gbr", design->FindLayer("Top"), CTSIGerberFile::Tracks);
    drawn->m_Format.m_Integer = 2;
    drawn->m_Format.m_Decimal = 4;
    // With drawing switched off, the line is expected to show the flash layer in place of the draw
    // layer.
    CTSIGerberFile* flashesOnly = NewGerber(m_data, "pads.gbr", nullptr, CTSIGerberFile::Copper, false);
    flashesOnly->m_pFlashLayer = design->FindLayer("Top Pads");
    flashesOnly->m_Format.SetUnits(CNumberFormat::Millimetre);
    flashesOnly->m_Format.m_Integer = 3;
    flashesOnly->m_Format.m_Decimal = 3;
    CTSIGerberFile* neither = NewGerber(m_data, "outline.gbr", nullptr, CTSIGerberFile::BoardOutline, false);
    // Neither drawing nor flashes are imported now, so the layer is left out together with its
    // tab: the units follow the name directly.
    neither->m_bImportFlash = false;
    auto* drill = static_cast<CTSINCDrillFile*>(NewOther(m_data, "holes.drl", CTSIDataFile::NCDrill));
    drill->m_pLayer = design->GetThroughHoleSpan();
    // The path has a folder in it to show that the line gives just the last part, "parts.csv".
    auto* bom = NewOther(m_data, "dir/parts.csv", CTSIDataFile::BOM);

    const std::pair<const CTSIDataFile*, std::string> cases[] = {
        {drawn, "Gerber\ttop.gbr\tTop\tinch\t2.4"},
        {flashesOnly, "Gerber\tpads.gbr\tTop Pads\tmm\t3.3"},
        {neither, "Gerber\toutline.gbr\tinch\t2.3"},
        {drill, "NC drill\tholes.drl\tThrough Hole\tinch\t2.3"},
        {bom, "BOM\tparts.csv"},
    };
    // GetDescription both fills the string it is given and returns the text, so the two results
    // are checked separately.
    for (const auto& [entry, expected] : cases) {
        CString line;
        EXPECT_EQ(entry->GetDescription(line).str(), expected);
        EXPECT_EQ(line.str(), expected);
    }
    EXPECT_EQ(dialog.List().GetTabStops(), (std::vector<int>{50, 200, 260, 290, 320}));
}

TEST_F(FileListTest, LinesTakeTheirPlacesByKindLayerAndDrawing) {
    // The design is made first so that entries can name its layers.
    struct Added {
        const char* name;
        // 1 makes a Gerber entry, 2 an NC drill entry and 3 a BOM entry; the last three fields
        // matter for Gerber alone.
        int kind;
        const char* layer = nullptr;  // Gerber: draw layer, null for none
        // In the table 0 goes with the outline file, 1 with the copper file and 2 with the tracks
        // file. The expected order on one layer is 0, 2, 1, so the places do not simply follow the
        // number.
        int drawAs = 2;
        bool draw = true;
    };
    struct Case {
        const char* title;
        std::vector<Added> added;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {"kinds", {{"d.drl", 2}, {"b.csv", 3}, {"g.gbr", 1, "Top", 2, true}}, {"g.gbr", "d.drl", "b.csv"}},
        {"layer order, whatever the order added",
         {{"bottom.gbr", 1, "Bottom", 2, true}, {"top.gbr", 1, "Top", 2, true}, {"inner.gbr", 1, "Inner 1", 2, true}},
         {"top.gbr", "inner.gbr", "bottom.gbr"}},
        {"one layer: a file goes before those drawn as less",
         {{"copper.gbr", 1, "Top", 1, true}, {"tracks.gbr", 1, "Top", 2, true}, {"outline.gbr", 1, "Top", 0, true}},
         {"outline.gbr", "tracks.gbr", "copper.gbr"}},
        {"draws not imported take no layer place",
         {{"top.gbr", 1, "Top", 2, true}, {"pads.gbr", 1, "Bottom", 2, false}},
         {"pads.gbr", "top.gbr"}},
        // A line of the same kind (other than Gerber) sets the place to itself: a new drill file goes before the last.
        {"drill files", {{"a.drl", 2}, {"b.drl", 2}, {"c.drl", 2}}, {"b.drl", "c.drl", "a.drl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The dialog goes first because its list holds plain pointers to the entries that
        // RemoveAll drops. The design pointer is cleared because its document has just been
        // closed, and EnsureDesign has to make a new one for the next case.
        m_dialog.reset();
        host::CloseAllDocuments();
        m_data.RemoveAll();
        m_data.m_pDesign = nullptr;
        CTSIDialog& dialog = Open();
        dialog.EnsureDesign();
        // Entries go in one by one through the settings file's road: each is placed as it comes.
        for (const Added& a : c.added) {
            if (a.kind == 1) NewGerber(m_data, a.name, a.layer ? m_data.m_pDesign->FindLayer(a.layer) : nullptr, a.drawAs, a.draw);
            else NewOther(m_data, a.name, a.kind);
            // The helpers append, so the new entry is the last one in the data, whatever line it
            // is going to take in the list.
            CTSIDataFile* entry = m_data.GetAt(m_data.GetCount() - 1);
            // The place is worked out from the lines already there, so it must be asked for before
            // the new line goes in. For the drill files, b goes before a, then c before the last
            // line, a, which gives b, c, a.
            const int position = dialog.PositionFor(*entry);
            // The text can stay blank, since the order is read back from the entry pointers and
            // not from the lines.
            dialog.List().InsertString(position, "");
            dialog.List().SetItemDataPtr(position, entry);
        }
        std::vector<std::string> order;
        for (int i = 0; i < dialog.List().GetCount(); ++i) {
            const auto* entry = static_cast<const CTSIDataFile*>(dialog.List().GetItemDataPtr(i));
            // Cuts off the eight characters of "/boards/", which leaves the bare name.
            order.push_back(entry->m_Path.Mid(8).str());
        }
        EXPECT_EQ(order, std::vector<std::string>(c.order.begin(), c.order.end()));
    }
}

TEST_F(FileListTest, EnsureDesignCreatesOneDesignAndRecreatesItForAnEmptyList) {
    CTSIDialog& dialog = Open();
    EXPECT_EQ(m_data.m_pDesign, nullptr);
    // The technology can be chosen until there is a design. Afterwards the combo is disabled and
    // hidden, and a plain text shows the name in its place.
    EXPECT_TRUE(dialog.TechnologyCombo().IsWindowEnabled());
    dialog.EnsureDesign();
    ASSERT_NE(m_data.m_pDesign, nullptr);
    EXPECT_TRUE(m_data.m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign)));
    // The technology's layers and its through-hole span.
    EXPECT_NE(m_data.m_pDesign->FindLayer("Inner 2"), nullptr);
    EXPECT_NE(m_data.m_pDesign->GetThroughHoleSpan(), nullptr);
    // Making the design also opens it as a document, and the data points at that same document.
    ASSERT_EQ(host::OpenDocuments().size(), 1u);
    EXPECT_EQ(host::OpenDocuments().front(), m_data.m_pDesign);
    EXPECT_FALSE(dialog.TechnologyCombo().IsWindowEnabled());
    EXPECT_FALSE(dialog.TechnologyCombo().IsWindowVisible());
    EXPECT_TRUE(dialog.GetDlgItem(CTSIDialog::IdTechnologyText)->IsWindowVisible());
    CString shown;
    dialog.GetDlgItemText(CTSIDialog::IdTechnologyText, shown);
    EXPECT_EQ(shown, "four.tech");
    // Creating a design or changing the folders is no longer offered once the design has been made
    // from a technology.
    EXPECT_FALSE(dialog.GetDlgItem(CTSIDialog::IdCreateDesign)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CTSIDialog::IdFolderSetup)->IsWindowEnabled());

    // Again with files in the list: the same design.
    ASSERT_NE(dialog.AddFile(Write("top.gbr", kGerberText)), nullptr);
    // Kept to show that a second call leaves the design alone while the list has files in it.
    CDesign* design = m_data.m_pDesign;
    dialog.EnsureDesign();
    EXPECT_EQ(m_data.m_pDesign, design);
    EXPECT_EQ(host::OpenDocuments().size(), 1u);

    // The list emptied: the next EnsureDesign closes that design and makes another.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTSIDialog::IdRemoveAll, BN_CLICKED));
    EXPECT_EQ(m_data.GetCount(), 0);
    dialog.EnsureDesign();
    // Still one document, so the old design was closed and not just replaced. Its address is not
    // compared with the new one, as an allocator may hand out the same address again.
    ASSERT_EQ(host::OpenDocuments().size(), 1u);
    EXPECT_EQ(host::OpenDocuments().front(), m_data.m_pDesign);
}

TEST_F(FileListTest, SelectionEnablesTheButtons) {
    CTSIDialog& dialog = Open();
    // IsWindowEnabled returns a BOOL; comparing it with FALSE gives the plain bool that the checks
    // need.
    auto enabled = [&](int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    EXPECT_FALSE(enabled(CTSIDialog::IdRemove));
    EXPECT_FALSE(enabled(CTSIDialog::IdRemoveAll));
    EXPECT_FALSE(enabled(CTSIDialog::IdSaveSettings));
    EXPECT_FALSE(enabled(CTSIDialog::IdEdit));
    // An added file is selected at once, which is why Remove is enabled below without a selection
    // being made.
    dialog.AddFile(Write("top.gbr", kGerberText));
    dialog.AddFile(Write("holes.drl", kDrillText));
    EXPECT_TRUE(enabled(CTSIDialog::IdRemove));
    EXPECT_TRUE(enabled(CTSIDialog::IdRemoveAll));
    EXPECT_TRUE(enabled(CTSIDialog::IdSaveSettings));

    // The index -1 stands for all lines. Changing a selection from code sends no notification, so
    // LBN_SELCHANGE is sent by hand for the buttons to be updated.
    dialog.List().SetSel(-1, FALSE);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTSIDialog::IdList, LBN_SELCHANGE));
    EXPECT_FALSE(enabled(CTSIDialog::IdRemove));
    EXPECT_FALSE(enabled(CTSIDialog::IdEdit));
    // Remove All depends on the list having lines, not on a selection.
    EXPECT_TRUE(enabled(CTSIDialog::IdRemoveAll));

    // Two lines selected: both go.
    dialog.List().SetSel(0, TRUE);
    dialog.List().SetSel(1, TRUE);
    // The command goes directly to the dialog, so no selection message is needed first; the
    // handler looks up the selected lines itself. Removing them has to shift no index wrongly:
    // both lines must be gone afterwards.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTSIDialog::IdRemove, BN_CLICKED));
    EXPECT_EQ(dialog.List().GetCount(), 0);
    EXPECT_EQ(m_data.GetCount(), 0);
    EXPECT_FALSE(enabled(CTSIDialog::IdRemoveAll));
}

TEST_F(FileListTest, DroppedFilesAreAddedInOneDrop) {
    const CString gerber = Write("top.gbr", kGerberText), drill = Write("holes.drl", kDrillText),
                  junk = Write("junk.bin", "\x7f\x01");
    // The script has to be in place before DoModal, which runs the whole exchange. The three drops
    // are made in this order and then OK is pressed; the edit dialogs they open have no script and
    // are answered with OK.
    host::Script::AnswerDialog(kTSIDialogTemplate,
                               {Press(IDOK, {{Kind::Drop, 0, gerber.str()}, {Kind::Drop, 0, drill.str()},
                                             {Kind::Drop, 0, junk.str()}})});
    CTSIDialog dialog(m_data);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The unknown file in the drop costs one error but does not keep the other two from being
    // added.
    ASSERT_EQ(m_data.GetCount(), 2);
    EXPECT_EQ(m_data.GetAt(0)->m_Path, gerber);
    EXPECT_EQ(m_data.GetAt(1)->m_Path, drill);
    EXPECT_EQ(ErrorsNumbered(MsgNoKnownKind), 1);
    ASSERT_NE(m_data.m_pDesign, nullptr);
    // The design the import fills stays open after OK.
    EXPECT_EQ(host::OpenDocuments().size(), 1u);
    // Whatever help contexts the dialogs pushed were popped again, including those of the edit
    // dialogs opened during the drop.
    EXPECT_TRUE(CHelpContext::Stack().empty());
}

TEST_F(FileListTest, ADragWithoutFilesIsRefusedAndLongNamesAreReadWhole) {
    CTSIDialog& dialog = Open();
    CDropTarget target(dialog);
    // A drag that carries no file names: the target shows that it takes nothing, and a drop made
    // all the same returns false.
    COleDataObject empty;
    EXPECT_EQ(target.OnDragOver(&dialog, &empty, 0, CPoint()), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&dialog, &empty, DROPEFFECT_COPY, CPoint()));
    // 607 characters in total, well past the 260 of MAX_PATH, so a buffer of that fixed size would
    // cut the name short. The names are just read, so the files need not exist.
    const std::string longName = "/" + std::string(600, 'a') + "/b.gbr";
    COleDataObject files({longName, "/c.drl"});
    EXPECT_EQ(target.OnDragOver(&dialog, &files, 0, CPoint()), DROPEFFECT_COPY);
    const std::vector<CString> names = CDropTarget::DroppedFiles(&files);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].str(), longName);
}

TEST_F(FileListTest, CancelClosesTheDesignTheDialogMade) {
    const CString gerber = Write("top.gbr", kGerberText);
    // The drop creates the design, since adding a file needs one; Cancel then has to undo that.
    host::Script::AnswerDialog(kTSIDialogTemplate, {Press(IDCANCEL, {{Kind::Drop, 0, gerber.str()}})});
    CTSIDialog dialog(m_data);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The pointer is cleared along with the closing of the document, so the data is not left
    // pointing at a design that is gone.
    EXPECT_EQ(m_data.m_pDesign, nullptr);
    EXPECT_TRUE(host::OpenDocuments().empty());
}

TEST_F(FileListTest, AutoSaveKeepsTheListOnOKAndOnCancelAndBringsItBack) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        // Removes what an earlier round saved, so the first showing starts with an empty list.
        std::filesystem::remove(CTSIDialog::AutoSavePath().str());
        const CString gerber = Write("top.gbr", kGerberText), drill = Write("holes.drl", kDrillText);
        // The check box is set before the drops, and the list is written when the dialog closes,
        // whichever of the two buttons closes it.
        host::Script::AnswerDialog(kTSIDialogTemplate, {Press(button, {{Kind::Check, CTSIDialog::IdAutoSave, "1"},
                                                                       {Kind::Drop, 0, gerber.str()},
                                                                       {Kind::Drop, 0, drill.str()}})});
        {
            // This data and dialog end with the block, so the list seen in the second showing can
            // have come from the file alone.
            CTSIData data;
            CTSIDialog dialog(data);
            dialog.DoModal();
        }
        ASSERT_TRUE(std::filesystem::exists(CTSIDialog::AutoSavePath().str()));
        // Find returns -1 when the text is absent, so this requires the folder and the file name
        // to appear in the path.
        EXPECT_NE(CTSIDialog::AutoSavePath().Find("/26/GerberImport.xml"), -1);
        // After OK the design of the first showing is still open; closing it lets the second
        // showing start without one.
        host::CloseAllDocuments();

        // The next showing loads it without being asked.
        host::Script::AnswerDialog(kTSIDialogTemplate, {Press(IDOK)});
        CTSIData data;
        CTSIDialog dialog(data);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_EQ(data.GetCount(), 2);
        EXPECT_EQ(data.GetAt(0)->m_Path, gerber);
        EXPECT_EQ(data.GetAt(1)->m_Path, drill);
        host::CloseAllDocuments();
    }
    // Without "AutoSave" nothing is loaded or saved.
    CAppRegistry(kGerberImportSection).SetValue("AutoSave", 0);
    std::filesystem::remove(CTSIDialog::AutoSavePath().str());
    CTSIDialog dialog(m_data);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_data.GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(CTSIDialog::AutoSavePath().str()));
}

// ---- edit dialogs -------------------------------------------------------------

class EditDialogTest : public FileListTest {
protected:
    // The edit dialogs offer the layers of the design in m_data, so that design has to exist
    // before a test body runs. The list dialog opened here stays open for the whole test.
    EditDialogTest() {
        Open().EnsureDesign();
        m_design = m_data.m_pDesign;
    }
    // The index of a layer in the Gerber dialog's layer lists (every layer that is no span).
    int LayerIndex(const char* name) {
        // Counts just the layers the combo shows: a span is skipped without raising the index. An
        // unknown name gives -1, which a script would take as no selection, so a misspelt layer
        // shows up as a missing one.
        int index = 0;
        POSITION pos;
        for (CLayer* layer = m_design->FirstLayer(pos); layer; layer = m_design->NextLayer(pos)) {
            if (layer->IsSpan()) continue;
            if (layer->GetName() == name) return index;
            ++index;
        }
        return -1;
    }
    CDesign* m_design = nullptr;
};

TEST_F(EditDialogTest, GerberOKStoresTheChosenValuesAndCancelNone) {
    CTSIGerberFile entry;
    entry.m_Path = Write("top.gbr", kGerberText);
    // The selections are indexes from 0: "3" and "5" come out as 3 and 5 digits, while "1" stands
    // for millimetres in the units and for trailing zeros omitted in the zero list.
    host::Script::AnswerDialog(
        kEditGerberTemplate,
        {Press(IDOK, {{Kind::Select, CTessellanEditGerber::IdDrawLayer, std::to_string(LayerIndex("Bottom"))},
                      {Kind::Check, CTessellanEditGerber::IdCopper, "1"},
                      {Kind::Select, CTessellanEditGerber::IdFlashLayer, std::to_string(LayerIndex("Bottom Pads"))},
                      {Kind::Select, CTessellanEditFormat::IdUnits, "1"},
                      {Kind::Select, CTessellanEditFormat::IdInteger, "3"},
                      {Kind::Select, CTessellanEditFormat::IdDecimal, "5"},
                      {Kind::Select, CTessellanEditFormat::IdZero, "1"},
                      {Kind::Text, CTessellanEditFormat::IdOffsetX, "1.5"},
                      {Kind::Text, CTessellanEditFormat::IdOffsetY, "-2"}})});
    // The depth is compared with its value before the dialog and not with zero, as the list dialog
    // is still open underneath.
    const size_t helpDepth = CHelpContext::Stack().size();
    CTessellanEditGerber dialog(m_data, entry);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(CHelpContext::Stack().size(), helpDepth);
    EXPECT_EQ(entry.m_pDrawLayer, m_design->FindLayer("Bottom"));
    EXPECT_EQ(entry.m_DrawLayerName, "Bottom");
    EXPECT_EQ(entry.m_ImportDrawAs, CTSIGerberFile::Copper);
    EXPECT_TRUE(entry.m_bImportDraw);
    EXPECT_EQ(entry.m_FlashLayerName, "Bottom Pads");
    EXPECT_TRUE(entry.m_bImportFlash);
    // The units chosen by the user are stored as the units of the file too, so both fields have to
    // change.
    EXPECT_EQ(entry.m_Format.m_Units, CNumberFormat::Millimetre);
    EXPECT_EQ(entry.m_Format.m_FileUnits, CNumberFormat::Millimetre);
    EXPECT_EQ(entry.m_Format.m_Integer, 3);
    EXPECT_EQ(entry.m_Format.m_Decimal, 5);
    EXPECT_EQ(entry.m_Format.m_ZeroSuppression, CNumberFormat::TrailingOmitted);
    // Offsets typed in the design's units (thou).
    EXPECT_EQ(entry.m_OffsetX, CDesign::DsuFromUserUnits(1.5, UnitsThou));
    // With 254000 units to the inch a thou is 254, so -2 comes to -508 and the 1.5 above to 381.
    EXPECT_EQ(entry.m_OffsetY, CDesign::DsuFromUserUnits(-2, UnitsThou));

    // A full copy to compare with, as the entry now holds the values of the first dialog and no
    // longer its defaults.
    const CTSIGerberFile before = entry;
    host::Script::AnswerDialog(kEditGerberTemplate, {Press(IDCANCEL, {{Kind::Check, CTessellanEditGerber::IdImportDraw, "0"},
                                                                      {Kind::Select, CTessellanEditFormat::IdDecimal, "1"}})});
    CTessellanEditGerber cancelled(m_data, entry);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(entry.m_bImportDraw, before.m_bImportDraw);
    EXPECT_EQ(entry.m_Format, before.m_Format);
}

TEST_F(EditDialogTest, GerberOpensWithTheGuessAndTheDefaultsPadLayer) {
    CTSIGerberFile silk;
    // The name is what the guess goes by here: "silk" and "top" lead to the layer "Top Silk". No
    // script is given, so OK stores what the dialog opened with.
    silk.m_Path = Write("board-silk-top.gbr", kGerberText);
    CTessellanEditGerber dialog(m_data, silk);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(silk.m_pDrawLayer, nullptr);
    EXPECT_EQ(silk.m_DrawLayerName, "Top Silk");
    // Tracks need an electrical layer: a documentation layer takes copper.
    EXPECT_EQ(silk.m_ImportDrawAs, CTSIGerberFile::Copper);
    // The flash layer is not guessed from the name but taken from the design's defaults.
    EXPECT_EQ(silk.m_pFlashLayer, m_design->GetDefaults()->GetPadLayer());
    EXPECT_EQ(silk.m_FlashLayerName, "Top Pads");
}

TEST_F(EditDialogTest, TracksOnlyOnAnElectricalLayerAndOutlineNeedsNoLayer) {
    CTSIGerberFile entry;
    entry.m_Path = Write("top.gbr", kGerberText);
    // The order of the values matters: choosing the mask layer disables the tracks button, and the
    // click on it comes after that.
    host::Script::AnswerDialog(
        kEditGerberTemplate,
        {Press(IDOK, {{Kind::Select, CTessellanEditGerber::IdDrawLayer, std::to_string(LayerIndex("Top Mask"))},
                      // Disabled now: the click is ignored.
                      {Kind::Check, CTessellanEditGerber::IdTracks, "1"}})});
    CTessellanEditGerber dialog(m_data, entry);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(entry.m_ImportDrawAs, CTSIGerberFile::Copper);
    EXPECT_EQ(entry.m_DrawLayerName, "Top Mask");

    // The same entry is edited again, now with the outline chosen first. That disables the layer
    // list, so the selection after it cannot matter.
    host::Script::AnswerDialog(kEditGerberTemplate,
                               {Press(IDOK, {{Kind::Check, CTessellanEditGerber::IdBoardOutline, "1"},
                                             {Kind::Select, CTessellanEditGerber::IdDrawLayer, "0"}})});
    CTessellanEditGerber outline(m_data, entry);
    ASSERT_EQ(outline.DoModal(), IDOK);
    EXPECT_EQ(entry.m_ImportDrawAs, CTSIGerberFile::BoardOutline);
    EXPECT_TRUE(entry.m_bImportDraw);
    // The controls can still be read after DoModal has returned, which other tests here use as
    // well.
    EXPECT_FALSE(outline.GetDlgItem(CTessellanEditGerber::IdDrawLayer)->IsWindowEnabled());
}

TEST_F(EditDialogTest, AMissingLayerKeepsTheDialogOpen) {
    // A design without layers to choose: the dialog says so and stays open until cancelled.
    CTSIGerberFile entry;
    entry.m_Path = Write("top.gbr", kGerberText);
    // Data of its own, so that the design with layers made by the fixture does not come into play.
    CTSIData bare;
    CPcbDesign design;
    bare.m_pDesign = &design;
    // The first step leaves the flash layer unselected and presses OK, which is refused. The
    // second step is needed to end a dialog that is still open.
    host::Script::AnswerDialog(kEditGerberTemplate,
                               {Press(IDOK, {{Kind::Select, CTessellanEditGerber::IdFlashLayer, "-1"}}), Press(IDCANCEL)});
    const size_t helpDepth = CHelpContext::Stack().size();
    CTessellanEditGerber dialog(bare, entry);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NE(ErrorTexts().find("??? flash layer"), std::string::npos);
    EXPECT_EQ(CHelpContext::Stack().size(), helpDepth);

    host::Journal::Clear();
    // Flashes are switched off so that the missing flash layer is not what stops OK this time; the
    // draw layer is then the one reported.
    host::Script::AnswerDialog(kEditGerberTemplate,
                               {Press(IDOK, {{Kind::Check, CTessellanEditGerber::IdImportFlash, "0"},
                                             {Kind::Select, CTessellanEditGerber::IdDrawLayer, "-1"}}),
                                Press(IDCANCEL)});
    CTessellanEditGerber noDraw(bare, entry);
    EXPECT_EQ(noDraw.DoModal(), IDCANCEL);
    EXPECT_NE(ErrorTexts().find("??? draw layer"), std::string::npos);
    // Without any layer the guess made the last resort, a top layer.
    EXPECT_NE(design.FindLayer("Top"), nullptr);

    host::Journal::Clear();
    CTSINCDrillFile drill;
    drill.m_Path = Write("holes.drl", kDrillText);
    // This design has no through-hole span to offer, so the drill dialog finds no layer even
    // though the script changes nothing.
    host::Script::AnswerDialog(kEditDrillTemplate, {Press(IDOK), Press(IDCANCEL)});
    CTessellanEditDrill drillDialog(bare, drill);
    EXPECT_EQ(drillDialog.DoModal(), IDCANCEL);
    EXPECT_NE(ErrorTexts().find("??? draw layer"), std::string::npos);
    // The refused OK has stored nothing in the entry.
    EXPECT_EQ(drill.m_pLayer, nullptr);
}

TEST_F(EditDialogTest, WithADrillFileInTheListTheFlashLayerIsHiddenAndKept) {
    // The entry only has to be in the data; no drill file is written or read.
    NewOther(m_data, "holes.drl", CTSIDataFile::NCDrill);
    CTSIGerberFile entry;
    entry.m_Path = Write("top.gbr", kGerberText);
    // Set against what the hidden box shows, so that the check at the end can tell a kept value
    // from one copied out of the dialog.
    entry.m_bImportFlash = false;
    CTessellanEditGerber dialog(m_data, entry);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.GetDlgItem(CTessellanEditGerber::IdFlashLayer)->IsWindowVisible());
    // The hidden box is checked although the entry says no. OK must therefore not store the state
    // of a control the user could not see.
    EXPECT_EQ(dialog.IsDlgButtonChecked(CTessellanEditGerber::IdImportFlash), BST_CHECKED);
    EXPECT_FALSE(entry.m_bImportFlash);
}

TEST_F(EditDialogTest, DrillTakesTheThroughHoleSpanAndConvertsOffsetUnits) {
    CTSINCDrillFile entry;
    entry.m_Path = Write("holes.drl", kDrillText);
    entry.m_OffsetX = 254000;  // one inch
    // Millimetres are the host's unit 0: 25.4 shown; 10 typed.
    host::Script::AnswerDialog(kEditDrillTemplate,
                               {Press(IDOK, {{Kind::Select, CTessellanEditFormat::IdOffsetUnits, "0"},
                                             {Kind::Text, CTessellanEditFormat::IdOffsetY, "10"}})});
    CTessellanEditDrill dialog(m_data, entry);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CString shown;
    dialog.GetDlgItemText(CTessellanEditFormat::IdOffsetX, shown);
    EXPECT_EQ(shown, "25.400");
    EXPECT_EQ(entry.m_pLayer, m_design->GetThroughHoleSpan());
    EXPECT_EQ(entry.m_LayerName, "Through Hole");
    // One inch shown as 25.400 and read back in millimetres gives the same 254000, so changing the
    // units alone does not move the drill file.
    EXPECT_EQ(entry.m_OffsetX, 254000);
    // A millimetre is 10000 units, a tenth of a micrometre each, so the 10 typed becomes 100000.
    EXPECT_EQ(entry.m_OffsetY, 100000);

    // A comma is not taken as a decimal point: OK is refused, the dialog stays open for the
    // Cancel, and the stored offset does not change.
    host::Script::AnswerDialog(kEditDrillTemplate, {Press(IDOK, {{Kind::Text, CTessellanEditFormat::IdOffsetX, "1,5"}}),
                                                    Press(IDCANCEL)});
    CTessellanEditDrill refused(m_data, entry);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    EXPECT_EQ(entry.m_OffsetX, 254000);
}

TEST_F(EditDialogTest, BOMColumnsSwapAndUncheckedOnesAreStoredNegative) {
    CTSIBOMFile entry;
    entry.m_Path = Write("parts.csv", kBOMText);
    // The sample lines are set by hand, since the dialog shows them from the entry.
    entry.m_FirstLine = "Part,Qty,Names";
    entry.m_SecondLine = "RES,2,R1";
    host::Script::AnswerDialog(kEditBOMTemplate,
                               {Press(IDOK, {{Kind::Text, CTessellanEditBOM::IdSeparator, ";"},
                                             {Kind::Check, CTessellanEditBOM::IdHeader, "0"},
                                             // part takes column 2: quantity gets the part's 1
                                             {Kind::Select, 1074, "1"},
                                             // names unchecked
                                             {Kind::Check, 1076, "0"},
                                             // text checked, then its combo chosen 7
                                             {Kind::Check, 1081, "1"},
                                             {Kind::Select, 1080, "6"},
                                             // second text: checked (the check box the list forgets too)
                                             {Kind::Check, 1084, "1"}})});
    CTessellanEditBOM dialog(m_data, entry);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CString lines;
    dialog.GetDlgItemText(CTessellanEditBOM::IdLines, lines);
    // The two lines are joined with a carriage return and a line feed, as a multi-line edit
    // control expects.
    EXPECT_EQ(lines, "Part,Qty,Names\r\nRES,2,R1");
    EXPECT_EQ(entry.m_Separator, ";");
    EXPECT_FALSE(entry.m_bHasHeader);
    // Columns count from 1 but the combo from 0, so index 1 is column 2. Quantity had that column
    // and takes over the 1 that part gave up, which keeps two fields from sharing a column.
    EXPECT_EQ(entry.m_PartColumn, 2);
    EXPECT_EQ(entry.m_QuantityColumn, 1);
    // Unchecking keeps the column number and turns its sign, so 3 becomes -3 and checking the box
    // again can bring it back.
    EXPECT_EQ(entry.m_NamesColumn, -3);
    EXPECT_EQ(entry.m_TextColumn, 7);
    EXPECT_EQ(entry.m_SecondTextColumn, 5);
    // This box was not touched: the field stays unused and still remembers column 6.
    EXPECT_EQ(entry.m_NumberColumn, -6);
}

TEST_F(EditDialogTest, BOMSeparatorMustBeOneCharacter) {
    CTSIBOMFile entry;
    entry.m_Path = Write("parts.csv", kBOMText);
    for (const char* separator : {"", ";;"}) {
        // Without this the second round would also count the error of the first.
        host::Journal::Clear();
        host::Script::AnswerDialog(kEditBOMTemplate,
                                   {Press(IDOK, {{Kind::Text, CTessellanEditBOM::IdSeparator, separator}}), Press(IDCANCEL)});
        CTessellanEditBOM dialog(m_data, entry);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(ErrorsNumbered(MsgSeparatorLength), 1);
        // The entry keeps the separator it was constructed with, since the refused OK stored
        // nothing.
        EXPECT_EQ(entry.m_Separator, " ");
    }
}

TEST_F(EditDialogTest, EditingALinePutsItAtItsNewPlace) {
    // The list dialog that the fixture's constructor opened, with its design already made.
    CTSIDialog& dialog = *m_dialog;
    CTSIDataFile* top = dialog.AddFile(Write("a.gbr", kGerberText));
    CTSIDataFile* second = dialog.AddFile(Write("b.gbr", kGerberText));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(static_cast<CTSIGerberFile*>(top)->m_DrawLayerName, "Top");
    // Nothing in the two names points to a layer, so the second file is expected on the next layer
    // down. The rest of the test builds on these two places.
    ASSERT_EQ(static_cast<CTSIGerberFile*>(second)->m_DrawLayerName, "Inner 1");
    ASSERT_EQ(dialog.List().GetItemDataPtr(0), top);
    // The first file goes to the bottom layer: its line moves behind the inner one.
    host::Script::AnswerDialog(kEditGerberTemplate,
                               {Press(IDOK, {{Kind::Select, CTessellanEditGerber::IdDrawLayer, std::to_string(LayerIndex("Bottom"))}})});
    dialog.List().SetSel(-1, FALSE);
    dialog.List().SetSel(0, TRUE);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTSIDialog::IdEdit, BN_CLICKED));
    EXPECT_EQ(dialog.List().GetItemDataPtr(0), second);
    EXPECT_EQ(dialog.List().GetItemDataPtr(1), top);
    // The text of the line has to be made anew as well, not just moved, because it names the
    // layer.
    EXPECT_NE(Line(1).find("\tBottom\t"), std::string::npos);
    // The data is reordered along with the list, as the import follows the order of the data.
    EXPECT_EQ(m_data.GetAt(1), top);
}

}  // namespace
}  // namespace tessellan

namespace tessellan {
namespace {

using namespace testing;
using Kind = host::ControlValue::Kind;

TEST_F(FileListTest, SettingsFilesAreChosenInFileDialogsAndTheLoadedPathKept) {
    const CString gerber = Write("top.gbr", kGerberText), drill = Write("holes.drl", kDrillText);
    const std::string list = m_temp.File("list.xml").str();
    // Two files dropped, then saved through the save dialog.
    host::Script::AnswerDialog(kTSIDialogTemplate, {{{{Kind::Drop, 0, gerber.str()}, {Kind::Drop, 0, drill.str()}},
                                                     CTSIDialog::IdSaveSettings},
                                                    {{}, IDCANCEL}});
    host::Script::AnswerDialog(CFileDialog::kFileDialogTemplate, {{{{Kind::Text, CFileDialog::kFileNameControl, list}}, IDOK}});
    {
        // The block ends the first data and dialog, so what is loaded later can have come from the
        // saved file alone.
        CTSIData data;
        CTSIDialog dialog(data);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    ASSERT_TRUE(std::filesystem::exists(list));
    // Cancel closed the design that the drops had made, although the list itself had been saved.
    EXPECT_TRUE(host::OpenDocuments().empty());

    // Loaded through the open dialog; the path is kept for the next time.
    host::Script::AnswerDialog(kTSIDialogTemplate, {{{}, CTSIDialog::IdLoadSettings}, {{}, IDOK}});
    host::Script::AnswerDialog(CFileDialog::kFileDialogTemplate, {{{{Kind::Text, CFileDialog::kFileNameControl, list}}, IDOK}});
    CTSIDialog dialog(m_data);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(m_data.GetCount(), 2);
    EXPECT_EQ(m_data.GetAt(0)->m_Path, gerber);
    EXPECT_EQ(m_data.GetAt(1)->m_Path, drill);
    CString kept;
    // The path is stored in the settings and not just in the dialog object, which the next check
    // confirms.
    EXPECT_TRUE(CAppRegistry(kGerberImportSection).GetValue("SettingsPath", kept));
    EXPECT_EQ(kept.str(), list);
    // A newly constructed dialog already has the path, before it is shown.
    EXPECT_EQ(CTSIDialog(m_data).m_SettingsPath.str(), list);
}

TEST_F(FileListTest, FolderSetupOffersTheTechnologiesAgainKeepingTheChoice) {
    CTSIDialog& dialog = Open();
    // Just the technology that the fixture put there, "four.tech".
    ASSERT_EQ(dialog.TechnologyCombo().GetCount(), 1);
    // The second technology is on disk before the setup is opened, so the checks below depend on
    // the button pressed there and not on the file.
    std::ofstream(m_temp.Path() / "technology" / "another.tech") << "layer 0 2 Top\n";
    host::Script::AnswerDialog(kFolderSetupTemplate, {{{}, IDCANCEL}});
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTSIDialog::IdFolderSetup, BN_CLICKED));
    // Cancelled, so the list of technologies was not read again and the new file is not offered
    // yet.
    EXPECT_EQ(dialog.TechnologyCombo().GetCount(), 1);
    // No script is left for this showing, so it is answered with OK and the technologies are
    // listed afresh.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTSIDialog::IdFolderSetup, BN_CLICKED));
    ASSERT_EQ(dialog.TechnologyCombo().GetCount(), 2);
    CString chosen;
    // The choice is compared by name, because the new entry comes before it and moves its index
    // from 0 to 1.
    dialog.TechnologyCombo().GetLBText(dialog.TechnologyCombo().GetCurSel(), chosen);
    EXPECT_EQ(chosen, "four.tech");
    // OK makes the choice the last technology of PCB designs.
    dialog.TechnologyCombo().SetCurSel(0);
    // Index 0 is now "another.tech", and OK is what records it as the last one used.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(GetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign)), "another.tech");
}

}  // namespace
}  // namespace tessellan
