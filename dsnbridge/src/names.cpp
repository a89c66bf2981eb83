/*
 * Turns host names into tokens that the router reads whole, and turns escaped names back. There
 * are two ways: QuoteName wraps a name in double quotes, while EscapeName swaps the splitting
 * characters for octal codes so that the name stays bare. The functions for nets, symbols and
 * padstacks first ask the installed table of written names, then add any suffix and end in
 * QuoteName. Component references and the design name are escaped first, so QuoteName only
 * replaces double quotes in them. The quote-all flag is shared state, so it must be set before the
 * names it should affect are written.
 */
#include "names.h"
#include "written_names.h"

#include "dsnbridge/command_text.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "design/design.h"
#include "utility/string_ascii.h"

namespace dsnbridge {

namespace {

// Characters that would split a token or a pin reference, in escape order.
constexpr char kSpecialCharacters[] = {' ', '(', ')', '-'};
constexpr const char* kReservedWord = "NETWORK";
constexpr const char* kPlacementLayer = "Placement";
// Holds a blank, so QuoteName wraps it in double quotes.
constexpr const char* kPlacementToken = "placement $$";
constexpr const char* kAllLayersToken = "signal";

bool g_QuoteAllNames = false;

bool IsReservedWord(const CString& name) { return name.CompareNoCase(kReservedWord) == 0; }

std::string EscapeOf(char c) {
    char text[8];
    // The flag in %#o adds a leading 0, so a blank (32) gives #040 and '-' (45) gives #055. The
    // cast keeps a negative char from turning into a long octal number that would not fit.
    std::snprintf(text, sizeof text, "#%#o", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CString ReplaceQuotes(const CString& name) {
    CString result = name;
    for (int at = result.Find('"'); at >= 0; at = result.Find('"')) {
        result.Delete(at);
        result.Insert(at, "__");
    }
    return result;
}

bool NeedsQuotes(const CString& name) {
    for (char c : kSpecialCharacters)
        if (name.Find(c) >= 0) return true;
    return IsReservedWord(name);
}

CString QuoteName(const CString& name, bool onlyWhenNeeded) {
    // Inner quotes go first, so the only double quotes in the result are the wrapping pair: a"b c
    // becomes "a__b c".
    const CString result = ReplaceQuotes(name);
    bool wrap = (!onlyWhenNeeded && g_QuoteAllNames) || NeedsQuotes(result);
    if (!wrap) return result;
    return CString("\"") + result + "\"";
}

CString EscapeCharacter(const CString& name, char c, int count) {
    std::string escape;
    for (int i = 0; i < count; ++i) escape += EscapeOf(c);
    std::string result;
    result.reserve(name.str().size());
    for (char ch : name.str()) {
        if (ch == c)
            result += escape;
        else
            result += ch;
    }
    return CString(std::move(result));
}

CString EscapeName(const CString& name, int count) {
    CString result = name;
    // NETWORK has none of the special characters, so without the blank nothing would be escaped;
    // it ends up as NETWORK#040.
    if (IsReservedWord(result)) result += ' ';
    for (char c : kSpecialCharacters) result = EscapeCharacter(result, c, count);
    return result;
}

CString UnscrambleName(const CString& name) {
    const std::string& in = name.str();
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        bool escape = in[i] == '#' && in.size() - i >= 4 && in[i + 1] == '0' && IsDecimalDigit(in[i + 2]) &&
                      IsDecimalDigit(in[i + 3]);
        // "#0" followed by 8 or 9 holds no octal code to read: copied as it stands.
        if (!escape || !IsOctalDigit(in[i + 2])) {
            out += in[i++];
            continue;
        }
        // The digits after the 0 are read in base 8: #055 gives 5 * 8 + 5 = 45, the '-'.
        int code = in[i + 2] - '0';
        if (IsOctalDigit(in[i + 3])) code = code * 8 + (in[i + 3] - '0');
        out += static_cast<char>(code);
        i += 4;
    }
    return CString(std::move(out));
}

bool HasControlCharacter(const CString& text) {
    // Bytes from 0x80 up are negative where char is signed; the cast keeps them from counting as
    // control characters.
    for (char c : text.str())
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool CommandPath(const CString& path) { return !HasControlCharacter(path) && path.Find('"') < 0; }

void SetQuoteAllNames(bool quoteAll) { g_QuoteAllNames = quoteAll; }

bool GetQuoteAllNames() { return g_QuoteAllNames; }

const char* SideSuffix(int side) {
    switch (side) {
        case SideTop:
            return kTopSuffix;
        case SideBottom:
            return kBottomSuffix;
        default:
            return "";
    }
}

CString SpecctraLayerName(const CLayer* layer) {
    if (layer->GetUsage() != UsageCopper) {
        CString name = layer->GetName();
        if (name.CompareNoCase(kPlacementLayer) == 0) name = kPlacementToken;
        return QuoteName(name, false);
    }
    if (layer->GetSide() == SideAll) return QuoteName(kAllLayersToken, true);
    const CDesign* design = layer->GetDesign();
    // A one-sided copper layer is written under the name of the electrical layer on that side, or
    // under its own when none is found.
    const CLayer* electrical = design ? design->FindLayer(3, layer->GetSide(), UsageElectrical, nullptr) : nullptr;
    return QuoteName(electrical ? electrical->GetName() : layer->GetName(), false);
}

namespace {

// The token the installed table gives the item, else its own name.
template <typename Item>
CString TableName(WrittenNameKind<Item> WrittenNames::*kind, const Item* item, const CString& own) {
    const WrittenNames* names = CurrentWrittenNames();
    // No installed table, or no entry for the item, leads to the item's own name.
    const CString* written = names ? (names->*kind).Written(item) : nullptr;
    return written ? *written : own;
}

}  // namespace

CString SpecctraNetName(const CNet* net) {
    return QuoteName(TableName(&WrittenNames::nets, net, net->GetName()), false);
}

CString SpecctraNetClassName(const CNetClass* netClass) { return QuoteName(netClass->GetName(), false); }

CString SpecctraSymbolName(const CSymbol* symbol) {
    return QuoteName(TableName(&WrittenNames::symbols, symbol, symbol->GetName()), false);
}

CString SpecctraStringName(const CString& name) { return QuoteName(name, false); }

CString SpecctraJoinedName(const CString& a, const CString& b) { return QuoteName(a + b, false); }

CString SpecctraSidedName(const CString& name, int side) { return QuoteName(name + SideSuffix(side), false); }

CString SpecctraPadStackName(const CPadStyle* style, int side) {
    // The suffix is joined on before quoting, so "A B" on the top side gives "A B___TOP" inside
    // one pair of quotes.
    return QuoteName(TableName(&WrittenNames::padStyles, style, style->GetName()) + SideSuffix(side), false);
}

CString SpecctraSuffixedPadStackName(const CPadStyle* style, const CString& suffix) {
    return QuoteName(TableName(&WrittenNames::padStyles, style, style->GetName()) + suffix, false);
}

CString ComponentReference(const CString& name) {
    // Escaping only when needed leaves plain names alone: R1 stays R1, while R-1 becomes R#0551.
    const CString escaped = NeedsQuotes(name) ? EscapeName(name, 1) : name;
    // Only the double-quote rule applies: the escaped name never needs wrapping.
    return QuoteName(escaped, true);
}

ComponentReferenceList ComponentReferences(const CDesign* design) {
    return MakeWrittenNames(design).components.Entries();
}

CString SpecctraDesignName(const CString& name) {
    CString ascii = StringToAscii(name);
    // Tested after the conversion to ASCII, so the check covers the text that is really written.
    if (NeedsQuotes(ascii)) ascii = EscapeName(ascii, 1);
    // Only the double-quote rule applies: the escaped name never needs wrapping.
    return QuoteName(ascii, true);
}

}  // namespace dsnbridge
