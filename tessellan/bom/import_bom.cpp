/*
 * Guesses how a text file lays out its parts, and reads such a file line by line into the parts
 * list of a design. Both jobs share one entry, reached through m_pEntry: Recognise writes the
 * separator, columns and header flag into it, and Process later works from them. A positive column
 * setting is read; a negative one remembers where the column stands without reading it, except for
 * the part. Lines pass through CurrentLine and are cut by GetField, so recognition and import see
 * the same fields. OnProcess wraps the run in an undo level that is kept when m_Result is
 * ConduixCompleted.
 */
#include "bom/import_bom.h"

#include <charconv>
#include <climits>
#include <limits>
#include <string>

#include "design/design.h"
#include "gerber/line_text.h"
#include "layoutkit/parts_list.h"
#include "utility/documents.h"
#include "utility/file_path.h"
#include "utility/messages.h"
#include "utility/name_range.h"

namespace tessellan {

namespace {

// Separators the recognition looks for, in the order they are preferred.
constexpr std::string_view kSeparators = "\t|, ";

// A quantity this small in the first column means the file lists the count first.
constexpr long long kQuantityGuessLimit = 50;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A separator that is itself a blank does not count as one, so in a tab-separated line two tabs in
// a row still enclose an empty field.
bool IsFieldBlank(char c, char separator) { return (c == ' ' || c == '\t') && c != separator; }

// A line of text: no control characters but the tab (a binary file has them).
bool IsText(std::string_view line) {
    for (const char c : line) {
        // Through unsigned char, since a byte from 0x80 up would be negative where char is signed
        // and be taken for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\r') return false;
    }
    return true;
}

bool IsBlankLine(std::string_view line) { return Trimmed(line).empty(); }

// Gives 0 both for a field that is no integer and for a written 0; Recognise treats the two alike,
// as no count.
long long IntegerOr0(std::string_view field) {
    long long value = 0;
    return FieldInteger(field, value) ? value : 0;
}

// 0 means the column is not read, and ReadPart then leaves the value at its default.
int Column(int setting) { return setting > 0 ? setting : 0; }

// The column a setting names, read or not (the part is always read).
int ShownColumn(int setting) { return setting > 0 ? setting : (setting == INT_MIN ? 0 : -setting); }

}  // namespace

// Works out start, end and next for one field after another until the n-th. With a comma, the line
// a, "b,c",d has b,c as field 2 and d as field 3. The result points into line, so it lives no
// longer than the text passed in.
std::string_view GetField(std::string_view line, int n, char separator) {
    if (n < 1) return {};
    std::size_t pos = 0;
    for (int field = 1;; ++field) {
        // With a blank separator a run of blanks before a field is one separator.
        while (pos < line.size() && (line[pos] == ' ' || IsFieldBlank(line[pos], separator))) ++pos;
        if (pos >= line.size()) return {};
        std::size_t start = pos, end = 0, next = 0;
        if (line[pos] == '"') {
            start = pos + 1;
            end = line.size();
            // The closing quote is the one followed by the separator or the
            // line's end; without one the field runs to the line's end.
            for (std::size_t quote = line.find('"', start); quote != std::string_view::npos;
                 quote = line.find('"', quote + 1)) {
                // With a comma as separator, the quote after 3 in "3" disc",x is followed by a
                // blank, so it stays in the field, which becomes 3" disc.
                if (quote + 1 == line.size() || line[quote + 1] == separator) {
                    end = quote;
                    break;
                }
            }
            // Skips the closing quote and the separator behind it. When the quote ends the line
            // this goes beyond the line's end, which the test before the next round catches.
            next = end < line.size() ? end + 2 : line.size();
        } else {
            // A separator standing at pos makes an empty field that still counts: in a,,b the
            // third field is b.
            end = line.find(separator, pos);
            if (end == std::string_view::npos) end = line.size();
            next = end < line.size() ? end + 1 : line.size();
            while (end > start && IsFieldBlank(line[end - 1], separator)) --end;
        }
        if (field == n) return line.substr(start, end - start);
        if (next >= line.size()) return {};
        pos = next;
    }
}

// The digits are checked first so that 12k or 1.5 is refused as a whole; from_chars alone would
// stop after the leading digits and report success. On false, value is left as the caller set it.
bool FieldInteger(std::string_view field, long long& value) {
    field = Trimmed(field);
    if (field.empty()) return false;
    std::string_view digits = field;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // from_chars takes a minus sign but no plus.
    const char* begin = field.data() + (field.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, field.data() + field.size(), value);
    // On overflow from_chars leaves value alone, so the limit is put in here; ReadPart then sees a
    // count above its maximum instead of no number.
    if (error == std::errc::result_out_of_range)
        value = field.front() == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    else if (error != std::errc() || end != field.data() + field.size())
        return false;
    return true;
}

CImportBOM::CImportBOM() {
    m_TitleId = MsgBOMImportTitle;
    m_pEntry = &m_OwnEntry;
}

// An entry without a separator is read as separated by blanks.
char CImportBOM::Separator() const { return m_pEntry->m_Separator.IsEmpty() ? ' ' : m_pEntry->m_Separator[0]; }

CString CImportBOM::GetField(const CString& line, int n) const {
    return CString(tessellan::GetField(std::string_view(line.GetString(), line.GetLength()), n, Separator()));
}

// A view of the reader's line, not a copy: text that must outlast the next NextLine has to be
// copied, as Recognise does with its first two lines.
std::string_view CImportBOM::CurrentLine() const {
    std::string_view line(ReadLine().GetString(), static_cast<std::size_t>(ReadLine().GetLength()));
    if (m_Reader.GetLineNumber() == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    return line;
}

// Judged by the columns in m_pEntry, so these must be set first. With a comma, part 1, quantity 2
// and names -3, ABC,5 passes by its count and ABC,,R1 by its names, while ABC,x fails.
bool CImportBOM::IsDataRow(std::string_view line) const {
    const CTSIBOMFile& entry = *m_pEntry;
    const char separator = Separator();
    if (!IsText(line)) return false;
    if (tessellan::GetField(line, ShownColumn(entry.m_PartColumn), separator).empty()) return false;
    // The names, where the layout puts them whether it reads them or not.
    if (!tessellan::GetField(line, ShownColumn(entry.m_NamesColumn), separator).empty()) return true;
    long long quantity = 0;
    return entry.m_QuantityColumn > 0 &&
           FieldInteger(tessellan::GetField(line, entry.m_QuantityColumn, separator), quantity);
}

// The layout is read from the second line that holds anything, since the first may be titles, and
// the other lines then have to fit it. The entry is filled on the way, so false can leave it
// partly changed; SniffBOMFile drops it in that case.
bool CImportBOM::Recognise() {
    CTSIBOMFile& entry = *m_pEntry;
    // The first two lines that hold anything: blank lines are no part of the layout.
    std::string lines[2];
    int found = 0;
    while (found < 2 && NextLine()) {
        const std::string_view line = CurrentLine();
        if (!IsText(line)) return false;
        if (!IsBlankLine(line)) lines[found++] = std::string(line);
    }
    if (found == 0) return false;
    entry.m_FirstLine = CString(lines[0]);
    entry.m_SecondLine = CString(lines[1]);
    const std::string_view first = lines[0];
    const std::string_view analysed = found == 2 ? std::string_view(lines[1]) : first;

    for (const char separator : kSeparators) {
        // Searched from position 1, so a separator that opens the line does not decide. R1, 10k
        // gives the comma, which stands before the blank in kSeparators; with no match the entry
        // keeps the separator it had.
        if (analysed.find(separator, 1) != std::string_view::npos) {
            entry.m_Separator = CString(separator);
            break;
        }
    }
    const char separator = Separator();
    const std::string_view field1 = tessellan::GetField(analysed, 1, separator);
    const std::string_view field2 = tessellan::GetField(analysed, 2, separator);
    const long long q1 = IntegerOr0(field1), q2 = IntegerOr0(field2);
    // With a comma, 4,ABC has the count in column 1 and the part in column 2, and ABC,4 the
    // reverse. 1206,4 takes 1206 as the part, as it is above the limit. When both could be counts,
    // as in 4,10, the columns stay as the entry had them.
    if (q1 != 0 && q1 <= kQuantityGuessLimit) {
        // The count first, then the part.
        if (!field2.empty() && (q2 == 0 || q2 > kQuantityGuessLimit)) {
            entry.m_QuantityColumn = 1;
            entry.m_PartColumn = 2;
            entry.m_NamesColumn = -3;
        }
    } else {
        entry.m_PartColumn = 1;
        if (q2 != 0 && q2 <= kQuantityGuessLimit) {
            entry.m_QuantityColumn = 2;
            entry.m_NamesColumn = -3;
        } else {
            entry.m_QuantityColumn = -3;
            CString stem;
            int number = 0;
            // Column 2 is read as names when it splits into a stem and a number above 0; other
            // text there gets -2, a known place that is not read.
            const bool names = CNameRange::GetStem(CString(field2), stem, number) && !stem.IsEmpty() && number > 0;
            entry.m_NamesColumn = names ? 2 : -2;
        }
    }
    if (field1.empty()) return false;

    if (found == 1) {
        // The only line is the one the columns were read from: a part, not titles.
        entry.m_bHasHeader = false;
    } else if (entry.m_QuantityColumn > 0) {
        long long quantity = 0;
        // A positive count shows that the first line is itself a part: ABC,4 clears the flag,
        // while Part,Qty leaves it as the entry had it.
        if (FieldInteger(tessellan::GetField(first, entry.m_QuantityColumn, separator), quantity) && quantity > 0)
            entry.m_bHasHeader = false;
    }

    // Beside its part a BOM line gives a count or the names of the parts;
    // words alone do not make a parts list.
    if (entry.m_QuantityColumn <= 0 && entry.m_NamesColumn <= 0) return false;
    if (!entry.m_bHasHeader && !IsDataRow(first)) return false;
    if (found == 2 && !IsDataRow(lines[1])) return false;
    // One line that does not fit refuses the file; otherwise prose whose first two lines fit by
    // chance would pass.
    while (NextLine()) {
        const std::string_view line = CurrentLine();
        if (!IsText(line)) return false;
        if (!IsBlankLine(line) && !IsDataRow(line)) return false;
    }
    return true;
}

bool CImportBOM::Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) {
    if (!m_pEntry) m_pEntry = &m_OwnEntry;
    if (!CSectionImport::Open(path, docTemplate, checkOnly)) return false;
    // An importer can run on several files, and an error left from the last one would end the loop
    // of Process before its first line.
    m_bError = false;
    docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
    if (checkOnly && !Recognise()) return false;
    m_PathName = path;
    return true;
}

void CImportBOM::OnProcess() {
    if (m_pDesign) m_pDesign->StartUndoLevel(MsgBOMImportTitle);
    CSectionImport::OnProcess();
    // Undoing the level puts back the list as it was; this one is gone then.
    m_pList = nullptr;
    if (!m_pDesign) return;
    // ConduixNone, set when there is no parts list, takes the undo branch too, so the level opened
    // above is closed either way.
    if (m_Result == ConduixCompleted) m_pDesign->EndUndoLevel(MsgBOMImportTitle);
    else m_pDesign->UndoCurrentLevel();
}

void CImportBOM::ReadPart(std::string_view line) {
    const CTSIBOMFile& entry = *m_pEntry;
    const char separator = Separator();
    const auto field = [&](int column) { return tessellan::GetField(line, column, separator); };
    const std::string_view part = field(ShownColumn(entry.m_PartColumn));
    if (part.empty()) return;
    long long quantity = 1;
    if (const int column = Column(entry.m_QuantityColumn)) {
        long long value = 0;
        if (FieldInteger(field(column), value)) {
            // FieldInteger gives the limit of the type for too many digits, so such a count is
            // refused here as well, and the cast to int further down stays in range.
            if (value > kMaxBOMQuantity) {
                const std::string lineNumber = std::to_string(GetLineNumber());
                Error(MsgBOMQuantity, lineNumber.c_str(), std::string(Trimmed(field(column))).c_str());
                return;
            }
            // No count, or none that makes sense, still lists the part once.
            if (value > 0) quantity = value;
        }
    }
    const CString names(Column(entry.m_NamesColumn) ? field(entry.m_NamesColumn) : std::string_view());
    CString text;
    if (const int column = Column(entry.m_TextColumn)) text = CString(field(column));
    if (const int column = Column(entry.m_SecondTextColumn)) text = CString(field(column));
    // -1 stands for no number: it stays when the column is not read, the field is no integer or
    // the value does not fit an int.
    int number = -1;
    if (const int column = Column(entry.m_NumberColumn)) {
        long long value = 0;
        if (FieldInteger(field(column), value) && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max())
            number = static_cast<int>(value);
    }
    m_pList->Add(CString(part), text, number, static_cast<int>(quantity), names);
}

void CImportBOM::Process() {
    const CFilePath file(m_PathName);
    const std::string title = host::MessageText(MsgBOMImportTitle) + " - " + file.GetFileName().str();
    SetWindowTextA(title.c_str());
    m_pList = CPartsList::GetPartsList(m_pDesign, true);
    // ReadPart uses m_pList without a test, so the run has to end here when there is none.
    if (!m_pList) {
        m_Result = ConduixNone;
        return;
    }
    SetRange();
    bool header = m_pEntry->m_bHasHeader;
    while (!m_bError && !m_bStop && NextLine()) {
        SetPos();
        const std::string_view line = CurrentLine();
        if (header) {
            // The titles are the first line that holds anything.
            header = IsBlankLine(line);
            continue;
        }
        ReadPart(line);
        if (CheckForCancel()) m_bStop = true;
    }
    // Parts added before an error or a cancel are still in the list at this point; the aborted
    // result makes OnProcess undo them.
    m_Result = (m_bError || m_bStop) ? ConduixAborted : ConduixCompleted;
}

// m_pEntry still points to entry after the return, so entry has to outlive any later use of this
// importer that does not set another.
ConduixResult CImportBOM::ImportBOMFile(const CString& path, CDesign* design, CTSIBOMFile& entry) {
    m_pEntry = &entry;
    return Import(path, design);
}

std::unique_ptr<CTSIBOMFile> SniffBOMFile(const CString& path) {
    auto entry = std::make_unique<CTSIBOMFile>();
    entry->m_Path = path;
    CImportBOM importer;
    // Set before the check, so that the guesses land in the entry handed back and not in the
    // importer's own, which ends with it.
    importer.m_pEntry = entry.get();
    CDocTemplate* docTemplate = nullptr;
    if (!importer.IsValidFile(path, docTemplate)) return nullptr;
    return entry;
}

}  // namespace tessellan
