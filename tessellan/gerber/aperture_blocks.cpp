// The "ADD" and "AM" parameter blocks: apertures and aperture macros.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "gerber/import_gerber.h"
#include "gerber/macro_shape.h"

namespace tessellan {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Truncated toward zero, as the polygon sizes are.
int Truncated(double value) {
    // The negated comparison also catches NaN, which compares false with everything; casting it,
    // or a value beyond int, would be undefined, so 0 is returned.
    if (!(std::fabs(value) < 2147483647.0)) return 0;
    return static_cast<int>(value);
}

}  // namespace

// Takes one block such as "ADD10C,0.05X0.02*": after the number, the template name runs to the
// comma or star. Lengths are converted with the format in force at this moment, so units and
// digits must have been read before. C, R, O and P become records here; other names go to
// BindMacro.
void CImportGerber::ReadApertureDefinition(const CString& block) {
    const std::string_view text = block.view();
    const int length = static_cast<int>(text.size());
    int pos = 3;
    int number = 0;
    if (!CNumberFormat::ParseInteger(text, pos, number)) {
        MalformedCommand();
        return;
    }
    if (m_ApertureTable.FindByNumber(number)) return;  // a second definition is ignored
    int nameEnd = pos;
    while (nameEnd < length && text[nameEnd] != ',' && text[nameEnd] != '*') ++nameEnd;
    const std::string name(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(nameEnd - pos)));
    pos = nameEnd;
    if (pos < length && text[pos] == ',') ++pos;
    while (pos < length && IsBlank(text[pos])) ++pos;
    auto nextField = [&]() {
        if (pos < length && Upper(text[pos]) == 'X') ++pos;
    };
    // Reads up to count lengths, stepping over the X after each. Missing trailing fields are no
    // error: values not reached keep what the caller put in them, so "C,0.05*" leaves the hole at
    // 0.
    auto lengths = [&](int count, std::int32_t* values) {
        for (int i = 0; i < count; ++i) {
            if (pos >= length) return true;
            if (!std::isdigit(static_cast<unsigned char>(text[pos])) && text[pos] != '.') return true;
            if (!m_pFormat->ParseLength(text, pos, values[i])) return false;
            nextField();
        }
        return true;
    };

    std::int32_t v[3] = {0, 0, 0};
    const std::string upperName = [&] {
        std::string u = name;
        for (char& c : u) c = Upper(c);
        return u;
    }();
    if (upperName == "C") {
        if (!lengths(2, v)) return MalformedCommand();
        m_ApertureTable.Insert(number, 0, v[0], 0, 0, CAngle(), v[1]);
        return;
    }
    if (upperName == "R" || upperName == "O") {
        if (!lengths(3, v)) return MalformedCommand();
        // A rectangle with equal sides is stored as shape 1, otherwise as shape 2; an O stays
        // shape 3 even when its sides are equal.
        const int shape = upperName == "O" ? 3 : (v[0] == v[1] ? 1 : 2);
        if (shape == 1) {
            m_ApertureTable.Insert(number, shape, v[0], v[0], 0, CAngle(), v[2]);
        } else {
            // The smaller side becomes the size and the larger the length, so a shape wider than
            // tall is turned: 60 by 20 is stored as size 20, length 60 with angle 90000.
            const bool turned = v[1] < v[0];
            m_ApertureTable.Insert(number, shape, std::min(v[0], v[1]), std::max(v[0], v[1]), 0,
                                   turned ? CAngle(90000) : CAngle(), v[2]);
        }
        return;
    }
    if (upperName == "P") {
        std::int32_t diameter = 0, hole = 0;
        int vertices = 0;
        double rotation = 0;
        if (!lengths(1, &diameter) || !CNumberFormat::ParseInteger(text, pos, vertices)) return MalformedCommand();
        nextField();
        if (pos < length && (std::isdigit(static_cast<unsigned char>(text[pos])) || text[pos] == '.')) {
            CNumberFormat::ParseDecimal(text, pos, rotation);
            nextField();
        }
        if (!lengths(1, &hole)) return MalformedCommand();
        // A polygon needs corners: no vertex count has no shape (nor an angle of 180/n).
        if (vertices <= 0) return MalformedCommand();
        // A Gerber polygon without rotation has a corner on the X axis, so half a corner step is
        // added to turn the pad shape to match: 45 degrees for four corners, 22.5 for eight.
        const CAngle angle = CAngle(CAngle::AngleNormalize(CAngle::FromDegrees(rotation + 180.0 / vertices)));
        switch (vertices) {
            case 4: {
                // The diameter is measured across the corners, the pad size across the flats: a
                // diameter of 1000 gives 707 here, and the factors below give 923 for eight
                // corners and 866 for six.
                const int side = Truncated(diameter / 1.4142135623730951);
                m_ApertureTable.Insert(number, 1, side, side, 0, angle, hole);
                return;
            }
            case 8:
                m_ApertureTable.Insert(number, 9, Truncated(diameter * 0.9238795325112867), 0, 0, angle, hole);
                return;
            case 6:
                m_ApertureTable.Insert(number, 24, Truncated(diameter * 0.8660254037844386), 0, 0, angle, hole);
                return;
            default:
                // No pad shape has these corners: the round pad the polygon fits in stands for it.
                Warning(MsgMacroPrimitive, name.c_str());
                m_ApertureTable.Insert(number, 0, diameter, 0, 0, CAngle(), hole);
                return;
        }
    }
    // Any other template names an aperture macro; its parameters follow as plain numbers.
    std::vector<double> parameters;
    while (pos < length && text[pos] != '*' && parameters.size() < 1000) {
        const bool negative = text[pos] == '-';
        if (negative || text[pos] == '+') ++pos;
        double value = 0;
        const int before = pos;
        if (!CNumberFormat::ParseDecimal(text, pos, value) || pos == before) break;
        parameters.push_back(negative ? -value : value);
        nextField();
    }
    BindMacro(number, CString(name), parameters);
}

// Turns an aperture that names a macro into an ordinary record. The macro's block must come
// earlier in the file. A failure warns and inserts nothing, so the number stays undefined and a
// later definition of it is still accepted.
void CImportGerber::BindMacro(int number, const CString& name, const std::vector<double>& parameters) {
    const MacroDefinition* macro = nullptr;
    for (const MacroDefinition& candidate : m_Macros)
        if (candidate.name.CompareNoCase(name) == 0) {
            macro = &candidate;
            break;
        }
    if (!macro || !m_ApertureTable.FindMacro(name)) {
        Warning(MsgUnboundMacro, name);
        return;
    }
    const MacroShape shape = EvaluateMacro(macro->body, parameters);
    if (shape.result == MacroShape::TooFewFields) {
        Warning(MsgMacroPrimitive, name);
        return;
    }
    if (shape.result == MacroShape::Approximated) Warning(MsgMacroPrimitive, name);
    std::int32_t size = 0, length = 0;
    const double factor = m_pFormat->UnitFactor();
    // The macro is evaluated in the file's units, so its lengths are scaled only now; a negative
    // or unrepresentable result is refused before it reaches the table.
    if (!RoundToDesignUnits(shape.size * factor, size) || !RoundToDesignUnits(shape.length * factor, length) ||
        size < 0 || length < 0) {
        Warning(MsgMacroPrimitive, name);
        return;
    }
    // Each D code bound to the macro gets its own record; the macro stays free for the next.
    const CAngle angle(CAngle::AngleNormalize(CAngle::FromDegrees(shape.angleDegrees)));
    m_ApertureTable.Insert(number, shape.shape, size, length, 0, angle, 0);
}

// "AMRING*1,1,0.5,0,0*%" gives the name "RING" and the body "1,1,0.5,0,0*": the percent sign is
// trimmed, the last star stays. Without a star the name is "?" and the body empty.
void CImportGerber::ReadApertureMacro(const CString& block) {
    std::string_view text = block.view().substr(2);
    const std::size_t star = text.find('*');
    std::string name = star == std::string_view::npos ? std::string("?") : std::string(text.substr(0, star));
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    std::string_view body = star == std::string_view::npos ? std::string_view() : text.substr(star + 1);
    while (!body.empty() && (IsBlank(body.back()) || body.back() == '%')) body.remove_suffix(1);
    // BindMacro needs both entries, so they are added together. Of two macros with one name the
    // first is used, since both searches run from the front.
    m_Macros.push_back({CString(name), std::string(body)});
    m_ApertureTable.InsertMacro(CString(name));
}

}  // namespace tessellan
