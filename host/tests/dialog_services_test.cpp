// The list box, files dropped on a dialog, choosing several files, new
// documents with a technology, and window positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "afx/file_dialog.h"
#include "afx/list_box.h"
#include "afx/ole_drop.h"
#include "conduix/new_document.h"
#include "design/design.h"
#include "design/templates.h"
#include "panelkit/technology_files.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"
#include "utility/data_folder.h"
#include "utility/window_position.h"

namespace {

// Both numbers appear again as plain text in the scripted answers ("dialog 9100", "select 1049"),
// so a change here must be made there too.
constexpr UINT kTemplate = 9100;
constexpr int kList = 1049;

// A dialog with a three-line list that is also a drop target. It records what was dropped on it so
// that a test can read the names after the dialog has closed.
class DropDialog : public CDialog {
public:
    // The target gets a reference to a dialog that is still being built. That works because
    // Target's constructor just binds it; drops is declared after m_target and does not exist yet
    // at this point.
    DropDialog() : CDialog(kTemplate), m_target(*this) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The list has to be tied to its control before lines are added. Registering the target
        // comes last, so a drop finds the dialog filled.
        m_list.AttachTo(this, kList);
        for (const char* line : {"a", "b", "c"}) m_list.AddString(line);
        m_target.Register(this);
        return TRUE;
    }
    // A click in the list arrives as a notification, and the list object learns of it through
    // TakeUserSelection. Other commands must go on to the base class, or a pressed OK would not
    // end DoModal.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_SELCHANGE) {
            m_list.TakeUserSelection();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // Accepts file drops and nothing else, and appends the names to its owner's drops. It holds a
    // plain reference, so it must not outlive the dialog; being a member of it ensures that.
    struct Target : COleDropTarget {
        explicit Target(DropDialog& dialog) : owner(dialog) {}
        DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override {
            return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        }
        BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
            HDROP drop = data->GetGlobalData(CF_HDROP);
            std::vector<std::string> names;
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            for (UINT k = 0; k < DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0); ++k) {
                // Deliberately short: seven characters and the terminating null fit. The returned
                // length is expected to be that of the whole name, so "/tmp/first file.gbr" is
                // recorded as "/tmp/fi/19".
                char buffer[8];
                const UINT length = DragQueryFileA(drop, k, buffer, sizeof buffer);
                names.push_back(std::string(buffer) + "/" + std::to_string(length));
            }
            // One entry for a whole drop, which lets a test tell two files dropped together from
            // two separate drops.
            owner.drops.push_back(names);
            return TRUE;
        }
        DropDialog& owner;
    };

    CListBox m_list;
    Target m_target;
    std::vector<std::vector<std::string>> drops;
};

using DialogServicesTest = host::testing::HostTest;

TEST_F(DialogServicesTest, ListBoxKeepsSeveralSelectedLinesAsLinesComeAndGo) {
    DropDialog dialog;
    dialog.Create(kTemplate);
    CListBox& list = dialog.m_list;
    ASSERT_EQ(list.GetCount(), 3);
    list.SetSel(0);
    list.SetSel(2);
    EXPECT_EQ(list.GetSelCount(), 2);
    // The new line goes between the selected ones, so "c" moves from index 2 to 3 and must take
    // its selection with it, while "a" stays at 0.
    list.InsertString(1, "new");
    int items[4] = {};
    ASSERT_EQ(list.GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 3);
    // The result is the number of lines left. With "a" gone, "c" is at 2 and still selected, and
    // index 0 is now "new", which never was.
    EXPECT_EQ(list.DeleteString(0), 3);
    EXPECT_EQ(list.GetSel(2), 1);
    EXPECT_EQ(list.GetSel(0), 0);
    // Index 7 is past the end: deleting and asking for the selection give LB_ERR, and the item
    // data below gives a null pointer, with the list unchanged.
    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    EXPECT_EQ(list.GetSel(7), LB_ERR);
    int value = 5;
    list.SetItemDataPtr(1, &value);
    EXPECT_EQ(list.GetItemDataPtr(1), &value);
    EXPECT_EQ(list.GetItemDataPtr(9), nullptr);
    // Index -1 stands for the whole list, so the three remaining lines become selected.
    list.SetSel(-1, TRUE);
    EXPECT_EQ(list.GetSelCount(), 3);
    list.ResetContent();
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST_F(DialogServicesTest, ScriptedClickSelectsOneLineAndDropsArriveTogether) {
    std::string error;
    ASSERT_TRUE(host::Script::LoadAnswers("dialog 9100\n"
                                          "  select 1049 1\n"
                                          "  drop /tmp/first file.gbr\n"
                                          "  drop /tmp/second.drl\n"
                                          "  check 1050 1\n"
                                          "  drop /tmp/third.csv\n"
                                          "  press 1\n",
                                          &error))
        << error;
    DropDialog dialog;
    dialog.m_list.SetSel(0);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_list.GetSelCount(), 1);
    EXPECT_EQ(dialog.m_list.GetSel(1), 1);
    // Two drops: the names before the check box and the one after; each name read into a short buffer.
    ASSERT_EQ(dialog.drops.size(), 2u);
    EXPECT_EQ(dialog.drops[0], (std::vector<std::string>{"/tmp/fi/19", "/tmp/se/15"}));
    EXPECT_EQ(dialog.drops[1], (std::vector<std::string>{"/tmp/th/14"}));

    // A drop line needs a dialog line before it and a path after it; each of these two texts
    // breaks one of those rules.
    EXPECT_FALSE(host::Script::LoadAnswers("drop /tmp/x\n", &error));
    EXPECT_FALSE(host::Script::LoadAnswers("dialog 1\n drop\n", &error));
}

TEST_F(DialogServicesTest, ADropOnAWindowWithoutTargetIsIgnored) {
    CDialog plain(kTemplate);
    EXPECT_FALSE(host::DropFiles(&plain, {"/tmp/a"}));
    DropDialog dialog;
    dialog.Create(kTemplate);
    EXPECT_TRUE(host::DropFiles(&dialog, {"/tmp/a"}));
    // After Revoke the dialog counts as a window without a target again, so the second drop is
    // refused and the number of recorded drops stays at one.
    dialog.m_target.Revoke();
    EXPECT_FALSE(host::DropFiles(&dialog, {"/tmp/a"}));
    EXPECT_EQ(dialog.drops.size(), 1u);
}

TEST_F(DialogServicesTest, AnOpenDialogGivesSeveralFiles) {
    for (const char* name : {"a b.gbr", "c.drl"}) std::ofstream((m_temp.Path() / name).string()) << "x";
    // The first name contains a space, so the quotes in the answer are what keeps it one name.
    const std::string a = (m_temp.Path() / "a b.gbr").string(), c = (m_temp.Path() / "c.drl").string();
    host::Script::AnswerDialog(CFileDialog::kFileDialogTemplate,
                               {{{{host::ControlValue::Kind::Text, CFileDialog::kFileNameControl, "\"" + a + "\" \"" + c + "\""}}, IDOK}});
    CFileDialog several(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    ASSERT_EQ(several.DoModal(), IDOK);
    std::vector<std::string> chosen;
    // GetNextPathName moves pos on and sets it to null after the last name, which ends the loop.
    for (POSITION pos = several.GetStartPosition(); pos;) chosen.push_back(several.GetNextPathName(pos).str());
    EXPECT_EQ(chosen, (std::vector<std::string>{a, c}));
    // With several files chosen, the single-name getter gives the first.
    EXPECT_EQ(several.GetPathName(), a);

    // One name that does not exist refuses the whole choice.
    host::Script::AnswerDialog(CFileDialog::kFileDialogTemplate,
                               {{{{host::ControlValue::Kind::Text, CFileDialog::kFileNameControl, "\"" + a + "\" \"/no/such\""}}, IDOK}});
    CFileDialog refused(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    // The answer has one step and its OK was refused, so nothing is left to close the dialog with
    // and it ends as cancelled. There is then no list of names to walk, not even the name that
    // exists.
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    EXPECT_EQ(refused.GetStartPosition(), nullptr);

    // Without the flag the quotes are part of the one name.
    host::Script::AnswerDialog(CFileDialog::kFileDialogTemplate,
                               {{{{host::ControlValue::Kind::Text, CFileDialog::kFileNameControl, "\"x\" \"y\""}}, IDOK}});
    CFileDialog single(FALSE);
    ASSERT_EQ(single.DoModal(), IDOK);
    EXPECT_EQ(single.GetPathName(), "\"x\" \"y\"");
}

// Points the technology and data folders at the test's temporary folder, so nothing is read from
// or written to a user's own folders through those two variables.
class NewDocumentTest : public host::testing::HostTest {
protected:
    NewDocumentTest() {
        setenv("HOST_TECHNOLOGY_DIR", m_temp.Path().c_str(), 1);
        setenv("HOST_DATA_DIR", (m_temp.Path() / "data").c_str(), 1);
    }
    // Open documents and environment variables belong to the process, not to the fixture, so they
    // would reach later tests if they were not cleared here.
    ~NewDocumentTest() override {
        host::CloseAllDocuments();
        unsetenv("HOST_TECHNOLOGY_DIR");
        unsetenv("HOST_DATA_DIR");
    }
    void WriteTechnology(const char* name, const std::string& text) { std::ofstream((m_temp.Path() / name).string()) << text; }
};

TEST_F(NewDocumentTest, ADesignTakesItsTechnologyAndStaysOpenUntilClosed) {
    // Bottom is written before Top, so the check on the layer order cannot pass by keeping the
    // order of the file. The comment line and the blank line must be skipped.
    WriteTechnology("two.tech", "# two layers\nlayer 1 2 Bottom\nlayer 0 2 Top\n\nlayer 0 4 Silk\n");
    WriteTechnology("notes.txt", "not a technology");
    CComboBox combo;
    // The folder also holds notes.txt, so a count of one shows that the box leaves out files
    // without the .tech ending.
    FillTechFileComboBox(&combo, RUNTIME_CLASS(CPcbDesign));
    ASSERT_EQ(combo.GetCount(), 1);
    CString offered;
    combo.GetLBText(0, offered);
    EXPECT_EQ(offered, "two.tech");

    CDocument* document = CreateNewDocument(host::PcbDesignTemplate(), "two.tech", "board");
    // The cast gives null both for a null document and for one that is not a CDesign, so one check
    // covers both.
    auto* design = dynamic_cast<CDesign*>(document);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(host::OpenDocuments().size(), 1u);
    EXPECT_EQ(host::OpenDocuments().front(), document);
    // Electrical layers in the default order: top first.
    EXPECT_LT(design->GetLayerOrder(design->FindLayer("Top")), design->GetLayerOrder(design->FindLayer("Bottom")));
    EXPECT_EQ(design->FindLayer("Silk")->GetUsage(), UsageDocumentation);
    ASSERT_NE(design->GetThroughHoleSpan(), nullptr);
    EXPECT_EQ(design->GetDefaults()->GetTrackLayer(), design->FindLayer("Top"));
    EXPECT_EQ(design->GetDefaults()->GetPadLayer(), design->FindLayer(3, SideTop, UsageCopper, nullptr));
    CloseDocument(document);
    EXPECT_TRUE(host::OpenDocuments().empty());
    // A document not in the list is left alone.
    CPcbDesign own;
    // own lives on the stack, so this call must not delete it.
    CloseDocument(&own);
}

TEST_F(NewDocumentTest, ATechnologyThatCannotBeReadIsReported) {
    WriteTechnology("bad.tech", "layer 0 2 Top\nlayer 9 2 Nowhere\n");
    const std::pair<const char*, const char*> cases[] = {{"bad.tech", "line 2"}, {"missing.tech", "cannot read"}};
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file);
        // The journal carries over between rounds; without this the check for exactly one entry
        // would fail on the second file.
        host::Journal::Clear();
        auto* design = dynamic_cast<CDesign*>(CreateNewDocument(host::PcbDesignTemplate(), file, ""));
        // A technology that cannot be read does not stop the document from being made. The caller
        // still gets a design, and the journal says what went wrong. A null template, tried after
        // the loop, gives no document.
        ASSERT_NE(design, nullptr);
        ASSERT_EQ(host::Journal::Entries().size(), 1u);
        EXPECT_NE(host::Journal::Entries()[0].text.find(why), std::string::npos);
    }
    EXPECT_EQ(CreateNewDocument(nullptr, "", ""), nullptr);
}

TEST_F(NewDocumentTest, LastTechnologyDataFoldersAndWindowPositions) {
    EXPECT_EQ(GetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign)), "");
    SetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign), "two.tech");
    EXPECT_EQ(GetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign)), "two.tech");
    // The last technology is kept per document class, so setting it for CPcbDesign leaves
    // CScmDesign's empty.
    EXPECT_EQ(GetLastTechnologyFile(RUNTIME_CLASS(CScmDesign)), "");

    CString folder;
    // The number becomes a folder name under the data folder, and the path ends with a slash so
    // that a file name can be appended. The fixture sets just the path of the data folder, so the
    // call itself has to create the directories.
    ASSERT_TRUE(GetDataFolder(26, folder));
    EXPECT_EQ(folder.str(), (m_temp.Path() / "data" / "26").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.str()));

    CDialog first(kTemplate);
    // Nothing is saved under "Tests" yet, so the call reports false.
    EXPECT_FALSE(RestoreWindowPositionAndSize(&first, "Tests"));
    host::SetWindowRect(&first, CRect(10, 20, 300, 400));
    SaveWindowPosition(&first, "Tests");
    // A second window gets the first one's rectangle, because positions are kept under the name
    // given and not under the window.
    CDialog second(kTemplate);
    ASSERT_TRUE(RestoreWindowPositionAndSize(&second, "Tests"));
    EXPECT_EQ(host::WindowRect(&second), CRect(10, 20, 300, 400));
    CRect kept;
    ASSERT_TRUE(GetWindowPosition("Tests", kept));
    EXPECT_EQ(kept, CRect(10, 20, 300, 400));
}

}  // namespace
