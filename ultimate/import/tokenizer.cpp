// The line reader, the tokenizer and the number readers with their unit
// rules. The file is read into memory once; lines end at LF, and a CR before
// the LF is not part of the line, so CR LF and LF files read the same.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "figura/geometry.h"
#include "import/import_ulti.h"

namespace ultimate {
namespace {

bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isspace(u);
}

// atoi without its overflow: leading blanks, a sign, digits; the value
// saturates at the int range; no digits give 0.
int SaturatingAtoi(const char* text) {
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

}  // namespace

int ParseFileInt(const char* text) { return SaturatingAtoi(text); }

void CImportUlti::SetText(std::string text) {
    m_Data = std::move(text);
    m_Position = 0;
    m_bOpen = true;
    m_Line.Empty();
    m_Cursor = 0;
    m_bPushed = false;
}

void CImportUlti::ReadLine() {
    m_bPushed = false;
    m_Cursor = 0;
    if (m_Position >= m_Data.size()) CFileException::Throw(CFileException::endOfFile, m_PathName);
    std::size_t end = m_Data.find('\n', m_Position);
    std::size_t next = end == std::string::npos ? m_Data.size() : end + 1;
    if (end == std::string::npos) end = m_Data.size();
    if (end > m_Position && m_Data[end - 1] == '\r') --end;
    m_Line = CString(std::string_view(m_Data).substr(m_Position, end - m_Position));
    m_Position = next;
}

void CImportUlti::EndRecord() {
    try {
        ReadLine();
    } catch (const CFileException& e) {
        if (e.m_cause != CFileException::endOfFile) throw;
        m_Line.Empty();
    }
}

std::string CImportUlti::ReadChars(std::size_t count) {
    std::string out;
    while (out.size() < count && m_Position < m_Data.size()) {
        const char c = m_Data[m_Position++];
        out += c;
        if (c == '\n') break;
    }
    if (out.empty()) CFileException::Throw(CFileException::endOfFile, m_PathName);
    return out;
}

void CImportUlti::Seek(std::int64_t position) {
    if (position < 0) position = 0;
    m_Position = static_cast<std::size_t>(position) > m_Data.size() ? m_Data.size() : static_cast<std::size_t>(position);
    m_Line.Empty();
    m_Cursor = 0;
    m_bPushed = false;
}

int CImportUlti::ReadByte() {
    if (m_Position >= m_Data.size()) return 0;
    return static_cast<unsigned char>(m_Data[m_Position++]);
}

void CImportUlti::SkipSpace() {
    while (m_Cursor < m_Line.GetLength() && IsBlank(m_Line[m_Cursor])) ++m_Cursor;
}

bool CImportUlti::NextToken(CString& out, const char* delimiters) {
    if (m_bPushed) {
        out = m_Pushed;
        m_bPushed = false;
        return !out.IsEmpty();
    }
    for (;;) {
        SkipSpace();
        if (m_Cursor < m_Line.GetLength()) break;
        ReadLine();
    }
    const bool blanksEnd = !delimiters || !*delimiters;
    const int length = m_Line.GetLength();
    int end = m_Cursor;
    while (end < length) {
        const char c = m_Line[end];
        if (blanksEnd ? IsBlank(c) : std::strchr(delimiters, c) != nullptr) break;
        ++end;
    }
    if (end == m_Cursor) {
        out.Empty();
        return false;
    }
    out = m_Line.Mid(m_Cursor, end - m_Cursor);
    m_Cursor = end + 1;
    return true;
}

bool CImportUlti::PeekToken(CString& out, const char* delimiters) {
    if (!m_bPushed) {
        CString token;
        NextToken(token, delimiters);
        m_Pushed = token;
        m_bPushed = true;
    }
    out = m_Pushed;
    return !m_Pushed.IsEmpty();
}

char CImportUlti::LastDelimiter() const {
    if (m_Cursor == 0) return m_Line.IsEmpty() ? 0 : m_Line[0];
    if (m_Cursor <= m_Line.GetLength()) return m_Line[m_Cursor - 1];
    return 0;
}

bool CImportUlti::RestOfLine(CString& out) {
    if (m_bPushed) {
        m_Cursor -= m_Pushed.GetLength() + 1;
        if (m_Cursor < 0) m_Cursor = 0;
        m_bPushed = false;
    }
    if (m_Cursor >= m_Line.GetLength()) return false;
    out = m_Line.Mid(m_Cursor);
    // A record closes with ';'; a line without one keeps its last character.
    if (!out.IsEmpty() && out[out.GetLength() - 1] == ';') out = out.Left(out.GetLength() - 1);
    m_Cursor = m_Line.GetLength();
    return true;
}

bool CImportUlti::ReadInt(int& value) {
    CString token;
    if (!NextToken(token, kListDelimiters)) return false;
    value = SaturatingAtoi(token);
    return true;
}

int CImportUlti::ScaleValue(int value, double scale) const { return RoundCoordinate(value * scale); }

bool CImportUlti::ReadLength(int& value) {
    int raw = 0;
    if (!ReadInt(raw)) return false;
    value = ScaleValue(raw, m_CoordScale);
    return true;
}

bool CImportUlti::ReadSize(int& value) {
    int raw = 0;
    if (!ReadInt(raw)) return false;
    value = ScaleValue(raw, m_SizeScale);
    return true;
}

bool CImportUlti::ReadPoint(CPoint& point) {
    int x = 0;
    int y = 0;
    if (!ReadInt(x)) return false;
    // An odd x marks the start of a figure; the position itself is even.
    long long even = x;
    m_bOddX = (x & 1) != 0;
    if (m_bOddX) ++even;
    point.x = SaturatingAdd(RoundCoordinate(static_cast<double>(even) * m_CoordScale), m_Origin.x);
    if (!ReadInt(y)) return false;
    point.y = SaturatingAdd(ScaleValue(y, m_CoordScale), m_Origin.y);
    return true;
}

namespace {

// Angles are 64ths of a degree. Turns beyond the first add nothing but their
// remainder; folding them where they are read keeps every later sum of
// angles (a pad's quarter turn, a part's rotation) inside an int.
constexpr int kFullTurn = 360 * 64;

CAngle AngleFromFile(int raw) {
    if (raw > kFullTurn || raw < -kFullTurn) raw %= kFullTurn;
    return CAngle(raw / 64.0);
}

}  // namespace

bool CImportUlti::ReadAngle(CAngle& angle, bool& positive) {
    int raw = 0;
    if (!ReadInt(raw)) return false;
    angle = AngleFromFile(raw);
    positive = raw > 0;
    return true;
}

bool CImportUlti::ReadRotation(CAngle& angle, bool& mirrored) {
    int raw = 0;
    if (!ReadInt(raw)) return false;
    angle = AngleFromFile(raw);
    mirrored = raw < 0;
    return true;
}

}  // namespace ultimate
