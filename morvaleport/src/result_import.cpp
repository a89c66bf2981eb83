/*
 * Reads a results file and draws its elements and vias as overlay shapes on the design. The text
 * is split into lines of words, ReadResults walks these section by section and collects shapes
 * with their layer numbers, and OnProcess turns them into overlays. Parsing does not touch the
 * design, so a file that ends early leaves the old overlay in place.
 */
#include "result_import.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <sstream>

#include "design/design.h"
#include "design/graphics.h"
#include "layoutkit/overlay.h"
#include "utility/app_error.h"
#include "utility/file_path.h"
#include "utility/messages.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace morvaleport {

namespace {

constexpr UINT kMsgTitle = 20002;
// The text of this message is the name of the line style the overlays use.
constexpr UINT kMsgLineStyle = 20000;
// DrawElement reads up to f[13] and DrawVia up to f[10], so neither count may be lowered without
// changing them.
constexpr std::size_t kElementFields = 14;
constexpr std::size_t kViaFields = 11;

using Line = std::vector<std::string>;

// Blank lines stay in the result as empty Lines, so callers must skip them before using front(). A
// CR before the line end counts as white space and vanishes.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        std::istringstream words(row);
        Line line;
        for (std::string word; words >> word;) line.push_back(word);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool BeginsWithDigit(const std::string& token) { return !token.empty() && token[0] >= '0' && token[0] <= '9'; }

bool IsKeyword(const std::string& token) {
    return token == "ELEMENTS" || token == "POLYS" || token == "VIAS" || token == "END";
}

// Wider than BeginsWithDigit: a record must start with a digit, but a line that continues one may
// start with a sign or a point, as "-25" or ".5".
bool LooksNumeric(const std::string& token) {
    return !token.empty() && (BeginsWithDigit(token) || token[0] == '-' || token[0] == '+' || token[0] == '.');
}

// The run-time's atol and atof: the leading number, 0 when there is none.
long long Integer(const std::string& token) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    // from_chars accepts no leading '+', so it is stepped over. "12.7" gives 12, and a number too
    // large for long long leaves value at 0.
    if (begin != end && *begin == '+') ++begin;
    long long value = 0;
    std::from_chars(begin, end, value);
    return value;
}

double Decimal(const std::string& token) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    std::from_chars(begin, end, value);
    return value;
}

// Thou to design units, kept to a quarter of the coordinate range so that a
// shape's corners (position plus size, turned about the position) stay in it.
std::int32_t Dsu(long long thou) {
    // The limit is 2113665 thou, or 536870910 units. Clamping comes before the multiplication,
    // which therefore cannot overflow; 100 thou gives 25400.
    constexpr long long kLimit = INT32_MAX / 4 / 254;
    if (thou > kLimit) thou = kLimit;
    if (thou < -kLimit) thou = -kLimit;
    return static_cast<std::int32_t>(thou * 254);
}

// Built from two half circles, leftmost point to rightmost and back.
CShape Circle(const CPoint& centre, std::int32_t radius) {
    CShape shape;
    shape.Start(CPoint(centre.x - radius, centre.y));
    shape.InsertSegmentAfterEnd(CPoint(centre.x + radius, centre.y), CAngle(180.0), true);
    shape.InsertSegmentAfterEnd(CPoint(centre.x - radius, centre.y), CAngle(180.0), true);
    shape.Close();
    return shape;
}

CShape Outline(std::initializer_list<CPoint> corners, const CPoint& centre, double degrees) {
    CShape shape;
    bool first = true;
    for (const CPoint& corner : corners) {
        if (first)
            shape.Start(corner);
        else
            shape.InsertSegmentAfterEnd(corner);
        first = false;
    }
    shape.Close();
    if (degrees != 0) shape.Rotate(CAngle(degrees), centre);
    return shape;
}

// Needs a full record of kElementFields fields. Kinds 1, 3 and 4 are rectangles centred on the
// position: x 1000 and width 100 thou span 241300 to 266700 units. Kind 2 is a circle that takes
// its radius from the last field and ignores width, height and rotation. Kind 5 is a right-angled
// triangle whose right angle lies at the position, which is also its turning point. Other kinds
// draw nothing.
void DrawElement(const std::vector<std::string>& f, ResultsRead& read) {
    const long long kind = Integer(f[3]);
    const CPoint at(Dsu(Integer(f[5])), Dsu(Integer(f[6])));
    const double rotation = Decimal(f[8]);
    const std::int32_t w = Dsu(Integer(f[10]));
    const std::int32_t h = Dsu(Integer(f[11]));
    const long layer = static_cast<long>(Integer(f[12]));
    const std::int32_t r = Dsu(Integer(f[13]));
    switch (kind) {
        case 1:
        case 3:
        case 4:
            read.shapes.push_back({Outline({CPoint(at.x - w / 2, at.y - h / 2), CPoint(at.x + w / 2, at.y - h / 2),
                                            CPoint(at.x + w / 2, at.y + h / 2), CPoint(at.x - w / 2, at.y + h / 2)},
                                           at, rotation),
                                   layer});
            break;
        case 2: read.shapes.push_back({Circle(at, r), layer}); break;
        case 5:
            read.shapes.push_back({Outline({at, CPoint(at.x + w, at.y), CPoint(at.x, at.y + h)}, at, rotation), layer});
            break;
        default: break;
    }
}

// Field 6 is a diameter, so it is halved: 20 thou gives a radius of 2540 units. The same circle is
// added once for each of the two layers named.
void DrawVia(const std::vector<std::string>& f, ResultsRead& read) {
    const CShape circle = Circle(CPoint(Dsu(Integer(f[7])), Dsu(Integer(f[8]))), Dsu(Integer(f[6])) / 2);
    read.shapes.push_back({circle, static_cast<long>(Integer(f[9]))});
    read.shapes.push_back({circle, static_cast<long>(Integer(f[10]))});
}


}  // namespace

CString ResultsPath(const CString& path) {
    CString shortPath = CFilePath(path).GetShortPath();
    // An empty short path falls back to the path as given.
    CFilePath results(shortPath.IsEmpty() ? path : shortPath);
    results.SetExtension("lel");
    return results.GetPath();
}

bool ReadResultsFile(const CString& path, std::string& text) {
    if (host::ReadRegularFile(path.GetString(), text)) return true;
    // errno is saved before any other call can change it. A directory or a non-regular file is
    // reported; other failures, such as a missing file, just return false.
    const int error = errno;
    if (error == EISDIR || error == host::ReplacingFile::kNotRegularFile)
        CAppError::ReportError(("The results file " + std::string(path) + " cannot be read: " +
                                host::ReplacingFile::ErrorText(error)).c_str());
    return false;
}

bool StartsWithElements(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // One read of at most eight characters that stops after a line end;
        // a text-mode read gives CR LF as one line end.
        std::string piece;
        // Empty lines give a piece starting with a line end and are passed over; the first other
        // piece decides. "ELEMENTSX" is accepted, as its first eight characters match, while a
        // leading space makes the test fail.
        while (at < text.size() && piece.size() < 8) {
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
            piece += text[at++];
            if (piece.back() == '\n') break;
        }
        if (piece.empty() || piece[0] == '\n') continue;
        return piece == "ELEMENTS";
    }
    return false;
}

// The outer loop takes one keyword at a time, the inner one the records below it. Only END sets
// complete; running out of lines anywhere returns what was gathered with it unset.
ResultsRead ReadResults(const std::string& text) {
    ResultsRead read;
    const std::vector<Line> lines = SplitLines(text);
    std::size_t i = 0;
    auto skipEmpty = [&] {
        while (i < lines.size() && lines[i].empty()) ++i;
    };
    bool first = true;
    while (true) {
        skipEmpty();
        if (i >= lines.size()) return read;
        std::string keyword = lines[i].front();
        // The first keyword is recognised by its first eight letters.
        if (first && keyword.rfind("ELEMENTS", 0) == 0) keyword = "ELEMENTS";
        first = false;
        if (keyword == "END") {
            read.complete = true;
            return read;
        }
        std::size_t fields = 0;
        if (keyword == "ELEMENTS" || keyword == "POLYS")
            fields = kElementFields;
        else if (keyword == "VIAS")
            fields = kViaFields;
        ++i;
        // An unknown word costs just its own line, so stray lines are passed over one by one until
        // a keyword turns up.
        if (fields == 0) continue;
        skipEmpty();
        // The heading; a keyword there belongs to the next section (an empty section).
        if (i < lines.size() && !BeginsWithDigit(lines[i].front()) && !IsKeyword(lines[i].front())) ++i;
        while (true) {
            skipEmpty();
            if (i >= lines.size()) return read;
            if (!BeginsWithDigit(lines[i].front())) break;
            std::vector<std::string> record;
            bool cut = false;
            // A record may run over several lines, say 10 fields and then 4. Words left on the
            // line that fills it are dropped, and the next record starts on a new line.
            while (record.size() < fields) {
                const Line& line = lines[i];
                for (std::size_t t = 0; t < line.size() && record.size() < fields; ++t) record.push_back(line[t]);
                ++i;
                if (record.size() == fields) break;
                skipEmpty();
                if (i >= lines.size()) return read;
                // A record goes on only on a line of numbers; a keyword ends it short.
                if (!LooksNumeric(lines[i].front())) {
                    cut = true;
                    break;
                }
            }
            // i still stands on the line that ended the record, so the loop leaves the section
            // there and that line is read as a keyword.
            if (cut) {
                ++read.brokenRecords;
                continue;
            }
            if (fields == kElementFields)
                DrawElement(record, read);
            else
                DrawVia(record, read);
        }
    }
}

// Number 0 gives the first layer whatever its usage; from 1 up, only electrical layers are
// counted. A number with no such layer gives nullptr.
CLayer* CMorvaleIn::LayerOf(long number) const {
    POSITION pos;
    CLayer* layer = m_pDesign->FirstLayer(pos);
    if (number == 0) return layer;
    long electrical = 0;
    for (; layer; layer = m_pDesign->NextLayer(pos))
        if (layer->GetUsage() == UsageElectrical && ++electrical == number) return layer;
    return nullptr;
}

void CMorvaleIn::OnProcess() {
    SetWindowTextA(kMsgTitle);
    std::string text;
    if (!ReadResultsFile(m_Path, text) || !StartsWithElements(text)) {
        m_Result = ConduixNone;
        return;
    }
    // The size is capped because the progress range takes an int.
    SetRange(static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)), 0, 0, 1);
    const ResultsRead read = ReadResults(text);
    if (!read.complete) {
        CAppError::ReportError(("The results file " + std::string(m_Path) + " ends before END; the overlay is unchanged.").c_str());
        m_Result = ConduixNone;
        return;
    }
    if (read.brokenRecords > 0)
        CAppError::ReportError((std::to_string(read.brokenRecords) + " records of " + std::string(m_Path) +
                                " are cut short and are not drawn.").c_str());
    // Cleared only now, after the file has proved complete, so that a failed import does not lose
    // the earlier overlay.
    ClearOverlay(m_pDesign);
    const std::string name = host::MessageText(kMsgLineStyle);
    m_pLineStyle = m_pDesign->FindLineStyle(name.c_str());
    // An existing style of that name is reused, so a repeated import adds no second one.
    if (!m_pLineStyle) m_pLineStyle = m_pDesign->AddLineStyle(name.c_str(), 0);
    for (const OverlayShape& s : read.shapes) {
        COverlay* overlay = m_pDesign->AddOverlay();
        overlay->SetShape(s.shape);
        overlay->SetStyle(m_pLineStyle);
        overlay->SetLayer(LayerOf(s.layer));
    }
    SetPos(static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)));
    // Broken records do not prevent this result; they are reported and the rest is drawn.
    m_Result = ConduixCompleted;
}

}  // namespace morvaleport
