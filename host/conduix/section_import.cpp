/*
 * Takes typed values out of a text file, one line at a time. NextLine fetches a line and puts
 * m_Cursor back to its start; ReadWord moves the cursor past one word, and the length, point and
 * angle readers are built on it, so values have to be read in the order they stand in the line. A
 * reader that fails leaves its output arguments as they were, but the words it took stay taken.
 */
#include "conduix/section_import.h"

#include <charconv>
#include <cmath>

IMPLEMENT_RUNTIME_CLASS(CSectionImport, CImport)

namespace {

// The carriage return counts as blank so that a line ending in CR LF does not leave one stuck to
// its last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

CSectionImport::CSectionImport(CWnd* parent) : CImport(parent) {}

bool CSectionImport::Open(const CString& path, CDocTemplate*&, bool) {
    m_Cursor = 0;
    return m_Reader.Open(path);
}

void CSectionImport::Close() { m_Reader.Close(); }

void CSectionImport::SetRange() { CProgressDialog::SetRange(static_cast<int>(m_Reader.GetLength()), 0, 0, 1); }

int CSectionImport::GetLineNumber() { return m_Reader.GetLineNumber(); }

bool CSectionImport::NextLine() {
    m_Cursor = 0;
    return m_Reader.NextLine();
}

void CSectionImport::SetPos() { CProgressDialog::SetPos(static_cast<int>(m_Reader.GetPosition())); }

bool CSectionImport::ReadWord(CString& word) {
    const CString& line = m_Reader.GetLine();
    int length = line.GetLength();
    while (m_Cursor < length && IsBlank(line[m_Cursor])) ++m_Cursor;
    if (m_Cursor >= length) return false;
    int start = m_Cursor;
    while (m_Cursor < length && !IsBlank(line[m_Cursor])) ++m_Cursor;
    word = line.Mid(start, m_Cursor - start);
    return true;
}

bool CSectionImport::Peek(CString& word) {
    int saved = m_Cursor;
    bool found = ReadWord(word);
    // ReadWord moves the cursor even when it finds only trailing blanks, so it is put back in both
    // cases.
    m_Cursor = saved;
    return found;
}

bool CSectionImport::ReadLength(long& value) {
    CString word;
    if (!ReadWord(word)) return false;
    long parsed = 0;
    auto [end, ec] = std::from_chars(word.GetString(), word.GetString() + word.GetLength(), parsed);
    // The number must fill the whole word: "12" is taken, while "12mm", "1.5" and "+5" are
    // refused, as is a value too large for a long.
    if (ec != std::errc() || end != word.GetString() + word.GetLength()) return false;
    value = parsed;
    return true;
}

bool CSectionImport::ReadPoint(CPoint& point) {
    long x = 0, y = 0;
    if (!ReadLength(x) || !ReadLength(y)) return false;
    point = CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    return true;
}

bool CSectionImport::ReadRotation(CAngle& angle) {
    CString word;
    if (!ReadWord(word)) return false;
    double degrees = 0;
    auto [end, ec] = std::from_chars(word.GetString(), word.GetString() + word.GetLength(), degrees);
    // from_chars also accepts "inf" and "nan", which are no angles.
    if (ec != std::errc() || end != word.GetString() + word.GetLength() || !std::isfinite(degrees)) return false;
    angle = CAngle(degrees);
    return true;
}

bool CSectionImport::ReadArcAngle(CAngle& angle, bool& positive) {
    if (!ReadRotation(angle)) return false;
    // A sweep of 0 gives false, like a negative one.
    positive = static_cast<int>(angle) > 0;
    return true;
}

bool CSectionImport::ReadArcAngle(CAngle& angle) { return ReadRotation(angle); }
