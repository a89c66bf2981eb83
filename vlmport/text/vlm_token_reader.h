#pragma once
// Tokens and fields of the transfer text over CVLMFile. A record may run
// over several lines: when a line has no more tokens the next token comes
// from the next line that is neither blank nor a "__comment" line. Errors
// (the end of the file inside a record, values out of range, lengths before
// the scale is known) raise CFileException.
#include <cstddef>
#include <string>
#include <string_view>

#include "afx/string.h"
#include "field_rules.h"
#include "figura/angle.h"
#include "pad_codes.h"
#include "vlm_file.h"

namespace vlmport {

struct PinNameEntry {
    int index = 0;     // from 1
    int terminal = 0;
    CString name;
};

class CVLMTokenReader {
public:
    static constexpr std::string_view kCommentKeyword = "__comment";
    // Pin-name tables grow to the highest index read; this keeps a hostile
    // index from claiming memory without bound.
    static constexpr int kMaxPinIndex = 1 << 16;

    explicit CVLMTokenReader(CVLMFile& file) : m_file(file) {}

    // Forgets the current line and any peeked token (for a new file).
    void Reset();

    // Moves to the next line that holds a token and is no comment line, and
    // peeks its first token.
    void NextLine();
    CString NextToken();
    // The next token without a copy: valid until the reader moves to
    // another line, which any later read may do.
    std::string_view NextTokenView() { return TakeToken(); }
    CString PeekToken();
    bool PeekIs(std::string_view keyword);
    // Everything after the single byte that follows the previous token, up
    // to the line end; a peeked token is given back first. Ends the line.
    CString RestOfLine();
    const std::string& CurrentLine() const { return m_line; }
    int TokensOnLine() const;

    void SetTranslated(bool translated) { m_translated = translated; }
    bool IsTranslated() const { return m_translated; }
    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    // The "__units" value (metres per file unit) sets the scale.
    void ReadUnits();

    int ReadInt();
    int ReadLength();
    CAngle ReadRotation();
    ArcSweep ReadArcSweep();
    // Shape code, size, second size, drill; a schematic has no drill and a
    // second size equal to the size.
    PadStyleRecord ReadPadStyleRecord(bool schematic);
    // One line of a pin-name table: "index name", "index terminal name", or
    // (as kortconv writes) the name alone, which names the next entry.
    PinNameEntry ReadPinNameEntry(int entriesRead);

private:
    static constexpr std::size_t kNone = std::string::npos;

    std::string_view TakeToken();
    void LocateToken();
    std::size_t SkipSpace(std::size_t from) const;
    std::size_t TokenEnd(std::size_t from) const;
    [[noreturn]] void Fail(int cause) const;
    template <typename Rule>
    auto Checked(Rule rule);

    CVLMFile& m_file;
    std::string m_line;
    std::size_t m_pos = 0;            // where the search for the next token starts
    std::size_t m_takenEnd = kNone;   // end of the last token taken on this line
    bool m_peeked = false;
    std::size_t m_peekBegin = 0;
    std::size_t m_peekEnd = 0;
    bool m_translated = false;
    double m_scale = 0.0;             // 0 until "__units" has been read
};

}  // namespace vlmport
