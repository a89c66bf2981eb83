/*
 * Implements the string class over one std::string, with int positions and lengths. Null text
 * arguments count as empty, except format strings. Cutting and editing methods bring positions
 * into range through Clamp, while the Find methods answer -1 for a start outside the text. The
 * Trim overloads all end in the two that take a set, and the formatting functions in FormatV.
 * LoadString takes its text from the host's message tables.
 */
#include "afx/string.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "afx/messages.h"

namespace {
constexpr const char* kBlanks = " \t\r\n\v\f";

// The negative test must come before the cast, which would turn -1 into a huge value and so into
// limit instead of 0.
size_t Clamp(int value, size_t limit) {
    if (value < 0) return 0;
    return std::min(static_cast<size_t>(value), limit);
}
}  // namespace

int CString::Compare(const char* other) const { return std::strcmp(m_text.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
    return strcasecmp(m_text.c_str(), other ? other : "");
}

CString CString::Left(int count) const { return CString(m_text.substr(0, Clamp(count, m_text.size()))); }

CString CString::Right(int count) const {
    // The clamp keeps the subtraction below from wrapping: a count longer than the text gives the
    // whole text.
    size_t n = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const {
    size_t from = Clamp(first, m_text.size());
    return CString(m_text.substr(from));
}

CString CString::Mid(int first, int count) const {
    size_t from = Clamp(first, m_text.size());
    // The count is limited to what is left after from: "board" with first 3 and count 10 has 2
    // characters left and gives "rd".
    return CString(m_text.substr(from, Clamp(count, m_text.size() - from)));
}

CString CString::SpanIncluding(const char* set) const {
    // When every character is in the set, end is npos and substr takes the whole text; an empty
    // set stops at 0 and gives an empty result.
    size_t end = m_text.find_first_not_of(set ? set : "");
    return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const char* set) const {
    // With no character of the set in the text, or an empty set, end is npos and the whole text is
    // returned.
    size_t end = m_text.find_first_of(set ? set : "");
    return CString(m_text.substr(0, end));
}

int CString::Find(char ch, int start) const {
    if (start < 0 || static_cast<size_t>(start) > m_text.size()) return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
    // A start equal to the length is allowed: an empty sub matches there, so searching "abc" for
    // "" from 3 gives 3.
    if (start < 0 || static_cast<size_t>(start) > m_text.size()) return -1;
    size_t at = m_text.find(sub ? sub : "", static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const {
    size_t at = m_text.find_first_of(set ? set : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper() {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a signed char can hold.
    for (char& c : m_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(kBlanks); }
CString& CString::TrimRight() { return TrimRight(kBlanks); }

CString& CString::TrimLeft(char ch) {
    // A ch of zero makes an empty set, so nothing is trimmed.
    const char set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch) {
    const char set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(const char* set) {
    size_t first = m_text.find_first_not_of(set ? set : "");
    // npos means that nothing outside the set was found, so the whole text goes.
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    size_t last = m_text.find_last_not_of(set ? set : "");
    // Keeps everything up to and including the last character outside the set; without one the
    // erase starts at 0 and empties the text.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Replace(char from, char to) {
    int count = 0;
    for (char& c : m_text)
        if (c == from) { c = to; ++count; }
    return count;
}

int CString::Replace(const char* from, const char* to) {
    std::string_view needle = from ? from : "";
    std::string_view replacement = to ? to : "";
    // An empty needle would match at the same place for ever, since at would not advance.
    if (needle.empty()) return 0;
    int count = 0;
    std::string result;
    size_t at = 0;
    // The search goes on behind each hit in the old text, so replacements are not searched again:
    // "aaa" with "aa" to "b" gives "ba" and a count of 1. Building a separate result also lets
    // from and to point into this string.
    for (size_t hit; (hit = m_text.find(needle, at)) != std::string::npos; at = hit + needle.size()) {
        result.append(m_text, at, hit - at);
        result.append(replacement);
        ++count;
    }
    result.append(m_text, at);
    m_text = std::move(result);
    return count;
}

int CString::Remove(char ch) {
    auto old = m_text.size();
    // std::remove only moves the kept characters forward; the erase cuts off the leftover tail.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(old - m_text.size());
}

int CString::Insert(int index, char ch) {
    m_text.insert(Clamp(index, m_text.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    m_text.insert(Clamp(index, m_text.size()), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    size_t from = Clamp(index, m_text.size());
    m_text.erase(from, Clamp(count, m_text.size() - from));
    return GetLength();
}

// Runs of delimiters count as one, so no empty token comes from inside the text. For "a,,b" and
// "," start goes 0, 2, 4 with "a" and "b", and the next call sets it to -1 and returns an empty
// string. Callers should end on -1, as start is still 4 when "b" is returned.
CString CString::Tokenize(const char* delimiters, int& start) const {
    std::string_view set = delimiters ? delimiters : "";
    if (start < 0) return CString();
    size_t from = m_text.find_first_not_of(set, static_cast<size_t>(start));
    if (from == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t end = m_text.find_first_of(set, from);
    if (end == std::string::npos) end = m_text.size();
    start = static_cast<int>(end == m_text.size() ? end : end + 1);
    return CString(m_text.substr(from, end - from));
}

void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_text.clear();
        return;
    }
    // The extra byte holds the end mark that vsnprintf writes. The text changes only after
    // formatting, so an argument may point into this string.
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), static_cast<size_t>(needed));
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    // Formatting into a separate string keeps this text unchanged while the arguments, which may
    // point into it, are read.
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_text += tail.m_text;
}

char* CString::GetBuffer(int minLength) {
    // Grows the text but never shortens it. The added characters are zeros, which lets
    // ReleaseBuffer find the end of what the caller wrote. The pointer holds only until the text
    // is next changed.
    if (minLength > 0 && static_cast<size_t>(minLength) > m_text.size()) m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

char* CString::GetBufferSetLength(int length) {
    m_text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means up to the first zero: after GetBuffer(100) on an empty string and
    // writing "abc", the size goes from 100 to 3.
    if (newLength < 0) newLength = static_cast<int>(std::strlen(m_text.c_str()));
    m_text.resize(static_cast<size_t>(newLength));
}

CString FormatString(const char* format, ...) {
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

bool CString::LoadString(unsigned int messageId) {
    auto text = host::FindMessage(messageId);
    // An unknown number leaves the current text as it was.
    if (!text) return false;
    m_text = *text;
    return true;
}
