#pragma once
// CImportNCDrill: reads an NC drill file (a header of units and tool
// diameters, then tool selections and hits) into a drill point list. It adds
// nothing to the design: the multi-file import aligns the list to the Gerber
// data, whose flashes take their holes and layers from it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conduix/section_import.h"
#include "drill/drill_points.h"
#include "gerber/number_format.h"
#include "set/file_entries.h"

class CDesign;
class CLayer;

namespace tessellan {

// Host message numbers of the drill reader.
enum EDrillMessage : unsigned {
    MsgDrillImportTitle = 23249,
    // Our own: a line that stops the file, with the file and the line.
    MsgDrillLineUnreadable = 23381,
    MsgDrillCoordinateRange = 23382,
};

// A units and zero header line ("INCH,LZ", "METRIC,TZ,3", "M71", "M72"):
// applied to the format; false (format untouched) when the line names no units.
// `statesFormat`, when given, is set when the line also gives the zeros or the digits.
bool ReadUnitsLine(std::string_view line, CNumberFormat& format, bool* statesFormat = nullptr);

// What the sniffed header gave the entry's number format.
enum class EDrillFormat {
    Stated,   // the header gives its zeros or digits, or the hits carry their decimal point
    Guessed,  // inches and nothing more: read as 2.4, leading zeros omitted, as other readers do
    Unknown,  // millimetres and nothing more: readers differ, the default format stays
};

class CImportNCDrill : public CSectionImport {
public:
    explicit CImportNCDrill(CDrillPoints& target);

    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;
    void OnProcess() override;
    void Process() override;

    // One drill file of the multi-file import: its hits, moved by the offset,
    // go into the target list on the layer given. A run that did not complete
    // (cancelled, or a line that cannot be read) leaves nothing in the list.
    ConduixResult ImportDrillFile(const CString& path, CDesign* design, CTSINCDrillFile& entry, CLayer* layer,
                                  const CPoint& offset);

    CNumberFormat* m_pFormat = nullptr;
    CPoint m_Offset;
    // After a check-only Open: what the header said of the number format.
    EDrillFormat m_FormatSource = EDrillFormat::Stated;

private:
    void ReadHit(std::string_view line);
    void ReadTool(std::string_view line, int lineNumber);
    // The tools the header defined, in the units the header states
    // (`unitless`: it stated none, and they wait for the body's units).
    void DefineHeaderTools(bool unitless);
    // The first units line of the body, after a header that stated none:
    // its tools take the body's units, as the programs that write them mean.
    void ResizeHeaderTools();
    // Design units per unit of a tool size: the units in force.
    double ToolUnitFactor() const;
    // A coordinate after X or Y: digits in the file's format, or in a file of
    // decimal coordinates a plain number.
    bool ReadCoordinate(std::string_view line, int& pos, std::int32_t& value) const;
    void LineError(unsigned message, int lineNumber);

    CDrillPoints& m_Target;
    CNumberFormat m_OwnFormat;
    CDrillWidth* m_pWidth = nullptr;
    CPoint m_Current;
    bool m_bDecimalPoints = false;
    // Tool lines of the header (text, line number), defined when the header ends.
    std::vector<std::pair<std::string, int>> m_HeaderTools;
    // Whether the tools being defined come from a header without units, and
    // those tools with the sizes their lines give, until a units line comes.
    bool m_bDefiningUnitlessTools = false;
    std::vector<std::pair<CDrillWidth*, double>> m_UnitlessTools;
};

// A file entry with the format the file's header gives, or null when the
// file is no drill file. A header that states no format gets the one other
// readers take for it where they agree (`source` tells which).
std::unique_ptr<CTSINCDrillFile> SniffDrillFile(const CString& path, EDrillFormat* source = nullptr);

}  // namespace tessellan
