/*
 * Reads text made of nested parenthesised forms and turns its words into numbers, points, angles
 * and flags. CFormImportReader scans one token ahead and keeps the depth, the line and a stack of
 * serials, one for each form entered. CFormItem stands for one form by its level and serial;
 * before it reads, it moves the shared reader out of deeper forms left open. CFormImport's readers
 * take words through an item, and the numeric ones raise an error with a message when a word does
 * not fit. Reading runs forward only, except for a return to a mark.
 */
#include "conduix/form_import.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "afx/file.h"
#include "utility/regular_file.h"

namespace {

constexpr const char* kStringQuoteKeyword = "string_quote";

// Control characters count as blanks. The cast keeps bytes from 0x80 up, negative in a signed
// char, as parts of words.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsDelimiter(char c) { return IsBlank(c) || c == '(' || c == ')'; }

}  // namespace

// --- CFormImportReader ---------------------------------------------------------

bool CFormImportReader::Open(const char* path) {
    // Closed first, so a refused path leaves the reader closed rather than on the earlier text.
    Close();
    // A fifo, device or folder is no file to import: refused before a read waits.
    std::string text;
    if (!path || !host::ReadRegularFile(path, text)) return false;
    OpenText(std::move(text));
    // Set after OpenText, whose Close empties the path.
    m_PathName = path;
    return true;
}

void CFormImportReader::OpenText(std::string text) {
    Close();
    m_Text = std::move(text);
    m_bOpen = true;
}

// m_NextSerial is not reset: an item left over from an earlier text then cannot match a form of
// the next one.
void CFormImportReader::Close() {
    m_Text.clear();
    m_PathName.Empty();
    m_Pos = 0;
    m_Depth = 0;
    m_Line = 1;
    m_Quote = '"';
    m_bQuoteNext = false;
    m_bOpen = false;
    m_Error.Empty();
    m_Serials.clear();
    m_bPeekValid = false;
}

// Depth 1 is the first entry. The level outside every form has no entry and gives 0, so an item
// made there keeps matching.
std::uint64_t CFormImportReader::GetFormSerial(int depth) const {
    if (depth <= 0 || depth > static_cast<int>(m_Serials.size())) return 0;
    return m_Serials[static_cast<std::size_t>(depth - 1)];
}

// Restores the whole scanning state, not just the position, since depth, quote and serials all
// depend on what was read before. Items for forms open at the mark match again. m_NextSerial is
// not turned back, so a form entered a second time gets a new serial and its item from the first
// pass stays invalid.
void CFormImportReader::SetMark(const Mark& mark) {
    m_Pos = mark.pos < m_Text.size() ? mark.pos : m_Text.size();
    m_Depth = mark.depth;
    m_Line = mark.line;
    m_Quote = mark.quote;
    m_bQuoteNext = mark.quoteNext;
    m_Serials = mark.serials;
    m_bPeekValid = false;
}

// The text goes to m_Error because the exception carries only a cause and the path. Never returns,
// which callers rely on.
void CFormImportReader::Fail(const char* what) {
    m_Error = FormatString("%s (line %d)", what, m_Line);
    m_bPeekValid = false;
    throw CFileException(CFileException::invalidFile, -1, m_PathName);
}

void CFormImportReader::SkipBlanks() {
    while (m_Pos < m_Text.size() && IsBlank(m_Text[m_Pos])) {
        if (m_Text[m_Pos] == '\n') ++m_Line;
        ++m_Pos;
    }
}

// Moves past blanks but leaves m_Pos at the token's start; m_PeekEnd and the other peek fields
// tell TakeToken how to step over it. Repeated peeks give the same token.
CFormImportReader::Token CFormImportReader::PeekToken(CString* word) {
    SkipBlanks();
    m_bPeekValid = true;
    m_bPeekSetsQuote = false;
    m_PeekLines = 0;
    const std::size_t size = m_Text.size();
    if (m_Pos >= size) {
        m_PeekEnd = m_Pos;
        return m_PeekKind = Token::End;
    }
    const char c = m_Text[m_Pos];
    // Tested before the pending quote, so a parenthesis never becomes the quote character.
    if (c == '(' || c == ')') {
        m_PeekEnd = m_Pos + 1;
        return m_PeekKind = (c == '(' ? Token::Open : Token::Close);
    }
    m_PeekKind = Token::Word;
    if (m_bQuoteNext) {
        // The character after "string_quote" is the new quote, standing alone.
        m_bPeekSetsQuote = true;
        m_PeekEnd = m_Pos + 1;
        if (word) *word = CString(std::string(1, c));
        return m_PeekKind;
    }
    if (c == m_Quote) {
        const std::size_t close = m_Text.find(m_Quote, m_Pos + 1);
        // m_Line has not moved over the token yet, so the message names the line where the quote
        // opens.
        if (close == std::string::npos) Fail("a quoted token is not closed");
        for (std::size_t i = m_Pos + 1; i < close; ++i)
            if (m_Text[i] == '\n') ++m_PeekLines;
        // The word excludes both quotes: for "a b" starting at 10, close is 14, the word is 3
        // characters from 11, and the token ends at 15. There is no escape; the next quote
        // character ends it.
        m_PeekEnd = close + 1;
        if (word) *word = CString(m_Text.substr(m_Pos + 1, close - m_Pos - 1));
        return m_PeekKind;
    }
    // A quote inside an unquoted word is an ordinary character. The word has at least one
    // character, as delimiters were handled above.
    std::size_t end = m_Pos;
    while (end < size && !IsDelimiter(m_Text[end])) ++end;
    m_PeekEnd = end;
    if (word) *word = CString(m_Text.substr(m_Pos, end - m_Pos));
    return m_PeekKind;
}

void CFormImportReader::TakeToken() {
    if (!m_bPeekValid) PeekToken(nullptr);
    if (m_PeekKind == Token::Word) {
        if (m_bPeekSetsQuote) {
            m_Quote = m_Text[m_Pos];
            m_bQuoteNext = false;
        } else {
            // A quoted "string_quote" is data and does not announce a new quote character.
            const bool quoted = m_Text[m_Pos] == m_Quote;
            m_bQuoteNext = !quoted && CString(std::string_view(m_Text).substr(m_Pos, m_PeekEnd - m_Pos))
                                                      .CompareNoCase(kStringQuoteKeyword) == 0;
        }
    } else if (m_PeekKind == Token::Open || m_PeekKind == Token::Close) {
        // A parenthesis right after "string_quote" cancels the change, and the old quote stays.
        m_bQuoteNext = false;
    }
    // Line ends inside a quoted token count only when it is taken, so peeking twice does not count
    // them twice.
    m_Line += m_PeekLines;
    m_Pos = m_PeekEnd;
    m_bPeekValid = false;
}

bool CFormImportReader::IsFormStart() { return PeekToken(nullptr) == Token::Open; }

bool CFormImportReader::IsFormEnd() {
    Token kind = PeekToken(nullptr);
    // The end of the text counts too, so a loop that reads until the form ends also stops there.
    return kind == Token::Close || kind == Token::End;
}

bool CFormImportReader::ReadWord(CString& word) {
    // Read into a local, so the caller's word is unchanged when no word follows.
    CString text;
    if (PeekToken(&text) != Token::Word) return false;
    TakeToken();
    word = text;
    return true;
}

bool CFormImportReader::PeekWord(CString& word) {
    CString text;
    if (PeekToken(&text) != Token::Word) return false;
    word = text;
    return true;
}

// Skips loose words up to the next form at this depth. On false the enclosing ')' is left unread,
// because LeaveForm has to take it to lower the depth.
bool CFormImportReader::EnterNextForm(CString& keyword) {
    for (;;) {
        switch (PeekToken(nullptr)) {
            case Token::Word:
                TakeToken();
                continue;
            case Token::End:
                if (m_Depth > 0) Fail("the file ends inside a form");
                return false;
            case Token::Close:
                if (m_Depth == 0) Fail("a ')' stands outside every form");
                return false;
            case Token::Open:
                TakeToken();
                if (++m_Depth > kMaxDepth) Fail("forms are nested too deeply");
                // Pushed together with the depth change, so m_Serials holds one entry for each
                // open form.
                m_Serials.push_back(++m_NextSerial);
                keyword.Empty();
                // A form that starts with another form or with ')' has an empty keyword.
                if (CString word; PeekToken(&word) == Token::Word) {
                    TakeToken();
                    keyword = word;
                }
                return true;
        }
    }
}

// Skips the rest of the current form, inner forms included. These are counted in nested only and
// get no serials: from inside a form, "x (a (b)) )" takes nested to 1, 2, 1, 0, and the last ')'
// ends the form itself.
void CFormImportReader::LeaveForm() {
    if (m_Depth <= 0) return;
    int nested = 0;
    for (;;) {
        switch (PeekToken(nullptr)) {
            case Token::Word:
                TakeToken();
                break;
            case Token::Open:
                TakeToken();
                // The limit covers skipped forms as well, counted from the top of the text.
                if (m_Depth + ++nested > kMaxDepth) Fail("forms are nested too deeply");
                break;
            case Token::Close:
                TakeToken();
                if (nested == 0) {
                    --m_Depth;
                    m_Serials.pop_back();
                    return;
                }
                --nested;
                break;
            case Token::End:
                Fail("the file ends inside a form");
        }
    }
}

// --- CFormItem -----------------------------------------------------------------------

CFormItem::CFormItem(CFormImportReader* reader)
    : m_pReader(reader),
      m_Level(reader ? reader->GetDepth() : 0),
      m_Serial(reader ? reader->GetFormSerial(m_Level) : 0) {}

// For a form the reader has just entered, so the serial at this level is its own. The reader must
// not be null.
CFormItem::CFormItem(CFormImportReader* reader, int level, const CString& keyword)
    : m_pReader(reader), m_Level(level), m_Serial(reader->GetFormSerial(level)), m_Keyword(keyword), m_bOpen(true) {}

// Must come before each read through an item. It fails when the reader has already left this form;
// otherwise it skips the rest of deeper forms, so a child that was never closed does not feed its
// words to the parent.
bool CFormItem::Sync() {
    if (!m_pReader || !m_pReader->IsOpen() || m_pReader->GetDepth() < m_Level) return false;
    // Another form at this depth has taken this one's place: this one is over.
    if (m_pReader->GetFormSerial(m_Level) != m_Serial) return false;
    if (m_bOpen || m_pReader->GetDepth() > m_Level)
        while (m_pReader->GetDepth() > m_Level) m_pReader->LeaveForm();
    return true;
}

// Forms that do not match are skipped whole and cannot be found later, so keywords must be asked
// for in the order of the text. On success this item becomes the found form, and a further Open
// searches inside it.
bool CFormItem::Open(const char* keyword) {
    if (!Sync()) return false;
    CString found;
    while (m_pReader->EnterNextForm(found)) {
        if (found.CompareNoCase(keyword ? keyword : "") == 0) {
            m_Level = m_pReader->GetDepth();
            m_Serial = m_pReader->GetFormSerial(m_Level);
            m_Keyword = found;
            m_bOpen = true;
            return true;
        }
        m_pReader->LeaveForm();
    }
    return false;
}

CFormItem* CFormItem::OpenNext() {
    if (!Sync()) return nullptr;
    CString keyword;
    if (!m_pReader->EnterNextForm(keyword)) return nullptr;
    // Nothing here keeps the new item, so the caller has to delete it. This item stays at its own
    // level.
    return new CFormItem(m_pReader, m_pReader->GetDepth(), keyword);
}

bool CFormItem::Peek() {
    CString word;
    return Peek(word);
}

bool CFormItem::Peek(CString& word) { return Sync() && m_pReader->PeekWord(word); }

bool CFormItem::Read(CString& word) { return Sync() && m_pReader->ReadWord(word); }

void CFormItem::Close() {
    if (!m_bOpen) return;
    // Cleared first, so a second Close does nothing, even after LeaveForm has raised an error.
    m_bOpen = false;
    if (!m_pReader || !m_pReader->IsOpen() || m_pReader->GetDepth() < m_Level) return;
    // Without this test, a stale item would close a later form that stands at the same depth.
    if (m_pReader->GetFormSerial(m_Level) != m_Serial) return;
    while (m_pReader->GetDepth() >= m_Level) m_pReader->LeaveForm();
}

bool CFormItem::operator==(const char* keyword) const { return m_Keyword.CompareNoCase(keyword ? keyword : "") == 0; }

// --- CFormImport ---------------------------------------------------------------------

IMPLEMENT_RUNTIME_CLASS(CFormImport, CImport)

CFormImport::CFormImport(CWnd* parent) : CImport(parent) {}

CFormImportReader* CFormImport::GetFormReader() { return nullptr; }

// Always throws; the number readers go on to use form and value after a failed check on that
// assumption.
void CFormImport::FormError(const CString& reason) {
    m_FormError = reason;
    throw CFileException(CFileException::invalidFile, -1, m_PathName);
}

double CFormImport::ReadDouble(CFormItem* form) {
    CString word;
    CFormImportReader* reader = GetFormReader();
    const int line = reader ? reader->GetLineNumber() : 0;
    if (!form || !form->Read(word))
        FormError(FormatString("a number is missing in the form \"%s\" (line %d)",
                               form ? form->GetKeyword().GetString() : "", line));
    std::string_view text = word.str();
    // std::from_chars does not accept a leading plus sign, so "+1.5" is parsed as "1.5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be used: "12mm" stops at the m and is refused. "inf" and "nan" do parse,
    // hence the finite test.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        FormError(FormatString("\"%s\" in the form \"%s\" is not a number (line %d)", word.GetString(),
                               form->GetKeyword().GetString(), line));
    return value;
}

long CFormImport::ReadInteger(CFormItem* form) {
    const double value = ReadDouble(form);
    // "3.0" gives 3 and "3.5" is refused. The range is that of int even where long is wider, and
    // it is checked before the cast because converting an out-of-range double is undefined.
    if (value != std::floor(value) || value < static_cast<double>(std::numeric_limits<int>::min()) ||
        value > static_cast<double>(std::numeric_limits<int>::max()))
        FormError(FormatString("%g in the form \"%s\" is not a whole number within range", value,
                               form->GetKeyword().GetString()));
    return static_cast<long>(value);
}

long CFormImport::ReadLength(CFormItem* form) {
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Rounding comes before the range
    // test, so the test sees the value that is returned.
    const double value = std::round(ReadDouble(form));
    if (value < static_cast<double>(std::numeric_limits<int>::min()) ||
        value > static_cast<double>(std::numeric_limits<int>::max()))
        FormError(FormatString("a length in the form \"%s\" is out of range", form->GetKeyword().GetString()));
    return static_cast<long>(value);
}

bool CFormImport::ReadPoint(CFormItem* form, CPoint& point) {
    // Both are read in separate statements to fix the order x, y, and point changes only when both
    // succeed. Failure raises an error; the result is never false.
    const long x = ReadLength(form);
    const long y = ReadLength(form);
    point = CPoint(x, y);
    return true;
}

// The number goes to CAngle as read, without scaling; the next two readers do the same.
CAngle CFormImport::ReadArcAngle(CFormItem* form) { return CAngle(ReadDouble(form)); }

CAngle CFormImport::ReadRotation(CFormItem* form) { return CAngle(ReadDouble(form)); }

CAngle CFormImport::ReadAngle(CFormItem* form) { return CAngle(ReadDouble(form)); }

bool CFormImport::ReadBool(CFormItem* form) {
    CString word;
    // Unlike a missing number, a missing word raises nothing and means false. An unknown word is
    // also false, and it is consumed.
    if (!form || !form->Read(word)) return false;
    for (const char* yes : {"on", "true", "yes", "1"})
        if (word.CompareNoCase(yes) == 0) return true;
    return false;
}

// The cast loses nothing, as ReadInteger has limited the value to the range of int.
int CFormImport::ReadPinNumber(CFormItem* form) { return static_cast<int>(ReadInteger(form)); }

// There is one mark: marking again replaces it, so marks do not nest.
void CFormImport::MarkPosition() {
    if (CFormImportReader* reader = GetFormReader()) m_Mark = reader->GetMark();
}

void CFormImport::ReturnToMark() {
    // The mark is kept, so the same position can be returned to more than once.
    if (CFormImportReader* reader = GetFormReader()) reader->SetMark(m_Mark);
}
