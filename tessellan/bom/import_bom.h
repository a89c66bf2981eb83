#pragma once
// CImportBOM: reads a bill of materials, one part per line in separated
// columns, into the design's parts list (Layoutkit's CPartsList). The
// multi-file import has the host place the listed parts afterwards. The same
// class tells a BOM file and guesses its columns when the file is added to
// the file list.
#include <memory>
#include <string_view>

#include "conduix/section_import.h"
#include "set/file_entries.h"

class CDesign;
class CPartsList;

namespace tessellan {

// Host message numbers of the BOM import.
enum EBOMMessage : unsigned {
    MsgBOMImportTitle = 23254,
    MsgBOMQuantity = 23259,
};

// Quantities above this are refused: no bill of materials lists so many of one line.
constexpr long long kMaxBOMQuantity = 200;

// The n-th field (from 1) of a line with the separator: a field in double
// quotes runs to the quote that is followed by the separator or ends the
// line (to the line's end when there is none) and loses its quotes; blanks
// around a field are not part of it. Fields past the end are empty.
std::string_view GetField(std::string_view line, int n, char separator);

// The whole field as an integer (blanks around it allowed); false when it is
// not one. Digits beyond the range of the type give its largest value.
bool FieldInteger(std::string_view field, long long& value);

class CImportBOM : public CSectionImport {
public:
    CImportBOM();

    // checkOnly: recognises a BOM file and fills the entry's separator,
    // columns, header flag and first two lines. Otherwise opens the file for
    // the run.
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;
    void OnProcess() override;
    void Process() override;

    // One BOM file of the multi-file import into the design's parts list, in
    // an undo level of its own: a run that did not complete leaves the list
    // as it was. Gives the run's result.
    ConduixResult ImportBOMFile(const CString& path, CDesign* design, CTSIBOMFile& entry);

    // The n-th field of a line with the entry's separator.
    CString GetField(const CString& line, int n) const;

    CTSIBOMFile* m_pEntry = nullptr;

private:
    char Separator() const;
    bool Recognise();
    // Whether a line after the header holds what a BOM line holds: text, a
    // part, and the parts' names or a count.
    bool IsDataRow(std::string_view line) const;
    // The current line, without a byte-order mark at the file's start.
    std::string_view CurrentLine() const;
    void ReadPart(std::string_view line);

    CTSIBOMFile m_OwnEntry;
    CPartsList* m_pList = nullptr;
};

// A file entry with the guessed separator, columns and header, or null when
// the file is no BOM file.
std::unique_ptr<CTSIBOMFile> SniffBOMFile(const CString& path);

}  // namespace tessellan
