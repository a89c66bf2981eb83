// The file list's settings file: what is saved comes back, every kind
// included; hostile files end with a clear message and nothing lost silently.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "file_list_fixture.h"
#include "utility/app_error.h"
#include "utility/documents.h"
#include "utility/xml_settings.h"

namespace tessellan {
namespace {

using namespace testing;

// Checks that the import list survives a trip through its XML settings file, and that bad files or
// entries end in a numbered message. The fixture makes a design and opens the dialog on it. A test
// then either fills the list and saves it, or writes XML text and loads it into that dialog.
// Results are read from the data, the list box and the journal of messages. The journal gathers
// messages across loads, so the loops that count them clear it before each case.
class SettingsFileTest : public FileListTest {
protected:
    // The design is made here, not by the dialog: dialogs come and go without closing it.
    SettingsFileTest() {
        // The design goes into the data before Open(), so the dialog starts with one. The
        // round-trip test expects the name "four.tech" under Technology in the saved file, so the
        // two must change together.
        m_data.m_pDesign = static_cast<CDesign*>(CreateNewDocument(FindDocTemplate("PCB Design"), "four.tech", ""));
        Open();
    }

    // A list of every kind with values away from the defaults.
    void FillList() {
        CDesign* design = m_data.m_pDesign;
        auto gerber = std::make_unique<CTSIGerberFile>();
        // The space, the ampersand and the angle brackets are there because XML needs the last two
        // escaped; a path written raw would break the file or come back changed.
        gerber->m_Path = "/boards/two words/bottom & <mask>.gbr";
        // The layer pointer and the layer name are set as a pair. ExpectSameEntries compares the
        // names, and also checks that the loaded pointer leads to a layer of that name.
        gerber->m_pDrawLayer = design->FindLayer("Bottom Mask");
        gerber->m_DrawLayerName = "Bottom Mask";
        gerber->m_pFlashLayer = design->FindLayer("Bottom Pads");
        gerber->m_FlashLayerName = "Bottom Pads";
        gerber->m_ImportDrawAs = CTSIGerberFile::Copper;
        gerber->m_bImportFlash = false;
        gerber->m_Format.SetUnits(CNumberFormat::Millimetre);
        gerber->m_Format.m_Integer = 3;
        gerber->m_Format.m_Decimal = 5;
        gerber->m_Format.m_ZeroSuppression = CNumberFormat::AllDigits;
        gerber->m_OffsetX = -2540;
        // This is the largest 32-bit signed value, next to a negative X offset, so a number cut
        // short, rounded or read without its sign on the way through the file shows up.
        gerber->m_OffsetY = 2147483647;
        auto outline = std::make_unique<CTSIGerberFile>();
        outline->m_Path = "/boards/outline.gbr";
        outline->m_ImportDrawAs = CTSIGerberFile::BoardOutline;
        outline->m_bImportDraw = true;
        auto drill = std::make_unique<CTSINCDrillFile>();
        drill->m_Path = "/boards/holes.drl";
        drill->m_pLayer = design->GetThroughHoleSpan();
        // The name is taken from the span itself, not typed in, so it is sure to match; the design
        // must have a through-hole span, as the pointer is followed here without a check.
        drill->m_LayerName = drill->m_pLayer->GetName();
        drill->m_Format.m_ZeroSuppression = CNumberFormat::TrailingOmitted;
        drill->m_OffsetX = 100;
        auto bom = std::make_unique<CTSIBOMFile>();
        bom->m_Path = "/boards/parts.txt";
        // A tab is a hard case for an XML attribute: a parser turns a raw one into a space, so it
        // only comes back if it is written as a character reference.
        bom->m_Separator = "\t";
        bom->m_bHasHeader = false;
        bom->m_PartColumn = 2;
        bom->m_QuantityColumn = 1;
        bom->m_NamesColumn = -3;
        bom->m_TextColumn = 9;
        // Tabs, double quotes, angle brackets and an ampersand in one value: the characters that
        // end an attribute, open a tag or get normalized if they are not escaped.
        bom->m_FirstLine = "RES\t\"2\"\t<R1 & R2>";
        bom->m_SecondLine = "";
        // Insert takes over the entries, so the local pointers are empty afterwards. The
        // round-trip test relies on this order: the drill file is saved as File3 and the BOM as
        // File4.
        m_data.Insert(-1, std::move(gerber));
        m_data.Insert(-1, std::move(outline));
        m_data.Insert(-1, std::move(drill));
        m_data.Insert(-1, std::move(bom));
        // The dialog shows what the data holds when it opens.
        Open();
    }

    // A settings file of the given Files part (inside <Files ...>).
    CString WriteSettings(const std::string& files, const std::string& root = "Contents=\"Gerber Import Settings\" Format=\"1\"") {
        // The text is pasted in without escaping, so callers pass finished XML. Every call uses
        // the same file name, so a test loads one file before it writes the next.
        return Write("set.xml", "<?xml version=\"1.0\"?>\n<Settings " + root + ">\n" + files + "\n</Settings>\n");
    }
};

// The function returns void because the ASSERT macros leave it with a plain return. Such a failure
// ends only this comparison, and the calling test goes on. The equal counts are asserted first, so
// that GetAt(i) is in range for both lists.
void ExpectSameEntries(const CTSIData& saved, const CTSIData& loaded) {
    ASSERT_EQ(saved.GetCount(), loaded.GetCount());
    for (int i = 0; i < saved.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const CTSIDataFile* a = saved.GetAt(i);
        const CTSIDataFile* b = loaded.GetAt(i);
        EXPECT_EQ(a->m_Path, b->m_Path);
        // The kinds must match before the fields are looked at, as the branch below is picked from
        // the saved entry alone and casts the loaded one to the same type.
        ASSERT_EQ(a->m_Kind, b->m_Kind);
        if (auto* ga = dynamic_cast<const CTSIGerberFile*>(a)) {
            auto* gb = dynamic_cast<const CTSIGerberFile*>(b);
            ASSERT_NE(gb, nullptr);
            EXPECT_EQ(ga->m_Format, gb->m_Format);
            EXPECT_EQ(ga->m_OffsetX, gb->m_OffsetX);
            EXPECT_EQ(ga->m_OffsetY, gb->m_OffsetY);
            EXPECT_EQ(ga->m_DrawLayerName, gb->m_DrawLayerName);
            EXPECT_EQ(ga->m_FlashLayerName, gb->m_FlashLayerName);
            // Only the presence of a layer is compared, not its address, because the two lists
            // belong to different designs. The outline entry has no layer on either side, so its
            // name check is skipped.
            EXPECT_EQ(ga->m_pDrawLayer != nullptr, gb->m_pDrawLayer != nullptr);
            if (gb->m_pDrawLayer) {
                EXPECT_EQ(gb->m_pDrawLayer->GetName(), ga->m_DrawLayerName);
            }
            EXPECT_EQ(ga->m_bImportDraw, gb->m_bImportDraw);
            EXPECT_EQ(ga->m_bImportFlash, gb->m_bImportFlash);
            EXPECT_EQ(ga->m_ImportDrawAs, gb->m_ImportDrawAs);
        } else if (auto* da = dynamic_cast<const CTSINCDrillFile*>(a)) {
            auto* db = dynamic_cast<const CTSINCDrillFile*>(b);
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(da->m_Format, db->m_Format);
            EXPECT_EQ(da->m_OffsetX, db->m_OffsetX);
            EXPECT_EQ(da->m_OffsetY, db->m_OffsetY);
            EXPECT_EQ(da->m_LayerName, db->m_LayerName);
            // A drill entry must end up with a layer even when its name is not found, as the load
            // then falls back to the through-hole span.
            ASSERT_NE(db->m_pLayer, nullptr);
        } else {
            // Whatever is neither Gerber nor drill is taken for a BOM here; an entry of a further
            // kind would stop at the null check instead of passing uncompared.
            auto* ba = dynamic_cast<const CTSIBOMFile*>(a);
            auto* bb = dynamic_cast<const CTSIBOMFile*>(b);
            ASSERT_NE(ba, nullptr);
            ASSERT_NE(bb, nullptr);
            EXPECT_EQ(ba->m_Separator, bb->m_Separator);
            EXPECT_EQ(ba->m_bHasHeader, bb->m_bHasHeader);
            EXPECT_EQ(ba->m_FirstLine, bb->m_FirstLine);
            EXPECT_EQ(ba->m_SecondLine, bb->m_SecondLine);
            EXPECT_EQ(ba->m_PartColumn, bb->m_PartColumn);
            EXPECT_EQ(ba->m_QuantityColumn, bb->m_QuantityColumn);
            EXPECT_EQ(ba->m_NamesColumn, bb->m_NamesColumn);
            EXPECT_EQ(ba->m_TextColumn, bb->m_TextColumn);
            EXPECT_EQ(ba->m_SecondTextColumn, bb->m_SecondTextColumn);
            EXPECT_EQ(ba->m_NumberColumn, bb->m_NumberColumn);
        }
    }
}

TEST_F(SettingsFileTest, WhatIsSavedIsLoadedAgainEveryKindIncluded) {
    FillList();
    const CString path = m_temp.File("list.xml");
    ASSERT_TRUE(m_dialog->SaveSettingsFile(path));

    // The second dialog starts from empty data without a design, so nothing can be carried over
    // from the first one: all that is compared later came out of the file.
    CTSIData loaded;
    CTSIDialog other(loaded);
    other.Create(kTSIDialogTemplate);
    ASSERT_TRUE(other.LoadSettingsFile(path, true));
    EXPECT_EQ(ErrorTexts(), "");
    ExpectSameEntries(m_data, loaded);
    // The loaded entries live in the design the load made, with the technology of the file.
    ASSERT_NE(loaded.m_pDesign, nullptr);
    EXPECT_NE(loaded.m_pDesign, m_data.m_pDesign);
    // The filter on Copper picks the bottom mask file and leaves out the outline, which has no
    // layer. Comparing with a layer looked up in the loaded design proves that the pointer does
    // not lead into the first design.
    for (CTSIDataFile* entry : loaded.Files())
        if (auto* gerber = dynamic_cast<CTSIGerberFile*>(entry); gerber && gerber->m_ImportDrawAs == CTSIGerberFile::Copper) {
            EXPECT_EQ(gerber->m_pDrawLayer, loaded.m_pDesign->FindLayer("Bottom Mask"));
        }
    EXPECT_EQ(other.List().GetCount(), 4);
    EXPECT_EQ(other.List().GetSelCount(), 0);

    // The file holds the keys other tools read.
    CXMLSettings xml;
    // The file is read again with the plain XML reader, past the dialog, so a key renamed in both
    // save and load is still caught. Entries are numbered from 1: the drill file at index 2 is
    // File3.
    ASSERT_TRUE(xml.Load(path));
    CString text;
    long number = 0;
    EXPECT_TRUE(xml.GetValue("Settings", "Technology", text));
    EXPECT_EQ(text, "four.tech");
    EXPECT_TRUE(xml.GetValue("Settings\\Files", "Count", number));
    EXPECT_EQ(number, 4);
    EXPECT_TRUE(xml.GetValue("Settings\\Files\\File3", "TypeName", text));
    EXPECT_EQ(text, "NC drill");
    EXPECT_TRUE(xml.GetValue("Settings\\Files\\File4\\Field5", "Field", number));
    // FillList sets no column to -5, so this is a column left at its default: defaults are written
    // to the file too, negative ones included.
    EXPECT_EQ(number, -5);
}

// A Count of 0 is a valid list with nothing in it and replaces the four entries, unlike a missing
// Count, which leaves them in place.
TEST_F(SettingsFileTest, ACountOfZeroEmptiesTheList) {
    FillList();
    ASSERT_EQ(m_dialog->List().GetCount(), 4);
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings("<Files Count=\"0\"/>"), true));
    EXPECT_EQ(m_dialog->List().GetCount(), 0);
    EXPECT_EQ(m_data.GetCount(), 0);
}

TEST_F(SettingsFileTest, FilesOfTheWrongKindAreRefusedWithTheirMessage) {
    FillList();
    // The texts are std::string because the binary one begins with a zero byte, where a C string
    // would end; its length is given for the same reason.
    const std::pair<const char*, std::string> cases[] = {
        {"broken XML", "<?xml version=\"1.0\"?>\n<Settings Contents=\"Gerber Import Settings\" Format=\"1\">\n<Files"},
        {"no XML at all", std::string("\x00\x01\xff\xfe garbage", 13)},
        {"empty", ""},
        {"another kind", "<Settings Contents=\"Router Settings\" Format=\"1\"/>"},
        {"no kind", "<Settings Format=\"1\"/>"},
        {"another format", "<Settings Contents=\"Gerber Import Settings\" Format=\"2\"/>"},
        {"a format that is no number", "<Settings Contents=\"Gerber Import Settings\" Format=\"one\"/>"},
        {"another root", "<Options Contents=\"Gerber Import Settings\" Format=\"1\"/>"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Clearing here makes the counts below belong to this case. FillList need not be repeated,
        // as a refused file leaves the four entries alone.
        host::Journal::Clear();
        const CString path = Write("bad.xml", text);
        EXPECT_FALSE(m_dialog->LoadSettingsFile(path, true));
        EXPECT_EQ(ErrorsNumbered(MsgSettingsWrongKind), 1);
        // The list is not touched.
        EXPECT_EQ(m_dialog->List().GetCount(), 4);
        // Without reports the error is kept for the caller.
        EXPECT_FALSE(m_dialog->LoadSettingsFile(path, false));
        EXPECT_NE(CAppError::GetLastErrorString().Find("is not a Gerber import settings file"), -1);
        // Still 1, from the first load: the load without reports fails as well but adds nothing to
        // the journal.
        EXPECT_EQ(ErrorsNumbered(MsgSettingsWrongKind), 1);
    }
    // A file that is not there sets no error.
    host::Journal::Clear();
    // A missing file also gives false, yet stays silent even with reports on, so the result alone
    // does not tell it from a file of the wrong kind.
    EXPECT_FALSE(m_dialog->LoadSettingsFile(m_temp.File("missing.xml"), true));
    EXPECT_EQ(ErrorTexts(), "");
}

TEST_F(SettingsFileTest, EntriesThatCannotBeMadeAreReportedAndTheOthersLoaded) {
    // This entry is valid in every case and stands first, so a bad File2 must neither stop the
    // load nor take File1 with it.
    const std::string good = "<File1 Path=\"/b/top.gbr\" Type=\"1\" Layer=\"Top\"/>";
    struct Case {
        const char* name;
        std::string entry;  // as File2
        UINT message;       // 0: loaded
    };
    const Case cases[] = {
        {"missing draw layer", "<File2 Path=\"/b/x.gbr\" Type=\"1\" Layer=\"Inner 7\"/>", MsgSettingsLayerMissing},
        {"missing flash layer", "<File2 Path=\"/b/x.gbr\" Type=\"1\" Layer=\"Top\" FlashLayer=\"Nowhere\"/>",
         MsgSettingsLayerMissing},
        {"draws as tracks without a layer", "<File2 Path=\"/b/x.gbr\" Type=\"1\"/>", MsgSettingsLayerMissing},
        {"no path", "<File2 Type=\"1\" Layer=\"Top\"/>", MsgSettingsEntryUnreadable},
        {"no kind", "<File2 Path=\"/b/x.gbr\"/>", MsgSettingsEntryUnreadable},
        {"an unknown kind", "<File2 Path=\"/b/x.gbr\" Type=\"7\"/>", MsgSettingsEntryUnreadable},
        {"digits beyond the choices", "<File2 Path=\"/b/x.drl\" Type=\"2\" Integer=\"99\"/>", MsgSettingsEntryUnreadable},
        {"a huge number", "<File2 Path=\"/b/x.drl\" Type=\"2\" OffsetX=\"99999999999999999999\"/>",
         MsgSettingsEntryUnreadable},
        {"units that are no number", "<File2 Path=\"/b/x.drl\" Type=\"2\" Units=\"mm\"/>", MsgSettingsEntryUnreadable},
        {"a separator of two characters", "<File2 Path=\"/b/p.csv\" Type=\"3\" Separator=\";;\"/>",
         MsgSettingsEntryUnreadable},
        {"a column of 0", "<File2 Path=\"/b/p.csv\" Type=\"3\"><Field2 Field=\"0\"/></File2>", MsgSettingsEntryUnreadable},
        {"a column beyond 9", "<File2 Path=\"/b/p.csv\" Type=\"3\"><Field1 Field=\"12\"/></File2>",
         MsgSettingsEntryUnreadable},
        // Loaded: the outline and a Gerber file without draws need no layer; a drill layer not found is the through-hole span.
        {"outline without a layer", "<File2 Path=\"/b/o.gbr\" Type=\"1\" ImportDrawAs=\"0\"/>", 0},
        {"no draws, no layer", "<File2 Path=\"/b/f.gbr\" Type=\"1\" ImportDraw=\"0\"/>", 0},
        {"drill layer not found", "<File2 Path=\"/b/x.drl\" Type=\"2\" Layer=\"Blind 1-2\"/>", 0},
        {"BOM with defaults", "<File2 Path=\"/b/p.csv\" Type=\"3\"/>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Journal::Clear();
        const CString path = WriteSettings("<Files Count=\"2\">" + good + c.entry + "</Files>");
        // The load succeeds even when an entry is dropped, and the entry's message is journaled
        // although reports are off. Each file has a Count, so it replaces the entries of the case
        // before.
        ASSERT_TRUE(m_dialog->LoadSettingsFile(path, false));
        // With a message only File1 is left, so 1; with message 0 both entries are loaded, so 2.
        const int expected = c.message ? 1 : 2;
        ASSERT_EQ(m_data.GetCount(), expected);
        EXPECT_EQ(m_dialog->List().GetCount(), expected);
        if (c.message) {
            EXPECT_EQ(ErrorsNumbered(c.message), 1) << ErrorTexts();
        } else {
            EXPECT_EQ(ErrorTexts(), "");
        }
        if (std::string(c.name) == "drill layer not found") {
            // Index 1 is File2, whose Type 2 makes it a drill entry, so the cast holds; the count
            // of 2 asserted above makes the index valid.
            EXPECT_EQ(static_cast<CTSINCDrillFile*>(m_data.GetAt(1))->m_pLayer, m_data.m_pDesign->GetThroughHoleSpan());
        }
    }
}

TEST_F(SettingsFileTest, TheCountBoundsTheEntriesAndAHugeOneCostsNothing) {
    // File2 is put before File1 to tell number order from file order, and the element named Other
    // has no number, so no Count may bring it in.
    const std::string files = "<File2 Path=\"/b/b.drl\" Type=\"2\"/><File1 Path=\"/b/a.drl\" Type=\"2\"/>"
                              "<File3 Path=\"/b/c.drl\" Type=\"2\"/><Other Path=\"/b/d.drl\" Type=\"2\"/>";
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings("<Files Count=\"2\">" + files + "</Files>"), true));
    ASSERT_EQ(m_data.GetCount(), 2);
    // Entries are taken by their numbers, not by their order in the file.
    EXPECT_EQ(m_data.GetAt(0)->m_Path, "/b/a.drl");
    EXPECT_EQ(m_data.GetAt(1)->m_Path, "/b/b.drl");
    // Three entries exist, so three are loaded. A loop running up to the Count itself would make
    // over two billion look-ups here.
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings("<Files Count=\"2147483647\">" + files + "</Files>"), true));
    EXPECT_EQ(m_data.GetCount(), 3);
    // A count that is no number leaves the list alone, as a missing one does.
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings("<Files Count=\"-4\"/>"), true));
    EXPECT_EQ(m_data.GetCount(), 3);
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings(""), true));
    EXPECT_EQ(m_data.GetCount(), 3);
}

TEST_F(SettingsFileTest, AFileWithoutACountSaysSoAndLeavesTheList) {
    FillList();
    const std::string entry = "<File1 Path=\"/b/a.drl\" Type=\"2\"/>";
    // No Files element at all, no Count, a negative Count and one that is no number. The valid
    // entry inside must not be loaded in any of them.
    const std::string cases[] = {"", "<Files>" + entry + "</Files>", "<Files Count=\"-4\">" + entry + "</Files>",
                                 "<Files Count=\"two\">" + entry + "</Files>"};
    for (const std::string& files : cases) {
        SCOPED_TRACE(files);
        host::Journal::Clear();
        const CString path = WriteSettings(files);
        // The quiet load of the auto-save file says so too.
        for (bool report : {true, false}) {
            // The result is true although nothing was loaded, so a caller learns of the missing
            // Count from the message only.
            EXPECT_TRUE(m_dialog->LoadSettingsFile(path, report));
            EXPECT_EQ(m_data.GetCount(), 4);
        }
        // One message for each of the two loads, with and without reports.
        EXPECT_EQ(ErrorsNumbered(MsgSettingsNoCount), 2) << ErrorTexts();
        EXPECT_NE(ErrorTexts().find(path.str() + " has no Count of files"), std::string::npos) << ErrorTexts();
    }
}

// Copies the paths as plain strings, so two lists compare in one step, order included, and the
// result outlives the entries that a later load replaces.
std::vector<std::string> Paths(const CTSIData& data) {
    std::vector<std::string> paths;
    for (const CTSIDataFile* entry : data.Files()) paths.push_back(entry->m_Path.str());
    return paths;
}

TEST_F(SettingsFileTest, SavingAndLoadingKeepTheListsOrder) {
    // Two files of each kind after another, as the user put them in the list.
    const std::string files =
        "<File1 Path=\"/b/top.gbr\" Type=\"1\" Layer=\"Top\" ImportDrawAs=\"2\"/>"
        "<File2 Path=\"/b/bottom.gbr\" Type=\"1\" Layer=\"Bottom\" ImportDrawAs=\"2\"/>"
        "<File3 Path=\"/b/plated.drl\" Type=\"2\"/><File4 Path=\"/b/unplated.drl\" Type=\"2\"/>"
        "<File5 Path=\"/b/first.bom\" Type=\"3\"/><File6 Path=\"/b/second.bom\" Type=\"3\"/>";
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings("<Files Count=\"6\">" + files + "</Files>"), true));
    EXPECT_EQ(ErrorTexts(), "");
    const std::vector<std::string> expected{"/b/top.gbr",   "/b/bottom.gbr",  "/b/plated.drl",
                                            "/b/unplated.drl", "/b/first.bom", "/b/second.bom"};
    EXPECT_EQ(Paths(m_data), expected);
    // Saved and loaded again, twice: the same order each time, in the list box too.
    for (int round = 0; round < 2; ++round) {
        // Both rounds use the same file and dialog, so the second saves what the first loaded; an
        // order that shifts a little with each load would show by then.
        const CString path = m_temp.File("again.xml");
        ASSERT_TRUE(m_dialog->SaveSettingsFile(path));
        ASSERT_TRUE(m_dialog->LoadSettingsFile(path, true));
        EXPECT_EQ(Paths(m_data), expected) << "round " << round;
        for (int i = 0; i < m_dialog->List().GetCount(); ++i)
            EXPECT_EQ(m_dialog->List().GetItemDataPtr(i), m_data.GetAt(i));
    }
    // A file the user adds still takes its place by the insert rule: a drill file before the last one.
    const CString added = Write("more.drl", kDrillText);
    // The drill files were at index 2 and 3. The new one goes in before the last, so it takes
    // index 3 and unplated.drl moves to 4.
    ASSERT_NE(m_dialog->AddFile(added), nullptr);
    EXPECT_EQ(m_data.GetAt(3)->m_Path, added);
    EXPECT_EQ(m_data.GetAt(4)->m_Path, "/b/unplated.drl");
}

TEST_F(SettingsFileTest, ALongListComesBackWholeAndInOrder) {
    // The load's time grows with the list (bench/tessellan_settings_bench); here what it gives.
    std::string files;
    std::vector<std::string> expected;
    // Every third entry is a drill file, the rest are Gerber files on Top for odd and Bottom for
    // even numbers: f1.gbr is on Top, f2.gbr on Bottom, f3.drl has no layer. Mixing the kinds
    // shows whether a load sorts them or applies the insert rule. Numbers past 9 show whether
    // File10 is wrongly put before File2.
    for (int i = 1; i <= 600; ++i) {
        const std::string path = "/b/f" + std::to_string(i) + (i % 3 ? ".gbr" : ".drl");
        files += "<File" + std::to_string(i) + " Path=\"" + path + "\" Type=\"" + (i % 3 ? "1" : "2") + "\"" +
                 (i % 3 ? " Layer=\"" + std::string(i % 2 ? "Top" : "Bottom") + "\"" : std::string()) + "/>";
        expected.push_back(path);
    }
    ASSERT_TRUE(m_dialog->LoadSettingsFile(WriteSettings("<Files Count=\"600\">" + files + "</Files>"), true));
    EXPECT_EQ(ErrorTexts(), "");
    EXPECT_EQ(Paths(m_data), expected);
    ASSERT_EQ(m_dialog->List().GetCount(), 600);
    // The last row is checked against the last entry, so the list box and the data agree at the
    // far end too.
    EXPECT_EQ(m_dialog->List().GetItemDataPtr(599), m_data.GetAt(599));
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenIsReported) {
    FillList();
    // The folders in this path do not exist and saving does not make them, so the save returns
    // false and leaves exactly one message.
    EXPECT_FALSE(m_dialog->SaveSettingsFile(m_temp.File("no/such/folder/list.xml")));
    EXPECT_EQ(ErrorsNumbered(MsgSettingsNotWritten), 1);
}

}  // namespace
}  // namespace tessellan
