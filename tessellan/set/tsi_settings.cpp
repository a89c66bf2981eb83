// The file list's settings file: the list with every entry's settings and
// the technology, in XML under the root key "Settings".
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include "afx/messages.h"
#include "design/design.h"
#include "set/tsi_dialog.h"
#include "set/tsi_messages.h"
#include "utility/app_error.h"
#include "utility/xml_settings.h"

namespace tessellan {

namespace {

constexpr const char* kRoot = "Settings";
// The backslash separates nested keys, so entries sit at Settings\Files\File1, File2 and so on.
constexpr const char* kFiles = "Settings\\Files";
// LoadSettingsFile compares this text and kFormat exactly; changing either one makes it refuse the
// files saved before.
constexpr const char* kContents = "Gerber Import Settings";
constexpr long kFormat = 1;
// The choices the edit dialogs offer; a file holding others was not written by them.
constexpr int kMaxDigits = 6;
// Bounds the BOM columns in ReadEntry: 1 to 9 for the first field, -9 to 9 without 0 for the other
// five.
constexpr int kMaxColumn = 9;

// Numbers start at 1, so list row 0 is stored under File1. FileNumber reads the same form back.
CString FileKey(int number) { return CString(std::string(kFiles) + "\\File" + std::to_string(number)); }

// The number of a key named "File<n>", or 0.
int FileNumber(const CString& name) {
    std::string_view text = name.view();
    // A name shorter than four characters gives a shorter piece here, which simply compares
    // unequal.
    if (text.substr(0, 4) != "File") return 0;
    int number = 0;
    auto [end, ec] = std::from_chars(text.data() + 4, text.data() + text.size(), number);
    // The digits must run to the end of the name and fit an int: "File12" gives 12, while "File",
    // "File12a", "File0" and "File-3" all give 0.
    return ec == std::errc() && end == text.data() + text.size() && number > 0 ? number : 0;
}

// The reader of one entry: a missing value keeps the entry's default, a value
// that is there but cannot be read, or lies outside its range, refuses the entry.
class EntryReader {
public:
    // The settings are held by reference and must outlive the reader; the key is a copy.
    EntryReader(const CXMLSettings& settings, const CString& key) : m_Settings(settings), m_Key(key) {}

    // Reads the value twice: as text to learn whether it is there at all, then as a number. A
    // refused value leaves the target as it was, and the refusal shows only in Problem(). Pass key
    // to read from another key than the entry's own, as the BOM columns do.
    void Int(const char* name, int& value, int low, int high, const char* key = nullptr) {
        CString text;
        if (!m_Settings.GetValue(key ? key : m_Key.GetString(), name, text)) return;
        int parsed = 0;
        if (!m_Settings.GetValue(key ? key : m_Key.GetString(), name, parsed) || parsed < low || parsed > high)
            Refuse(std::string("the value ") + name + " \"" + text.str() + "\" is not allowed");
        else
            value = parsed;
    }
    // Only 0 and 1 are accepted. A missing or refused value leaves number at its start, so the old
    // setting is written back.
    void Bool(const char* name, bool& value) {
        int number = value ? 1 : 0;
        Int(name, number, 0, 1);
        value = number != 0;
    }
    // The result is ignored on purpose: a missing text is no reason to refuse the entry.
    void Text(const char* name, CString& value) { m_Settings.GetValue(m_Key, name, value); }
    void Format(CNumberFormat& format) {
        int units = format.m_Units;
        Int("Units", units, CNumberFormat::Inch, CNumberFormat::Millimetre);
        // Set before the digits are read, so that the file's Integer and Decimal have the last
        // word over anything SetUnits does to the format.
        format.SetUnits(units);
        Int("Integer", format.m_Integer, 0, kMaxDigits);
        Int("Decimal", format.m_Decimal, 0, kMaxDigits);
        Int("Zero", format.m_ZeroSuppression, CNumberFormat::LeadingOmitted, CNumberFormat::AllDigits);
    }
    // The whole int range is allowed, so only text that does not read as an int refuses the entry.
    void Offsets(int& x, int& y) {
        Int("OffsetX", x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        Int("OffsetY", y, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    void Refuse(const std::string& why) {
        // The first reason wins. Reading goes on after a refusal, and later ones must not replace
        // the one the user is told.
        if (m_Problem.empty()) m_Problem = why;
    }
    const std::string& Problem() const { return m_Problem; }

private:
    const CXMLSettings& m_Settings;
    CString m_Key;
    std::string m_Problem;
};

// The names must match those that EntryReader::Format and Offsets read; a name changed on one side
// only would silently load as the default.
void WriteFormat(CXMLSettings& xml, const CString& key, const CNumberFormat& format, int offsetX, int offsetY) {
    xml.SetValue(key, "Units", format.m_Units);
    xml.SetValue(key, "Integer", format.m_Integer);
    xml.SetValue(key, "Decimal", format.m_Decimal);
    xml.SetValue(key, "Zero", format.m_ZeroSuppression);
    xml.SetValue(key, "OffsetX", offsetX);
    xml.SetValue(key, "OffsetY", offsetY);
}

// Without a resolved layer the remembered name is saved, so an entry does not lose its layer name
// when no design is at hand.
CString LayerNameOf(const CLayer* layer, const CString& kept) { return layer ? layer->GetName() : kept; }

}  // namespace

// Builds the whole tree from the list and then saves it. Returns false only when the save fails,
// after telling the user why.
bool CTSIDialog::SaveSettingsFile(const CString& path) {
    CXMLSettings xml;
    xml.SetValue(kRoot, "Contents", kContents);
    xml.SetValue(kRoot, "Format", kFormat);
    xml.SetValue(kRoot, "Technology", TechnologyFile());
    xml.SetValue(kFiles, "Count", m_List.GetCount());
    for (int i = 0; i < m_List.GetCount(); ++i) {
        const auto* entry = static_cast<const CTSIDataFile*>(m_List.GetItemDataPtr(i));
        // A row without an entry leaves a gap in the File numbers while Count still includes it.
        // The loader takes Count as an upper limit and passes over such gaps.
        if (!entry) continue;
        const CString key = FileKey(i + 1);
        xml.SetValue(key, "Path", entry->m_Path);
        xml.SetValue(key, "Type", entry->m_Kind);
        // For human readers only: ReadEntry goes by the Type number.
        xml.SetValue(key, "TypeName", KindName(entry->m_Kind));
        if (const auto* gerber = dynamic_cast<const CTSIGerberFile*>(entry)) {
            xml.SetValue(key, "ImportDraw", gerber->m_bImportDraw ? 1 : 0);
            xml.SetValue(key, "ImportDrawAs", gerber->m_ImportDrawAs);
            xml.SetValue(key, "Layer", LayerNameOf(gerber->m_pDrawLayer, gerber->m_DrawLayerName));
            xml.SetValue(key, "ImportFlash", gerber->m_bImportFlash ? 1 : 0);
            xml.SetValue(key, "FlashLayer", LayerNameOf(gerber->m_pFlashLayer, gerber->m_FlashLayerName));
            WriteFormat(xml, key, gerber->m_Format, gerber->m_OffsetX, gerber->m_OffsetY);
        } else if (const auto* drill = dynamic_cast<const CTSINCDrillFile*>(entry)) {
            xml.SetValue(key, "Layer", LayerNameOf(drill->m_pLayer, drill->m_LayerName));
            WriteFormat(xml, key, drill->m_Format, drill->m_OffsetX, drill->m_OffsetY);
        } else if (const auto* bom = dynamic_cast<const CTSIBOMFile*>(entry)) {
            xml.SetValue(key, "HasHeader", bom->m_bHasHeader ? 1 : 0);
            xml.SetValue(key, "Separator", bom->m_Separator);
            xml.SetValue(key, "Line1", bom->m_FirstLine);
            xml.SetValue(key, "Line2", bom->m_SecondLine);
            // The position in this array is the field number in the file, Field1 to Field6.
            // ReadEntry lists the same members in the same order, and the two must change
            // together.
            const int columns[6] = {bom->m_PartColumn,       bom->m_QuantityColumn,   bom->m_NamesColumn,
                                    bom->m_TextColumn,       bom->m_SecondTextColumn, bom->m_NumberColumn};
            for (int c = 0; c < 6; ++c)
                xml.SetValue(key + "\\Field" + CString(std::to_string(c + 1)), "Field", columns[c]);
        }
    }
    if (xml.Save(path)) return true;
    CAppError::ReportError(MsgSettingsNotWritten, path, xml.GetError());
    return false;
}

// Builds one entry from its key and hands it to the caller. Every return of nullptr fills problem
// first, since LoadSettingsFile reports it without looking further.
std::unique_ptr<CTSIDataFile> CTSIDialog::ReadEntry(const CXMLSettings& xml, const CString& key, EntryProblem& problem) {
    CString path;
    int kind = 0;
    xml.GetValue(key, "Path", path);
    auto unreadable = [&](const std::string& why) {
        // An entry without a path is named by its key, so the message still points at something in
        // the file.
        problem = EntryProblem{MsgSettingsEntryUnreadable, path.IsEmpty() ? key : path, CString(why)};
    };
    if (path.IsEmpty() || !xml.GetValue(key, "Type", kind)) {
        unreadable("it names no file or no kind");
        return nullptr;
    }
    EntryReader reader(xml, key);
    CDesign* design = m_Data.m_pDesign;
    std::unique_ptr<CTSIDataFile> made;
    if (kind == CTSIDataFile::Gerber) {
        auto gerber = std::make_unique<CTSIGerberFile>();
        reader.Bool("ImportDraw", gerber->m_bImportDraw);
        reader.Int("ImportDrawAs", gerber->m_ImportDrawAs, CTSIGerberFile::BoardOutline, CTSIGerberFile::Tracks);
        reader.Text("Layer", gerber->m_DrawLayerName);
        reader.Bool("ImportFlash", gerber->m_bImportFlash);
        reader.Text("FlashLayer", gerber->m_FlashLayerName);
        reader.Format(gerber->m_Format);
        reader.Offsets(gerber->m_OffsetX, gerber->m_OffsetY);
        // Layers are looked up only when all values were read. Otherwise the reader's reason is
        // the one reported, at the common check below.
        if (reader.Problem().empty()) {
            gerber->m_pDrawLayer = design ? design->FindLayer(gerber->m_DrawLayerName) : nullptr;
            gerber->m_pFlashLayer = design ? design->FindLayer(gerber->m_FlashLayerName) : nullptr;
            // A draw layer is needed only where the edit dialog asks for one: draws kept, and not as the outline.
            const bool needsDraw = gerber->m_bImportDraw && gerber->m_ImportDrawAs != CTSIGerberFile::BoardOutline;
            // Tracks with an empty layer name is refused, the board outline with an empty name
            // passes, and a name the design lacks is refused in either case. Without a design no
            // name resolves, so any name refuses the entry.
            if ((needsDraw || !gerber->m_DrawLayerName.IsEmpty()) && !gerber->m_pDrawLayer) {
                problem = EntryProblem{MsgSettingsLayerMissing, path, gerber->m_DrawLayerName};
                return nullptr;
            }
            // An empty flash layer name is accepted even when flashes are imported.
            if (!gerber->m_FlashLayerName.IsEmpty() && !gerber->m_pFlashLayer) {
                problem = EntryProblem{MsgSettingsLayerMissing, path, gerber->m_FlashLayerName};
                return nullptr;
            }
        }
        made = std::move(gerber);
    } else if (kind == CTSIDataFile::NCDrill) {
        auto drill = std::make_unique<CTSINCDrillFile>();
        reader.Text("Layer", drill->m_LayerName);
        reader.Format(drill->m_Format);
        reader.Offsets(drill->m_OffsetX, drill->m_OffsetY);
        drill->m_pLayer = design ? design->FindLayer(drill->m_LayerName) : nullptr;
        // Unlike a Gerber entry, a drill entry whose layer is not found is kept and falls back to
        // the through-hole span. The name is then taken from the layer in use, so that both agree;
        // without a design the name from the file stays.
        if (!drill->m_pLayer && design) drill->m_pLayer = design->GetThroughHoleSpan();
        if (drill->m_pLayer) drill->m_LayerName = drill->m_pLayer->GetName();
        made = std::move(drill);
    } else if (kind == CTSIDataFile::BOM) {
        auto bom = std::make_unique<CTSIBOMFile>();
        reader.Bool("HasHeader", bom->m_bHasHeader);
        reader.Text("Separator", bom->m_Separator);
        // Checked after reading, so it also covers a separator that is missing from the file.
        if (bom->m_Separator.GetLength() != 1) reader.Refuse("the separator is not one character");
        reader.Text("Line1", bom->m_FirstLine);
        reader.Text("Line2", bom->m_SecondLine);
        int* columns[6] = {&bom->m_PartColumn,       &bom->m_QuantityColumn,   &bom->m_NamesColumn,
                           &bom->m_TextColumn,       &bom->m_SecondTextColumn, &bom->m_NumberColumn};
        for (int c = 0; c < 6; ++c) {
            const CString fieldKey = key + "\\Field" + CString(std::to_string(c + 1));
            // The part's column is always read; the others are read when positive.
            reader.Int("Field", *columns[c], c == 0 ? 1 : -kMaxColumn, kMaxColumn, fieldKey);
            // The range check lets 0 through for Field2 to Field6, so it is refused here: Field3
            // may be 4 or -4, but not 0.
            if (*columns[c] == 0) reader.Refuse("a column is 0");
        }
        made = std::move(bom);
    } else {
        unreadable("the kind " + std::to_string(kind) + " is not known");
        return nullptr;
    }
    // The one place where refusals collected by the reader end the entry, for all three kinds.
    if (!reader.Problem().empty()) {
        unreadable(reader.Problem());
        return nullptr;
    }
    made->m_Path = path;
    return made;
}

// True means the file was recognised, even if its Count was unusable or entries were left out.
// False means no such file, which is silent, or a file of another kind. The report flag governs
// only the message for that second case.
bool CTSIDialog::LoadSettingsFile(const CString& path, bool report) {
    std::error_code code;
    // The form with an error code does not throw; a missing path or a folder just gives false.
    if (!std::filesystem::is_regular_file(path.str(), code)) return false;
    CXMLSettings xml;
    CString contents;
    long format = 0;
    if (!xml.Load(path) || !xml.GetValue(kRoot, "Contents", contents) || contents != kContents ||
        !xml.GetValue(kRoot, "Format", format) || format != kFormat) {
        // Set on a quiet load too, so the caller can still find the reason.
        CAppError::SetLastError(MsgSettingsWrongKind, path);
        if (report) CAppError::ReportLastError();
        return false;
    }
    CString technology;
    // Comes before the Count check, so a file without a usable Count still selects its technology.
    if (xml.GetValue(kRoot, "Technology", technology)) SelectTechnology(technology);

    long count = -1;
    if (!xml.GetValue(kFiles, "Count", count) || count < 0) {
        // The list is left as it was; the user learns why nothing came.
        CAppError::ReportError(MsgSettingsNoCount, path);
    } else {
        // The old list goes only once Count is accepted.
        RemoveAllEntries();
        if (count == 0) {
            // An empty list: the design made for the old one goes, as the next EnsureDesign would do.
            if (m_bCreatedDesign) {
                CloseCreatedDesign();
                m_TechCombo.EnableWindow(TRUE);
                m_TechCombo.ShowWindow(SW_SHOW);
                GetDlgItem(IdTechnologyText)->ShowWindow(SW_HIDE);
                GetDlgItem(IdCreateDesign)->EnableWindow(TRUE);
                GetDlgItem(IdFolderSetup)->EnableWindow(TRUE);
            }
        } else {
            // Must precede ReadEntry, which looks up the layer names in m_Data's design.
            EnsureDesign();
            // The entries the file holds, by number; a huge Count costs nothing more than the entries there are.
            std::map<int, CString> keys;
            for (const CString& name : xml.SubKeys(kFiles))
                if (int number = FileNumber(name); number > 0 && number <= count) keys.emplace(number, name);
            for (const auto& [number, name] : keys) {
                const CString key = CString(std::string(kFiles) + "\\" + name.str());
                EntryProblem problem;
                std::unique_ptr<CTSIDataFile> entry = ReadEntry(xml, key, problem);
                if (!entry) {
                    // An entry left out is always told, even on the quiet load of the auto-save file:
                    // nothing of the list goes without a word.
                    CAppError::ReportError(problem.message, problem.first, problem.second);
                    continue;
                }
                // The file's order is the list's: the import runs the files in it, and a
                // list saved and loaded again stays as it was. Appending also keeps the
                // load linear, where placing each line by the insert rule walked the list.
                AppendLine(m_Data.Insert(-1, std::move(entry)));
            }
        }
    }
    m_List.SetSel(-1, FALSE);
    // Called by hand, because a list box sends no selection notice when the program itself changes
    // the selection.
    OnSelectionChange();
    return true;
}

}  // namespace tessellan
