#include "drill/import_nc_drill.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "gerber/line_text.h"
#include "utility/documents.h"
#include "utility/file_path.h"
#include "utility/messages.h"

namespace tessellan {

namespace {

std::string_view LineOf(const CString& line) { return Trimmed(std::string_view(line.GetString(), line.GetLength())); }

// Integer digits beyond this cannot describe a coordinate.
constexpr int kMaxIntegerDigits = 18;

// Lines of the header looked at by the validity test.
constexpr int kSniffLines = 10;
// Lines after them read for the first hit, whose decimal point (or its lack) tells the format.
constexpr int kFirstHitLines = 200;

bool IsHit(std::string_view line) { return !line.empty() && (Upper(line[0]) == 'X' || Upper(line[0]) == 'Y'); }

}  // namespace

bool ReadUnitsLine(std::string_view line, CNumberFormat& format, bool* statesFormat) {
    std::size_t pos = 0;
    if (StartsWith(line, "INCH") || StartsWith(line, "M72")) {
        format.SetUnits(CNumberFormat::Inch);
        pos = 5;
    } else if (StartsWith(line, "METRIC") || StartsWith(line, "M71")) {
        format.SetUnits(CNumberFormat::Millimetre);
        pos = 7;
    } else {
        return false;
    }
    if (pos >= line.size()) return true;
    const std::string_view rest = line.substr(pos);
    if (StartsWith(rest, "LZ") || StartsWith(rest, "TZ")) {
        // LZ keeps leading zeros, so the trailing ones are left out; TZ the reverse.
        format.m_ZeroSuppression = Upper(rest[0]) == 'L' ? CNumberFormat::TrailingOmitted : CNumberFormat::LeadingOmitted;
        pos += 3;
        if (statesFormat) *statesFormat = true;
    }
    if (pos >= line.size()) return true;
    int at = static_cast<int>(pos);
    int digits = 0;
    if (CNumberFormat::ParseInteger(line, at, digits) && digits > 0 && digits <= kMaxIntegerDigits) {
        format.m_Integer = digits;
        if (statesFormat) *statesFormat = true;
    }
    return true;
}

CImportNCDrill::CImportNCDrill(CDrillPoints& target) : m_Target(target) {
    m_TitleId = MsgDrillImportTitle;
    m_pFormat = &m_OwnFormat;
}

bool CImportNCDrill::Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) {
    if (!CSectionImport::Open(path, docTemplate, checkOnly)) return false;
    m_bError = false;
    docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
    bool valid = false, statesFormat = false, decimalHit = false;
    bool hitSeen = false;
    for (int seen = 0; seen < kSniffLines && NextLine();) {
        const std::string_view line = LineOf(ReadLine());
        if (!line.empty() && (line[0] == ';' || line[0] == '/')) continue;
        ++seen;
        if (line == "M48" || (!line.empty() && line[0] == '%') || ReadUnitsLine(line, *m_pFormat, &statesFormat)) valid = true;
        if (IsHit(line) && !hitSeen) {
            hitSeen = true;
            decimalHit = line.find('.') != std::string_view::npos;
        }
    }
    if (!valid) return false;
    if (checkOnly && !statesFormat) {
        // Hits written with their point need no digits: the format they would take is the one stated.
        for (int more = 0; !hitSeen && more < kFirstHitLines && NextLine(); ++more) {
            const std::string_view line = LineOf(ReadLine());
            if (!IsHit(line)) continue;
            hitSeen = true;
            decimalHit = line.find('.') != std::string_view::npos;
        }
    }
    if (statesFormat || decimalHit) m_FormatSource = EDrillFormat::Stated;
    else m_FormatSource = m_pFormat->m_Units == CNumberFormat::Inch ? EDrillFormat::Guessed : EDrillFormat::Unknown;
    if (!checkOnly) {
        // The run reads the file again from its first line.
        m_Reader.Close();
        if (!CSectionImport::Open(path, docTemplate, false)) return false;
    }
    m_PathName = path;
    return true;
}

void CImportNCDrill::OnProcess() {
    // Reading drill data never changes the design: its undo level stays empty.
    if (m_pDesign) m_pDesign->StartUndoLevel(MsgDrillImportTitle);
    CSectionImport::OnProcess();
    if (!m_pDesign) return;
    if (m_Result == ConduixCompleted) m_pDesign->EndUndoLevel(MsgDrillImportTitle);
    else m_pDesign->UndoCurrentLevel();
}

void CImportNCDrill::LineError(unsigned message, int lineNumber) {
    // A set imports several files: the message says which one.
    const std::string line = std::to_string(lineNumber);
    Error(message, m_PathName.GetString(), line.c_str());
}

bool CImportNCDrill::ReadCoordinate(std::string_view line, int& pos, std::int32_t& value) const {
    if (!m_bDecimalPoints) return m_pFormat->ParseCoordinate(line, pos, true, value);
    // A plain number in the file's units: "Y2" beside "X1.5" is 2, not 0.002.
    int at = pos;
    bool negative = false;
    if (at < static_cast<int>(line.size()) && (line[static_cast<std::size_t>(at)] == '+' || line[static_cast<std::size_t>(at)] == '-'))
        negative = line[static_cast<std::size_t>(at++)] == '-';
    double number = 0;
    if (!CNumberFormat::ParseDecimal(line, at, number)) return false;
    if (!RoundToDesignUnits((negative ? -number : number) * m_pFormat->UnitFactor(), value)) return false;
    pos = at;
    return true;
}

void CImportNCDrill::ReadHit(std::string_view line) {
    const std::int32_t step = 2 * m_Target.m_Tolerance;
    int pos = 0;
    std::int32_t x = m_Current.x, y = m_Current.y;
    // Coordinates written with their point make the file one of decimal
    // numbers: its coordinates from then on are read as such.
    const std::size_t end = line.find_first_not_of("XYxy+-.0123456789");
    if (line.substr(0, end).find('.') != std::string_view::npos) m_bDecimalPoints = true;
    // Either coordinate may come first ("Y...X..."), each at most once.
    bool seenX = false, seenY = false;
    while (pos < static_cast<int>(line.size())) {
        const char axis = Upper(line[static_cast<std::size_t>(pos)]);
        bool& seen = axis == 'X' ? seenX : seenY;
        if ((axis != 'X' && axis != 'Y') || seen) break;
        seen = true;
        ++pos;
        std::int32_t value = 0;
        if (!ReadCoordinate(line, pos, value)) {
            LineError(MsgDrillCoordinateRange, GetLineNumber());
            return;
        }
        (axis == 'X' ? x : y) = SnapToStep(value, step);
    }
    m_Current = CPoint(x, y);
    if (!m_pWidth) m_pWidth = m_Target.AddWidth(0, 0);
    const std::int64_t hx = std::int64_t{x} + m_Offset.x, hy = std::int64_t{y} + m_Offset.y;
    if (hx < INT32_MIN || hx > INT32_MAX || hy < INT32_MIN || hy > INT32_MAX) {
        LineError(MsgDrillCoordinateRange, GetLineNumber());
        return;
    }
    m_Target.AddPoint(CPoint(static_cast<std::int32_t>(hx), static_cast<std::int32_t>(hy)), m_pWidth)->m_Line =
        GetLineNumber();
}

void CImportNCDrill::ReadTool(std::string_view line, int lineNumber) {
    int pos = 1;
    int tool = 0;
    if (!CNumberFormat::ParseInteger(line, pos, tool)) {
        LineError(MsgDrillLineUnreadable, lineNumber);
        return;
    }
    const std::size_t size = line.find_first_of("Cc", static_cast<std::size_t>(pos));
    if (size != std::string_view::npos) {
        // The units in force now: a units line of the body does not change this tool.
        int at = static_cast<int>(size) + 1;
        double number = 0;
        std::int32_t diameter = 0;
        if (!CNumberFormat::ParseDecimal(line, at, number) || !RoundToDesignUnits(number * ToolUnitFactor(), diameter)) {
            LineError(MsgDrillLineUnreadable, lineNumber);
            return;
        }
        if (diameter != 0) {
            CDrillWidth* width = m_Target.AddWidth(tool, diameter);
            if (m_bDefiningUnitlessTools) m_UnitlessTools.emplace_back(width, number);
        }
    }
    m_pWidth = m_Target.FindWidth(tool);
}

void CImportNCDrill::Process() {
    const CFilePath file(m_PathName);
    const std::string title = host::MessageText(MsgDrillImportTitle) + " - " + file.GetFileName().str();
    SetWindowTextA(title.c_str());
    // Tool diameters are in inches until a units line says otherwise.
    m_pFormat->m_FileUnits = CNumberFormat::Inch;
    m_HeaderTools.clear();
    m_UnitlessTools.clear();
    // Until the header states its units, its tools wait for them: the units
    // a header states hold for the tools written before them too.
    bool unitsAwaited = false;
    SetRange();
    while (!m_bError && !m_bStop && NextLine()) {
        SetPos();
        const std::string_view line = LineOf(ReadLine());
        if (line.empty()) continue;
        const char first = Upper(line[0]);
        if (unitsAwaited && (first == 'X' || first == 'Y' || first == '%' || line == "M95")) {
            // The header ends without units: its tools are read in inches until the body says otherwise.
            unitsAwaited = false;
            DefineHeaderTools(true);
        }
        if (first == 'X' || first == 'Y') {
            ReadHit(line);
        } else if (first == 'T' && unitsAwaited) {
            m_HeaderTools.emplace_back(line, GetLineNumber());
        } else if (first == 'T') {
            ReadTool(line, GetLineNumber());
        } else if (ReadUnitsLine(line, *m_pFormat)) {
            if (unitsAwaited) {
                unitsAwaited = false;
                DefineHeaderTools(false);
            } else {
                ResizeHeaderTools();
            }
        } else if (line == "M48") {
            unitsAwaited = true;
        } else if (first == 'M') {
            int pos = 1, code = 0;
            if (CNumberFormat::ParseInteger(line, pos, code) && code == 30) break;
        }
        if (CheckForCancel()) m_bStop = true;
    }
    if (!m_bError) DefineHeaderTools(true);
    m_Result = (m_bError || m_bStop) ? ConduixAborted : ConduixCompleted;
}

void CImportNCDrill::DefineHeaderTools(bool unitless) {
    const std::vector<std::pair<std::string, int>> tools = std::move(m_HeaderTools);
    m_HeaderTools.clear();
    m_bDefiningUnitlessTools = unitless;
    for (const auto& [line, number] : tools) {
        if (m_bError) break;
        ReadTool(line, number);
    }
    m_bDefiningUnitlessTools = false;
}

void CImportNCDrill::ResizeHeaderTools() {
    for (const auto& [width, size] : m_UnitlessTools) {
        std::int32_t diameter = 0;
        if (RoundToDesignUnits(size * ToolUnitFactor(), diameter) && diameter != 0) width->m_Diameter = diameter;
    }
    m_UnitlessTools.clear();
}

double CImportNCDrill::ToolUnitFactor() const {
    return m_pFormat->m_FileUnits == CNumberFormat::Millimetre ? 10000.0 : 254000.0;
}

ConduixResult CImportNCDrill::ImportDrillFile(const CString& path, CDesign* design, CTSINCDrillFile& entry,
                                              CLayer* layer, const CPoint& offset) {
    m_pFormat = &entry.m_Format;
    m_Offset = offset;
    m_Target.m_pLayer = layer;
    // One unit of the file's last digit: hits within it are the same hole.
    m_Target.SetTolerance(m_pFormat->LeastDigit());
    m_pWidth = nullptr;
    m_Current = CPoint(0, 0);
    m_bDecimalPoints = false;
    const std::size_t points = m_Target.GetCount(), widths = m_Target.GetWidthCount();
    m_Target.BeginFile(path.str());
    const ConduixResult result = Import(path, design);
    if (result != ConduixCompleted) m_Target.Truncate(points, widths);
    return result;
}

std::unique_ptr<CTSINCDrillFile> SniffDrillFile(const CString& path, EDrillFormat* source) {
    auto entry = std::make_unique<CTSINCDrillFile>();
    entry->m_Path = path;
    CDrillPoints unused;
    CImportNCDrill importer(unused);
    importer.m_pFormat = &entry->m_Format;
    CDocTemplate* docTemplate = nullptr;
    if (!importer.IsValidFile(path, docTemplate)) return nullptr;
    if (importer.m_FormatSource == EDrillFormat::Guessed) {
        // Inch coordinates of an unstated format: four decimals, leading zeros omitted, whatever the hits.
        entry->m_Format.m_Integer = 2;
        entry->m_Format.m_Decimal = 4;
        entry->m_Format.m_ZeroSuppression = CNumberFormat::LeadingOmitted;
    }
    if (source) *source = importer.m_FormatSource;
    return entry;
}

}  // namespace tessellan
