#pragma once
// CFormImport: the import worker for files of nested parenthesised forms,
// such as the session and routes files a router writes. It reads through a
// CFormImportReader (the tokens of the whole file) and CFormItem cursors,
// one per open form:
//
//   CFormItem top(reader);              // the forms at the reader's level
//   top.Open("session");                // the first form of that keyword
//   while (CFormItem* form = top.OpenNext()) { ...; form->Close(); delete form; }
//
// Tokens are separated by blanks and by the parentheses; a token opened by
// the string quote (initially '"', changed by a "string_quote" form) runs to
// the next quote and is handed over without its quotes. A file that breaks
// the structure (a form left open at the end, a ')' outside every form,
// forms nested deeper than kMaxDepth, an unclosed quote) raises
// CFileException (invalidFile) from the call that meets it; GetError then
// tells what and where.
#include <cstdint>
#include <string>
#include <vector>

#include "afx/basics.h"
#include "afx/string.h"
#include "conduix/import.h"
#include "figura/angle.h"

class CFormImportReader {
public:
    // Forms nested deeper than this are a file error.
    static constexpr int kMaxDepth = 256;

    CFormImportReader() = default;
    CFormImportReader(const CFormImportReader&) = delete;
    CFormImportReader& operator=(const CFormImportReader&) = delete;

    // Reads the whole file; false when it cannot be read.
    bool Open(const char* path);
    // Reads from a text instead of a file (tests, fuzzing).
    void OpenText(std::string text);
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // The next token opens a form / closes one or the text ends.
    bool IsFormStart();
    bool IsFormEnd();

    // Forms entered and not yet left.
    int GetDepth() const { return m_Depth; }
    // A number that tells apart the forms entered at one depth; 0 for the file itself.
    std::uint64_t GetFormSerial(int depth) const;
    int GetLineNumber() const { return m_Line; }
    std::int64_t GetPosition() const { return static_cast<std::int64_t>(m_Pos); }
    std::int64_t GetLength() const { return static_cast<std::int64_t>(m_Text.size()); }
    // What broke the structure, with its line; empty while nothing did.
    const CString& GetError() const { return m_Error; }

    // Where the reader stands, to come back to later.
    struct Mark {
        std::size_t pos = 0;
        int depth = 0;
        int line = 1;
        char quote = '"';
        bool quoteNext = false;
        std::vector<std::uint64_t> serials;
    };
    Mark GetMark() const { return Mark{m_Pos, m_Depth, m_Line, m_Quote, m_bQuoteNext, m_Serials}; }
    void SetMark(const Mark& mark);

    // --- steps of the form items -------------------------------------------
    // Takes the next token when it is a word; false (nothing taken) before a
    // parenthesis or at the end.
    bool ReadWord(CString& word);
    bool PeekWord(CString& word);
    // Takes words up to the next '(' of the current form and enters that
    // form, handing back its keyword (empty when a parenthesis follows it);
    // false (at the form's ')' or the end of the text) when none is left.
    bool EnterNextForm(CString& keyword);
    // Skips the rest of the current form and its ')'.
    void LeaveForm();

private:
    enum class Token { Open, Close, Word, End };
    // The kind of the next token (and its text for a word) without taking it.
    Token PeekToken(CString* word);
    // Takes the token PeekToken saw.
    void TakeToken();
    void SkipBlanks();
    [[noreturn]] void Fail(const char* what);

    std::string m_Text;
    CString m_PathName;
    std::size_t m_Pos = 0;
    int m_Depth = 0;
    int m_Line = 1;
    char m_Quote = '"';
    // The previous word was "string_quote": the next character is the new quote.
    bool m_bQuoteNext = false;
    bool m_bOpen = false;
    CString m_Error;
    // The serial of each form entered and not left, outermost first.
    std::vector<std::uint64_t> m_Serials;
    std::uint64_t m_NextSerial = 0;
    // The token PeekToken last saw: where it ends and what it is.
    std::size_t m_PeekEnd = 0;
    int m_PeekLines = 0;
    Token m_PeekKind = Token::End;
    bool m_bPeekValid = false;
    bool m_bPeekSetsQuote = false;
};

// A cursor on one form (or, before Open, on the forms at the reader's level).
class CFormItem {
public:
    // An item for the forms at the reader's current level.
    explicit CFormItem(CFormImportReader* reader);
    CFormItem(const CFormItem&) = delete;
    CFormItem& operator=(const CFormItem&) = delete;
    ~CFormItem() = default;

    // Enters the first form of the keyword (without regard to case) at the
    // item's level, skipping the others; the item then stands for it.
    bool Open(const char* keyword);
    // The next form nested in this one, as a new item the caller deletes;
    // null at the end of this form.
    CFormItem* OpenNext();
    // Another word follows in this form (before its nested forms or its end).
    bool Peek();
    bool Peek(CString& word);
    bool Read(CString& word);
    // Skips what is left of this form.
    void Close();

    const CString& GetKeyword() const { return m_Keyword; }
    bool IsOpen() const { return m_bOpen; }
    // The keyword compares equal without regard to case.
    bool operator==(const char* keyword) const;
    bool operator!=(const char* keyword) const { return !(*this == keyword); }

private:
    CFormItem(CFormImportReader* reader, int level, const CString& keyword);
    // The form this item walks is still the one the reader is in (or inside).
    // Leaves nested forms that were not closed; false when this form has
    // already been left.
    bool Sync();

    CFormImportReader* m_pReader;
    int m_Level;
    std::uint64_t m_Serial;
    CString m_Keyword;
    bool m_bOpen = false;
};

class CFormImport : public CImport {
    DECLARE_RUNTIME_CLASS(CFormImport)
public:
    explicit CFormImport(CWnd* parent = nullptr);

    // Virtual operations added to the import's, in the host's slot order.
    // Lengths are integers in design units unless a subclass scales them.
    virtual long ReadLength(CFormItem* form);
    virtual bool ReadPoint(CFormItem* form, CPoint& point);
    virtual CAngle ReadArcAngle(CFormItem* form);
    virtual CAngle ReadRotation(CFormItem* form);
    virtual CAngle ReadAngle(CFormItem* form);
    // "on", "true", "yes" or "1" (any case) are true.
    virtual bool ReadBool(CFormItem* form);
    virtual int ReadPinNumber(CFormItem* form);
    // The form reader of the run (null before Open).
    virtual CFormImportReader* GetFormReader();

    // A number token; a missing or malformed one raises CFileException with
    // the reason kept in GetFormError.
    double ReadDouble(CFormItem* form);
    long ReadInteger(CFormItem* form);
    // Remembers where the reader stands / goes back there.
    void MarkPosition();
    void ReturnToMark();
    // What the last failed number read or form structure check met.
    const CString& GetFormError() const { return m_FormError; }

protected:
    // Raises the file exception of a malformed file, keeping the reason.
    [[noreturn]] void FormError(const CString& reason);

private:
    CFormImportReader::Mark m_Mark;
    CString m_FormError;
};
