// Cutting a Gerber file into commands and interpreting each one: codes,
// coordinates, arc centres and the parameter blocks.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "design/design.h"
#include "figura/geometry.h"
#include "gerber/design_lookup.h"
#include "gerber/import_gerber.h"
#include "gerber/line_text.h"
#include "utility/documents.h"

namespace tessellan {

namespace {

std::int64_t RoundedDistance(const CPoint& a, const CPoint& b) {
    return std::llround(PointLargeDistance(a, b));
}

// The sums are formed in 64 bits and held to the 32-bit range here, so 2147483000 + 1000 becomes
// 2147483647 instead of wrapping to a negative coordinate.
CPoint Saturated(std::int64_t x, std::int64_t y) {
    auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return CPoint(clamp(x), clamp(y));
}

}  // namespace

CImportGerber::CImportGerber() {
    m_TitleId = MsgImportTitle;
    m_pFormat = &m_OwnFormat;
}

CImportGerber::~CImportGerber() = default;

// The check pass stays silent, because there a file of another kind is an expected answer; callers
// that can fail must therefore also return false themselves.
void CImportGerber::MalformedCommand() {
    if (m_bCheckOnly) return;
    const std::string line = std::to_string(GetLineNumber());
    Error(MsgMalformedCommand, line.c_str());
}

// Returns the next command with its terminator, a percent block with both its percent signs.
// m_Line and m_LinePos keep the unread rest between calls, so "X100D02*M02*" on one line serves
// two calls. False means the file has ended or the command could not be completed.
bool CImportGerber::ReadCommand(CString& command) {
    command.Empty();
    auto lineUsed = [this] {
        return m_Line.IsEmpty() || m_LinePos >= m_Line.GetLength() || m_Line == "*";
    };
    // A star at the start of a new line is skipped between commands and inside a percent block.
    // Inside an ordinary command it must stay, as it may be the very terminator that is being
    // looked for.
    auto nextLine = [this](bool skipStar) {
        SetPos();
        if (!NextLine()) return false;
        m_Line = ReadLine();
        m_LinePos = skipStar && !m_Line.IsEmpty() && m_Line[0] == '*' ? 1 : 0;
        return true;
    };
    for (;;) {
        while (lineUsed())
            if (!nextLine(true)) return false;
        // Blanks and line ends between two commands belong to neither; so
        // does a lone "*", an empty command ("G04 note ***" ends in two).
        const std::string& line = m_Line.str();
        while (m_LinePos < m_Line.GetLength() &&
               (line[static_cast<std::size_t>(m_LinePos)] == '*' ||
                std::isspace(static_cast<unsigned char>(line[static_cast<std::size_t>(m_LinePos)]))))
            ++m_LinePos;
        if (m_LinePos < m_Line.GetLength()) break;
    }

    std::string text;
    const char terminator = m_Line[m_LinePos] == '%' ? '%' : '*';
    // The first character is taken before the search, otherwise the opening percent sign of a
    // block would be found as its closing one.
    text += m_Line[m_LinePos++];
    for (;;) {
        const std::string& line = m_Line.str();
        const std::size_t end = line.find(terminator, static_cast<std::size_t>(m_LinePos));
        const std::size_t stop = end == std::string::npos ? line.size() : end + 1;
        const std::size_t piece = stop - static_cast<std::size_t>(m_LinePos);
        if (text.size() + piece > static_cast<std::size_t>(kMaxCommandLength)) {
            // A command without its end would otherwise take the whole file into memory.
            MalformedCommand();
            return false;
        }
        text.append(line, static_cast<std::size_t>(m_LinePos), piece);
        m_LinePos = static_cast<int>(stop);
        if (end != std::string::npos) break;
        // Line breaks are dropped: a command may run over several lines.
        do {
            if (!nextLine(terminator == '%')) {
                // The file ends inside a command: it was cut short.
                MalformedCommand();
                return false;
            }
        } while (m_Line.IsEmpty());
    }
    command = CString(std::move(text));
    return true;
}

// Works through parameter blocks until one ordinary command has been interpreted. False covers the
// plain end of the file as well as a failure; end is set by a stop code in the command.
bool CImportGerber::InterpretCommand(bool& end) {
    end = false;
    for (;;) {
        CString command;
        if (!ReadCommand(command)) return false;
        const std::string_view text = Trimmed(command.view());
        if (!text.empty() && text.front() == '%') {
            if (!InterpretBlock(CString(text.substr(1)))) return false;
            continue;
        }
        return InterpretOrdinary(CString(text), end);
    }
}

// Cuts the block into parts that each keep their terminator: "FSLAX24Y24*MOIN*%" gives the format,
// the units and a lone "%" that matches nothing. The check pass passes over apertures, macros and
// polarity.
bool CImportGerber::InterpretBlock(CString block) {
    std::string_view rest = block.view();
    while (!rest.empty()) {
        rest = Trimmed(rest);
        if (rest.empty()) break;
        const std::size_t cut = rest.find_first_of("*%");
        const std::string_view sub = rest.substr(0, cut == std::string_view::npos ? rest.size() : cut + 1);
        // The format is read in both passes, so that every run starts from the file's own beginning.
        if (StartsWith(rest, "FS")) {
            ReadFormatSpec(CString(sub));
        } else if (StartsWith(rest, "MO")) {
            ReadUnitsMode(CString(sub));
        } else if (!m_bCheckOnly && StartsWith(rest, "ADD")) {
            ReadApertureDefinition(CString(sub));
        } else if (StartsWith(rest, "AM")) {
            // The primitives of a macro run to the block's end, each ending with "*".
            if (!m_bCheckOnly) ReadApertureMacro(CString(rest));
            break;
        } else if (!m_bCheckOnly && (StartsWith(rest, "LP") || StartsWith(rest, "IP"))) {
            ReadPolarity(CString(sub));
        }
        // The readers above return nothing, so a failure inside them is seen only through
        // m_bError.
        if (m_bError) return false;
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return true;
}

std::int32_t CImportGerber::Snap(std::int32_t value) const {
    if (m_Tolerance <= 0) return value;
    // A value already on the file's own grid stays where the file put it.
    if (m_GridStep > 0) {
        // With a step of 2.54 the value 8 is nearest to step 3, which is 7.62 and rounds back to
        // 8, so it is kept. A value that does not come back unchanged goes to the coarser grid
        // below.
        const double onGrid = std::round(value / m_GridStep) * m_GridStep;
        std::int32_t rounded = 0;
        if (RoundToDesignUnits(onGrid, rounded) && rounded == value) return value;
    }
    return Grid(value, 2 * m_Tolerance);
}

// Has to follow a change of units or digits, because Snap works with these two derived values.
// With four decimals the step is a ten-thousandth of the unit factor.
void CImportGerber::FormatChanged() {
    m_Tolerance = m_pFormat->LeastDigit();
    m_GridStep = m_pFormat->UnitFactor() * std::pow(10.0, -std::clamp(m_pFormat->m_Decimal, 0, 18));
}

// Interprets one command up to its star. The position, D code, operation, arc direction and region
// mode carry over from earlier commands, so "X100*" keeps the last Y; the arc and operation flags
// are cleared each time and tell what this command itself gave.
bool CImportGerber::InterpretOrdinary(const CString& command, bool& end) {
    m_Previous = m_Current;
    m_ArcCentre = m_Current;
    m_bArc = false;
    m_bOperation = false;
    m_bCoordinates = false;
    const std::string_view text = command.view();
    const int length = static_cast<int>(text.size());
    CPoint offset;
    bool centreGiven = false;
    int pos = 0;
    while (pos < length && text[pos] != '*') {
        const char code = Upper(text[pos++]);
        std::int32_t value = 0;
        int number = 0;
        // A code that was read leaves the switch with continue; a break out of it means the code
        // or its number was unreadable and leads to the error below.
        switch (code) {
            case 'G':
                if (!CNumberFormat::ParseInteger(text, pos, number)) break;
                switch (number) {
                    case 2: case 20: case 21: m_bArc = true; m_bCounterClockwise = false; break;
                    case 3: case 30: case 31: m_bArc = true; m_bCounterClockwise = true; break;
                    // The last character is the star, so the loop ends there and the length check
                    // after it still holds.
                    case 4: pos = length - 1; break;  // a comment runs to the command's end
                    // The path and the regions are finished before the flag changes, so that what
                    // was collected so far is completed in the mode it was drawn in.
                    case 36: FinishPath(); MakeRegions(); m_bRegion = true; break;
                    case 37: FinishPath(); MakeRegions(); m_bRegion = false; break;
                    case 74: m_bMultiQuadrant = false; m_bSignedOffsets = false; break;
                    case 75: m_bMultiQuadrant = true; m_bSignedOffsets = true; break;
                    case 70: m_pFormat->SetUnits(CNumberFormat::Inch); FormatChanged(); break;
                    case 71: m_pFormat->SetUnits(CNumberFormat::Millimetre); FormatChanged(); break;
                    default: break;
                }
                continue;
            case 'X':
            case 'Y':
                if (!m_pFormat->ParseCoordinate(text, pos, true, value)) break;
                (code == 'X' ? m_Current.x : m_Current.y) = Snap(value);
                m_bOperation = m_bCoordinates = true;
                continue;
            case 'I':
            case 'J':
                if (!m_pFormat->ParseCoordinate(text, pos, true, value)) break;
                (code == 'I' ? offset.x : offset.y) = value;
                // Centre offsets make an arc even without a G code in the same command; the
                // direction is then the one last set.
                m_bArc = true;
                centreGiven = true;
                m_bOperation = m_bCoordinates = true;
                continue;
            case 'D':
                if (!CNumberFormat::ParseInteger(text, pos, number)) break;
                m_DCode = number;
                // Codes 1 to 3 also set the operation. After D01 a D10 changes m_DCode, while
                // m_Operation stays 1.
                if (number >= 1 && number <= 3) m_Operation = number;
                m_bOperation = true;
                continue;
            case 'M':
                if (!CNumberFormat::ParseInteger(text, pos, number)) break;
                if (number == 0 || number == 1 || number == 2 || number == 30) end = true;
                continue;
            default:
                break;
        }
        MalformedCommand();
        return false;
    }
    // The star must be the last character; an empty text, where pos is 0 and the length 0, fails
    // here too.
    if (pos != length - 1) {
        MalformedCommand();
        return false;
    }
    if (centreGiven && (offset.x != 0 || offset.y != 0)) ResolveArcCentre(offset);
    return true;
}

// Chooses the arc's centre from the start point, the end point and the offsets. From (100,0) to
// (0,100) counterclockwise with I100J0, the centre (200,0) has radii 100 and 224 and is refused;
// the mirrored (0,0) has 100 twice and a quarter turn, so it is taken.
void CImportGerber::ResolveArcCentre(const CPoint& offset) {
    const std::int64_t px = m_Previous.x, py = m_Previous.y, i = offset.x, j = offset.y;
    CPoint centre = Saturated(px + i, py + j);
    // G75 gives the centre with its signs: a short arc whose radii differ a
    // little must not take a mirrored centre and go the long way round.
    if (m_bSignedOffsets) {
        m_ArcCentre = centre;
        return;
    }
    const std::int64_t d1 = RoundedDistance(m_Previous, centre);
    const std::int64_t d2 = RoundedDistance(m_Current, centre);
    const std::int64_t d3 = RoundedDistance(m_Previous, m_Current);
    // The radii may differ by a tenth of the shortest distance: 10 in the example of 100, 224 and
    // 141. Below a distance of 10 the division gives 0, and the first search then accepts equal
    // radii only.
    const std::int64_t t = std::min({d1, d2, d3}) / 10;
    // Single-quadrant data gives the offsets without their signs, and its
    // arcs turn by 90 degrees at most: the first sign reading that makes
    // such an arc is its centre, as gerbv reads it.
    const CPoint candidates[] = {centre, Saturated(px - i, py + j), Saturated(px + i, py - j), Saturated(px - i, py - j)};
    for (const CPoint& candidate : candidates) {
        const std::int64_t radius = RoundedDistance(m_Previous, candidate);
        if (std::llabs(RoundedDistance(m_Current, candidate) - radius) <= t && AtMostAQuarter(candidate)) {
            m_ArcCentre = candidate;
            return;
        }
    }
    // No sign reading gave an arc of a quarter or less. The offsets as written are kept if their
    // radii agree; otherwise a mirrored centre is chosen by its radii alone, and if none fits, the
    // written one remains.
    if (std::llabs(d2 - d1) > t) {
        for (const CPoint& candidate : {candidates[1], candidates[2], candidates[3]}) {
            const std::int64_t radius = RoundedDistance(m_Previous, candidate);
            if (std::llabs(RoundedDistance(m_Current, candidate) - radius) < t) {
                centre = candidate;
                break;
            }
        }
    }
    m_ArcCentre = centre;
}

bool CImportGerber::AtMostAQuarter(const CPoint& centre) const {
    const double from = std::atan2(double(m_Previous.y) - centre.y, double(m_Previous.x) - centre.x);
    const double to = std::atan2(double(m_Current.y) - centre.y, double(m_Current.x) - centre.x);
    // Measured in the direction of travel and brought above zero: counterclockwise from 135 to
    // -135 degrees is -270, thus 90, and passes, while clockwise it is 270 and fails.
    double sweep = m_bCounterClockwise ? to - from : from - to;
    if (sweep < 0) sweep += 2 * M_PI;
    // A little over a quarter: the ends are rounded to the file's grid.
    return sweep <= M_PI / 2 + 0.01;
}

// "FSLAX24Y24*" sets leading zeros omitted, type 0, two integer digits and four decimals. Reading
// stops after the X digits, which then serve both axes. What the block does not give keeps its
// earlier value.
void CImportGerber::ReadFormatSpec(const CString& block) {
    const std::string_view text = block.view();
    const int length = static_cast<int>(text.size());
    int pos = 2;
    if (pos < length) {
        switch (Upper(text[pos])) {
            case 'L': m_pFormat->m_ZeroSuppression = CNumberFormat::LeadingOmitted; ++pos; break;
            case 'T': m_pFormat->m_ZeroSuppression = CNumberFormat::TrailingOmitted; ++pos; break;
            case 'D': m_pFormat->m_ZeroSuppression = CNumberFormat::AllDigits; ++pos; break;
            default: break;
        }
    }
    while (pos < length) {
        const char letter = Upper(text[pos++]);
        if (letter == 'A') {
            m_pFormat->m_Type = 0;
        } else if (letter == 'I') {
            m_pFormat->m_Type = 1;
        } else if (letter == 'N' || letter == 'G') {
            pos = CNumberFormat::SkipNumber(text, pos);
        } else if (letter == 'X') {
            if (pos + 1 < length && std::isdigit(static_cast<unsigned char>(text[pos])) &&
                std::isdigit(static_cast<unsigned char>(text[pos + 1]))) {
                m_pFormat->m_Integer = text[pos] - '0';
                m_pFormat->m_Decimal = text[pos + 1] - '0';
            }
            break;
        } else if (letter == '*' || letter == '%') {
            break;
        }
    }
    FormatChanged();
}

void CImportGerber::ReadUnitsMode(const CString& block) {
    const std::string_view text = block.view().substr(2);
    if (StartsWith(text, "IN")) m_pFormat->SetUnits(CNumberFormat::Inch);
    else if (StartsWith(text, "MM")) m_pFormat->SetUnits(CNumberFormat::Millimetre);
    FormatChanged();
}

// Both LP and IP arrive here and share one flag: the third letter C or N makes it clear, D or P
// dark, and another letter leaves it alone.
void CImportGerber::ReadPolarity(const CString& block) {
    if (block.GetLength() < 3) return;
    switch (Upper(block[2])) {
        case 'C':
        case 'N':
            m_bDark = false;
            Warning(MsgClearPolarity);
            break;
        case 'D':
        case 'P':
            m_bDark = true;
            break;
        default:
            break;
    }
}

// Puts the reader back to the state before the first command, ahead of the check and again ahead
// of the import. Without it, the format and modes read during the check would carry over into the
// import. Clearing the apertures also drops the design styles cached in them.
void CImportGerber::ResetReadingState() {
    m_Line.Empty();
    m_LinePos = 0;
    m_DCode = 2;
    m_Current = m_Previous = m_ArcCentre = CPoint();
    m_bArc = m_bCounterClockwise = m_bRegion = false;
    m_bMultiQuadrant = true;
    // Until a G74 or G75 comes, the offsets count as unsigned, so ResolveArcCentre tries the sign
    // readings.
    m_bSignedOffsets = false;
    m_bDark = true;
    m_bOperation = m_bCoordinates = false;
    m_Operation = 2;
    *m_pFormat = m_StartFormat;
    FormatChanged();
    m_ApertureTable.RemoveAll();
    m_Macros.clear();
    m_RegionContours.clear();
}

// Checks the file by interpreting up to 251 ordinary commands without creating apertures or
// reporting malformed commands; a shorter file must reach its stop code. The format set before the
// call is saved first, as it is the starting point of each pass and is put back when the check
// fails.
bool CImportGerber::Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) {
    m_StartFormat = *m_pFormat;
    m_bCheckOnly = true;
    if (!CSectionImport::Open(path, docTemplate, checkOnly)) {
        m_bCheckOnly = false;
        return false;
    }
    m_bError = false;
    docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
    ResetReadingState();
    bool end = false;
    bool valid = InterpretCommand(end);
    for (int further = 0; valid && !end && further < 250; ++further) valid = InterpretCommand(end);
    valid = valid && !m_bError;
    m_bCheckOnly = false;
    if (!valid) {
        *m_pFormat = m_StartFormat;
        return false;
    }
    // After a check-only run this is skipped, so the format read from the file stays in m_pFormat
    // for the caller.
    if (!checkOnly) {
        // The import reads the file again from its first line and its first state.
        m_Reader.Close();
        if (!CSectionImport::Open(path, docTemplate, false)) return false;
        docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
        ResetReadingState();
    }
    m_PathName = path;
    return true;
}

}  // namespace tessellan
