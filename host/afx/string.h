/*
 * Puts the class library's string interface over a std::string, with lengths and positions as int.
 * Null text pointers are read as empty text by the one-pointer constructor, assignment, appending,
 * joining and ==. Methods that return CString& work on the string itself and can be chained, while
 * Left, Right, Mid and the Span methods hand back a new string. Code that writes through GetBuffer
 * calls ReleaseBuffer afterwards to settle the length.
 */
#pragma once
// CString: the class library's 8-bit string, as the plug-ins use it.
// Positions are zero-based; a search that finds nothing gives -1.
#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    // Takes exactly length bytes, zero bytes included, so text must hold that many. A negative
    // length becomes a huge size in the cast and std::string throws.
    CString(const char* text, int length) : m_text(text, static_cast<size_t>(length)) {}
    // A repeat of zero or less gives empty text; without the test, -1 would be cast to a huge
    // size.
    CString(char ch, int repeat = 1) : m_text(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(std::string_view text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    // The pointer stays good only until the string is next changed or destroyed.
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }

    // at() throws std::out_of_range for a bad index. A negative one is caught too, since the cast
    // makes it huge, and so is an index equal to the length.
    char GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch) { m_text.at(static_cast<size_t>(index)) = ch; }

    CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
    CString& operator=(char ch) { m_text.assign(1, ch); return *this; }
    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
    CString& operator+=(char ch) { m_text += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_text); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_text + b); }
    friend CString operator+(char a, const CString& b) { return CString(a + b.m_text); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
    // Orders by byte value, so case counts: "B" sorts before "a". This lets CString serve as a
    // std::map key.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    CString Tokenize(const char* delimiters, int& start) const;

    // The text of a message number from the plug-ins' and the host's tables; false (text untouched) when none has it.
    bool LoadString(unsigned int messageId);

    // printf-style formatting; numbers never depend on the locale because
    // nothing in the suite changes the C locale.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Raw access for code that fills a buffer; ReleaseBuffer cuts at the
    // given length or at the first zero byte.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    // May hold zero bytes; GetLength counts them, but a reader of the const char* stops at the
    // first.
    std::string m_text;
};

// The attribute's positions are 1 and 2 here but 2 and 3 on the members, where the hidden this is
// argument one.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

template <>
struct std::hash<CString> {
    // Hashes the same characters that == compares, so equal strings hash alike; texts that differ
    // in case are separate keys.
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
