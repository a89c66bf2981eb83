#pragma once
// CImportComponentCSV: places the parts of a PCB design from a CSV file
// whose header names the columns (reference, part, side, rotation, x, y).
// Parts the design lacks are added from the part name. One undo level.
#include <array>
#include <limits>
#include <memory>
#include <optional>

#include "conduix/section_import.h"
#include "utility/csv_reader.h"

namespace linkroll {

class CImportPlacementDialog;

// The column kinds, in the order their names are tried.
enum EPlacementColumn { ColumnReference, ColumnComponent, ColumnSide, ColumnRotation, ColumnX, ColumnY, ColumnCount };

// Position modes: what a row's x and y give.
enum EPositionMode { ModeNone = 0, ModePlacementPosition = 1, ModeComponentCentre = 2, ModeComponentPosition = 3 };

class CImportComponentCSV : public CSectionImport {
public:
    CImportComponentCSV();
    ~CImportComponentCSV() override;

    void Close() override;
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;
    void Process() override;
    int GetLineNumber() override { return m_Csv.GetLineNumber(); }
    CDialog* GetCreateDesignDialog(const CString& path) override;
    CImportReader* GetReader() override { return nullptr; }

    std::array<int, ColumnCount> m_Columns;
    int m_DetectedMode = ModeNone;
    int m_PositionMode = ModeNone;
    int m_Units = 1;

private:
    // Reads and maps the header; false (the error kept) when it is refused.
    bool ReadHeader(bool showErrors);
    // Maps the current line's fields to column kinds; false when none maps.
    bool MapColumns(int fieldCount);
    bool HasPositionColumns() const;
    void ReadOneLine();
    void ReadRow();
    CString Field(EPlacementColumn kind) const;
    // A number field: nothing when empty, false (reported) when it is not a
    // finite number no larger (either way) than the limit.
    bool ReadNumber(EPlacementColumn kind, const char* what, std::optional<double>& value,
                    double limit = std::numeric_limits<double>::max());
    void ReportRowError();

    CCsvReader m_Csv;
    bool m_bHeaderRead = false;
    std::optional<CString> m_UnknownField;  // the header's first field that names no column kind
    std::unique_ptr<CImportPlacementDialog> m_pDialog;
};

}  // namespace linkroll
