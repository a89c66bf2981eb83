/*
 * Cuts lines into tokens and turns the tokens into typed values. The field readers take tokens
 * through TakeToken, which finds them with LocateToken, and that moves to another line when the
 * current one is used up. Positions are offsets into m_line, which the next line overwrites. The
 * scale must be set before lengths are read, and the translated flag before arc sweeps.
 */
#include "vlm_token_reader.h"

#include <algorithm>
#include <array>

#include "afx/file.h"
#include "transfer_names.h"

namespace vlmport {
namespace {

bool IsSpace(char ch) { return IsTransferSpace(ch); }

}  // namespace

// With an empty line, the next token request fetches a fresh one. The scale and the translated
// flag keep their values.
void CVLMTokenReader::Reset() {
    m_line.clear();
    m_pos = 0;
    m_takenEnd = kNone;
    m_peeked = false;
}

void CVLMTokenReader::Fail(int cause) const { CFileException::Throw(cause, m_file.GetPath()); }

// The value rules raise without a file name; the reader adds its own.
template <typename Rule>
auto CVLMTokenReader::Checked(Rule rule) {
    try {
        return rule();
    } catch (CFileException& error) {
        // A name already present is kept. The error is caught by reference, so the added name
        // travels on with the rethrow.
        if (error.m_strFileName.IsEmpty()) error.m_strFileName = m_file.GetPath();
        throw;
    }
}

std::size_t CVLMTokenReader::SkipSpace(std::size_t from) const {
    while (from < m_line.size() && IsSpace(m_line[from])) ++from;
    return from;
}

std::size_t CVLMTokenReader::TokenEnd(std::size_t from) const {
    while (from < m_line.size() && !IsSpace(m_line[from])) ++from;
    return from;
}

void CVLMTokenReader::NextLine() {
    m_peeked = false;
    for (;;) {
        if (!m_file.ReadLine(m_line)) Fail(CFileException::endOfFile);
        m_pos = 0;
        m_takenEnd = kNone;
        const std::size_t begin = SkipSpace(0);
        if (begin == m_line.size()) continue;
        const std::size_t end = TokenEnd(begin);
        // Only the first token makes a comment line; the same word further along is an ordinary
        // token.
        if (std::string_view(m_line).substr(begin, end - begin) == kCommentKeyword) continue;
        m_peeked = true;
        m_peekBegin = begin;
        m_peekEnd = end;
        return;
    }
}

void CVLMTokenReader::LocateToken() {
    // A token already peeked stays in place, so peeking repeatedly and then taking gives the same
    // token.
    if (m_peeked) return;
    const std::size_t begin = SkipSpace(m_pos);
    if (begin == m_line.size()) {
        NextLine();
        return;
    }
    m_peeked = true;
    m_peekBegin = begin;
    m_peekEnd = TokenEnd(begin);
}

std::string_view CVLMTokenReader::TakeToken() {
    LocateToken();
    m_peeked = false;
    m_pos = m_takenEnd = m_peekEnd;
    return std::string_view(m_line).substr(m_peekBegin, m_peekEnd - m_peekBegin);
}

CString CVLMTokenReader::NextToken() { return CString(TakeToken()); }

CString CVLMTokenReader::PeekToken() {
    LocateToken();
    return CString(std::string_view(m_line).substr(m_peekBegin, m_peekEnd - m_peekBegin));
}

bool CVLMTokenReader::PeekIs(std::string_view keyword) {
    LocateToken();
    return std::string_view(m_line).substr(m_peekBegin, m_peekEnd - m_peekBegin) == keyword;
}

CString CVLMTokenReader::RestOfLine() {
    std::size_t begin;
    // After "12" is taken from "12  ab" the rest is " ab", as only one byte is skipped. The min
    // covers a token that ends the line, where the start would lie past the end. If a peek has
    // moved on to a new line, m_takenEnd is kNone and the rest starts at that line's first token.
    if (m_takenEnd != kNone)
        begin = std::min(m_takenEnd + 1, m_line.size());
    else
        begin = m_peeked ? m_peekBegin : SkipSpace(m_pos);
    m_peeked = false;
    m_pos = m_takenEnd = m_line.size();
    return CString(std::string_view(m_line).substr(begin));
}

int CVLMTokenReader::TokensOnLine() const {
    // Counts from the start of the line, tokens already taken included.
    int count = 0;
    for (std::size_t at = SkipSpace(0); at < m_line.size(); at = SkipSpace(TokenEnd(at))) ++count;
    return count;
}

void CVLMTokenReader::ReadUnits() {
    const std::string_view token = TakeToken();
    m_scale = Checked([&] { return ScaleFromUnits(ParseUnitsValue(token)); });
}

int CVLMTokenReader::ReadInt() {
    const std::string_view token = TakeToken();
    return Checked([&] { return ParseFileInt(token); });
}

int CVLMTokenReader::ReadLength() {
    const int value = ReadInt();
    // Before "__units" the scale is 0, and a length would silently come out as 0.
    if (m_scale <= 0.0) Fail(CFileException::invalidFile);
    return Checked([&] { return ScaleLength(value, m_scale); });
}

CAngle CVLMTokenReader::ReadRotation() {
    const int value = ReadInt();
    return Checked([&] { return RotationFromFile(value); });
}

ArcSweep CVLMTokenReader::ReadArcSweep() {
    const int value = ReadInt();
    return Checked([&] { return ArcSweepFromFile(value, m_translated); });
}

PadStyleRecord CVLMTokenReader::ReadPadStyleRecord(bool schematic) {
    const int code = ReadInt();
    PadStyleRecord record;
    record.size = ReadLength();
    record.secondSize = ReadLength();
    // The drill is read even when it is dropped below, so that the record always uses up its four
    // tokens.
    const int drill = ReadLength();
    const PadShapeFromCode shape = PadShapeForCode(code);
    record.shape = shape.shape;
    // Code 7 with a drill of 800 keeps it; code 1 has the same shape but gets 0.
    record.drill = shape.drilled ? drill : 0;
    if (schematic) {
        record.secondSize = record.size;
        record.drill = 0;
    }
    return record;
}

PinNameEntry CVLMTokenReader::ReadPinNameEntry(int entriesRead) {
    // The fallback index is entriesRead + 1, so this bound keeps it within kMaxPinIndex.
    if (entriesRead < 0 || entriesRead >= kMaxPinIndex) Fail(CFileException::invalidFile);
    PinNameEntry entry;
    // The count describes the current line, so the reader must already stand on the entry's line,
    // as NextLine leaves it.
    const int tokens = TokensOnLine();
    if (tokens == 1) {
        entry.index = entriesRead + 1;
        entry.terminal = entry.index;
    } else {
        entry.index = ReadInt();
        // With 4 entries read, "0 VCC" becomes index 5 and terminal 5, while "3 7 A" gives index 3
        // and terminal 7.
        if (entry.index < 1) entry.index = entriesRead + 1;
        entry.terminal = tokens == 2 ? entry.index : ReadInt();
    }
    // An index taken from the file has not been checked against the limit until here.
    if (entry.index > kMaxPinIndex) Fail(CFileException::invalidFile);
    entry.name = NextToken();
    return entry;
}

}  // namespace vlmport
