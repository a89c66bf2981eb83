/*
 * Turns the text of an aperture macro into one pad shape. EvaluateMacro cuts the body at "*",
 * handles the pieces in text order and evaluates assignments and comma-separated fields with
 * Expression, so a variable has to be set before the primitive that uses it. IncludePrimitive then
 * widens one shared Bounds, while the fields of the first primitive are kept aside. At the end a
 * lone circle, rectangle or polygon of four, six or eight corners is made from those kept fields;
 * otherwise the collected box, if anything entered it, gives an approximate square or rectangle.
 */
#include "gerber/macro_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace tessellan {

namespace {

// Bounds the recursion of Expression, so a long run of signs or parentheses fails the expression
// instead of exhausting the stack.
constexpr int kMaxNesting = 64;
constexpr double kPi = 3.14159265358979323846;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Macro arithmetic: numbers, $n variables, + - x / and parentheses.
class Expression {
public:
    // Keeps a view and a reference, so the text and the variables must outlive the object;
    // EvaluateMacro uses each one within a single statement.
    Expression(std::string_view text, const std::map<int, double>& variables) : m_text(text), m_variables(variables) {}

    bool Evaluate(double& value) {
        // Sum stops at the first character it cannot use, so the position must also have reached
        // the end: "1+2)" computes 3 and still fails. The value is written even on failure, so it
        // counts only after true.
        value = Sum(0);
        SkipBlanks();
        return m_ok && m_pos == m_text.size() && std::isfinite(value);
    }

private:
    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
    }
    bool Take(char c) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Lowest precedence, taken left to right: with $1 = 1.5, "$1x2-0.5-1" goes 3, 2.5, 1.5.
    double Sum(int depth) {
        double value = Product(depth);
        for (;;) {
            if (Take('+')) value += Product(depth);
            else if (Take('-')) value -= Product(depth);
            else return value;
        }
    }
    double Product(int depth) {
        double value = Unary(depth);
        for (;;) {
            if (Take('x') || Take('X')) {
                value *= Unary(depth);
            } else if (Take('/')) {
                const double divisor = Unary(depth);
                // The quotient is skipped and the rest still read, but m_ok stays false and
                // Evaluate reports the failure.
                if (divisor == 0) m_ok = false;
                else value /= divisor;
            } else {
                return value;
            }
        }
    }
    double Unary(int depth) {
        // Depth grows with each sign or open parenthesis, not along a chain of operators, so a
        // long flat sum is not limited.
        if (depth > kMaxNesting) {
            m_ok = false;
            return 0;
        }
        if (Take('-')) return -Unary(depth + 1);
        if (Take('+')) return Unary(depth + 1);
        if (Take('(')) {
            const double value = Sum(depth + 1);
            if (!Take(')')) m_ok = false;
            return value;
        }
        if (Take('$')) {
            std::size_t start = m_pos;
            long index = 0;
            // The index stops growing once it reaches 1000000, which keeps it within int for the
            // lookup; digits left unread then make Evaluate fail.
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) && index < 1000000)
                index = index * 10 + (m_text[m_pos++] - '0');
            if (m_pos == start) m_ok = false;
            auto found = m_variables.find(static_cast<int>(index));
            // A variable that was never set reads as 0 and does not fail the expression.
            return found == m_variables.end() ? 0 : found->second;
        }
        return Number();
    }
    double Number() {
        SkipBlanks();
        std::size_t start = m_pos;
        double value = 0;
        int digits = 0;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            // Leading zeros count towards the 18 digits too.
            if (++digits > 18) m_ok = false;
            value = value * 10 + (m_text[m_pos++] - '0');
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            double scale = 0.1;
            for (++m_pos; m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])); ++m_pos) {
                value += (m_text[m_pos] - '0') * scale;
                scale /= 10;
            }
        }
        // Nothing was read, as for an empty field or an operator with no operand after it.
        if (m_pos == start) m_ok = false;
        return value;
    }

    std::string_view m_text;
    const std::map<int, double>& m_variables;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

struct Bounds {
    // Starts inside out, with left and bottom at plus infinity and right and top at minus
    // infinity, so the first Include sets all four sides and Empty can tell that nothing was
    // added. The initialisers need left to be declared first.
    double left = std::numeric_limits<double>::infinity(), bottom = left;
    double right = -left, top = -left;
    // Turns the point about the macro's origin, not the primitive's own centre: (1, 0) at 90
    // degrees lands on (0, 1).
    void Include(double x, double y, double rotation) {
        const double r = rotation * kPi / 180;
        const double rx = x * std::cos(r) - y * std::sin(r), ry = x * std::sin(r) + y * std::cos(r);
        left = std::min(left, rx);
        right = std::max(right, rx);
        bottom = std::min(bottom, ry);
        top = std::max(top, ry);
    }
    // Turns the corners before taking the extent, so a tilted box grows: half sides of 1 at 45
    // degrees reach about 1.41 on each axis.
    void IncludeBox(double cx, double cy, double halfW, double halfH, double rotation) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) Include(cx + sx * halfW, cy + sy * halfH, rotation);
    }
    bool Empty() const { return left > right; }
};

// The box of one primitive; false when it lacks fields.
bool IncludePrimitive(int code, const std::vector<double>& f, Bounds& box) {
    // Counts include the code in f[0], so has(5) asks for the code and four values.
    auto has = [&](std::size_t n) { return f.size() >= n; };
    auto rotation = [&](std::size_t index) { return f.size() > index ? f[index] : 0.0; };
    switch (code) {
        case 1:  // exposure, diameter, centre, rotation
            if (!has(5)) return false;
            box.IncludeBox(f[3], f[4], f[2] / 2, f[2] / 2, 0);
            return true;
        case 2:
        case 20:  // exposure, width, start, end, rotation
            if (!has(7)) return false;
            // A square of the line's width at either end is enough, since the box keeps the
            // extremes of both and so spans what lies between.
            box.IncludeBox(f[3], f[4], f[2] / 2, f[2] / 2, rotation(7));
            box.IncludeBox(f[5], f[6], f[2] / 2, f[2] / 2, rotation(7));
            return true;
        case 21:  // exposure, width, height, centre, rotation
            if (!has(6)) return false;
            box.IncludeBox(f[4], f[5], f[2] / 2, f[3] / 2, rotation(6));
            return true;
        case 22:  // exposure, width, height, lower left corner, rotation
            if (!has(6)) return false;
            // Moves from corner to centre: a corner at (1, 2) with size 4 by 6 has its centre at
            // (3, 5).
            box.IncludeBox(f[4] + f[2] / 2, f[5] + f[3] / 2, f[2] / 2, f[3] / 2, rotation(6));
            return true;
        case 4: {  // exposure, vertex count, points (the first repeated last), rotation
            if (!has(3)) return false;
            const double count = f[2];
            // The range is tested before the cast, which is undefined for a double that does not
            // fit. A count of 4 needs 3 + 2 x 5 = 13 fields and puts the optional rotation at
            // f[13].
            if (!(count >= 1) || count > 1e6 || f.size() < 3 + 2 * (static_cast<std::size_t>(count) + 1)) return false;
            const std::size_t n = static_cast<std::size_t>(count) + 1;
            for (std::size_t i = 0; i < n; ++i) box.Include(f[3 + 2 * i], f[4 + 2 * i], rotation(3 + 2 * n));
            return true;
        }
        case 5:  // exposure, vertices, centre, diameter, rotation
            if (!has(6)) return false;
            box.IncludeBox(f[3], f[4], f[5] / 2, f[5] / 2, 0);
            return true;
        case 6:  // centre, outer diameter, ring..., cross hair length, rotation
            if (!has(4)) return false;
            {
                // The cross hair may be longer than the outer ring, so the larger of the two sets
                // the box.
                const double half = std::max(f[3], f.size() > 8 ? f[8] : 0.0) / 2;
                box.IncludeBox(f[1], f[2], half, half, 0);
            }
            return true;
        case 7:  // centre, outer diameter, inner diameter, gap, rotation
            if (!has(4)) return false;
            box.IncludeBox(f[1], f[2], f[3] / 2, f[3] / 2, 0);
            return true;
        default:
            return false;
    }
}

}  // namespace

MacroShape EvaluateMacro(std::string_view body, const std::vector<double>& parameters) {
    std::map<int, double> variables;
    // The first parameter is $1, hence the shift by one.
    for (std::size_t i = 0; i < parameters.size(); ++i) variables[static_cast<int>(i + 1)] = parameters[i];

    MacroShape result;
    Bounds box;
    int drawn = 0;
    int firstCode = -1;
    std::vector<double> firstFields;
    while (!body.empty()) {
        const std::size_t cut = body.find('*');
        std::string_view primitive = body.substr(0, cut);
        // A last piece without "*" is still evaluated; emptying the body then ends the loop.
        body.remove_prefix(cut == std::string_view::npos ? body.size() : cut + 1);
        while (!primitive.empty() && IsBlank(primitive.front())) primitive.remove_prefix(1);
        while (!primitive.empty() && (IsBlank(primitive.back()) || primitive.back() == '%')) primitive.remove_suffix(1);
        if (primitive.empty() || primitive.front() == '0') continue;  // nothing, or a comment
        if (primitive.front() == '$') {
            const std::size_t equals = primitive.find('=');
            if (equals == std::string_view::npos) continue;
            int index = 0;
            for (char c : primitive.substr(1, equals - 1))
                if (std::isdigit(static_cast<unsigned char>(c)) && index < 1000000) index = index * 10 + (c - '0');
            double value = 0;
            // An assignment that fails leaves the variable as it was.
            if (Expression(primitive.substr(equals + 1), variables).Evaluate(value)) variables[index] = value;
            continue;
        }
        std::vector<double> fields;
        while (!primitive.empty()) {
            const std::size_t comma = primitive.find(',');
            double value = 0;
            // The first bad field ends the list, so the fields before it stay and IncludePrimitive
            // sees a short primitive.
            if (!Expression(primitive.substr(0, comma), variables).Evaluate(value)) break;
            fields.push_back(value);
            if (comma == std::string_view::npos) break;
            primitive.remove_prefix(comma + 1);
        }
        if (fields.empty()) continue;
        // Primitive codes are small numbers; anything else is no primitive the importer knows.
        const int code = fields[0] >= 0 && fields[0] < 1000 ? static_cast<int>(fields[0]) : -1;
        if (firstCode < 0) {
            firstCode = code;
            firstFields = fields;
        }
        if (IncludePrimitive(code, fields, box)) ++drawn;
        else if (drawn == 0 && firstCode == code) return result;  // the first primitive is short
    }
    if (firstCode == 1 && drawn == 1 && firstFields.size() >= 5) {
        result.result = MacroShape::Made;
        result.shape = 0;
        result.size = firstFields[2];
        return result;
    }
    // The rotation must be present here. "21,1,2,1,0,0" has only six fields and goes to the box
    // instead: width 2 and height 1 give size 1, length 2 and 90 degrees.
    if (firstCode == 21 && drawn == 1 && firstFields.size() >= 7) {
        result.result = MacroShape::Made;
        result.shape = 2;
        result.size = firstFields[2];
        result.length = firstFields[3];
        result.angleDegrees = firstFields[6];
        return result;
    }
    if (firstCode == 5 && drawn == 1 && firstFields.size() >= 6) {
        // A regular polygon: four, six and eight corners are pad shapes of their own, as for the "P" template.
        const double vertices = firstFields[2], diameter = firstFields[5];
        const double rotation = firstFields.size() > 6 ? firstFields[6] : 0.0;
        // Each factor is the cosine of 180 degrees over the corners, which turns the diameter
        // through the corners into the distance between opposite sides: a square of diameter 2
        // gets sides of about 1.414.
        const struct {
            int corners, shape;
            double factor;
        } polygons[] = {{4, 1, 1 / 1.4142135623730951}, {8, 9, 0.9238795325112867}, {6, 24, 0.8660254037844386}};
        for (const auto& polygon : polygons) {
            if (vertices != polygon.corners) continue;
            result.result = MacroShape::Made;
            result.shape = polygon.shape;
            result.size = diameter * polygon.factor;
            result.length = polygon.shape == 1 ? result.size : 0;
            // The macro's polygon has a corner on the x axis at rotation 0, so a square is turned
            // by 45 degrees, a hexagon by 30 and an octagon by 22.5.
            result.angleDegrees = rotation + 180.0 / polygon.corners;
            return result;
        }
    }
    // Nothing was drawn, so the result keeps its default of TooFewFields.
    if (box.Empty()) return result;
    const double width = box.right - box.left, height = box.top - box.bottom;
    result.result = MacroShape::Approximated;
    if (width == height) {
        result.shape = 1;
        result.size = result.length = width;
    } else {
        // Size lies along x and length along y at angle 0, and length takes the longer side. A box
        // 3 wide and 1 high therefore becomes size 1, length 3, turned by 90 degrees.
        result.shape = 2;
        result.size = std::min(width, height);
        result.length = std::max(width, height);
        result.angleDegrees = height < width ? 90 : 0;
    }
    return result;
}

}  // namespace tessellan
