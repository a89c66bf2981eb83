#pragma once
// Names in DSN files. The router splits tokens at blanks and parentheses,
// joins pin references with '-' and reserves the word NETWORK, so every host
// name is either wrapped in double quotes or has those characters replaced
// by an octal escape. The names invented for items that carry none in the
// host keep fixed forms that the session reader rebuilds.
#include <utility>
#include <vector>

#include "afx/string.h"

class CComponentInstance;
class CDesign;
class CLayer;
class CNet;
class CNetClass;
class CPadStyle;
class CSymbol;

namespace dsnbridge {

// Side suffixes of padstacks written for one side.
inline constexpr const char* kTopSuffix = "___TOP";
inline constexpr const char* kBottomSuffix = "___BOTTOM";

// Invented names.
inline constexpr const char* kFreePadName = "FREEPAD%d";
inline constexpr const char* kProtectedViaName = "PROTECTEDVIA%d";
inline constexpr const char* kFreePadStyleName = "FreePadStyle%d";
inline constexpr const char* kViaStyleName = "ViaStyle%d";
inline constexpr const char* kUnnamedClassViaName = "IsUnNamed%d";
inline constexpr const char* kSpanName = "VLMSpan%d";
inline constexpr const char* kDeviantName = "%s %d";

// Every double quote replaced by "__": the router ends a quoted name at one.
CString ReplaceQuotes(const CString& name);
// The name holds a blank, '(', ')' or '-', or is NETWORK in any case.
bool NeedsQuotes(const CString& name);
// Double quotes in the name become "__"; the name is then wrapped in double
// quotes when it needs them, or always when the quote-all flag is set and
// onlyWhenNeeded is false.
CString QuoteName(const CString& name, bool onlyWhenNeeded);
// Every `c` replaced by `count` copies of its escape ("#%#o"); 0 drops it.
CString EscapeCharacter(const CString& name, char c, int count);
// The four special characters escaped; NETWORK first gets a blank appended.
CString EscapeName(const CString& name, int count);
// The escapes of EscapeName reversed.
CString UnscrambleName(const CString& name);

// One flag for the whole library: the writer sets it at the start of every
// run and it keeps its value afterwards for the do-file and the reader.
void SetQuoteAllNames(bool quoteAll);
bool GetQuoteAllNames();

// "___TOP" for side 0, "___BOTTOM" for side 1, nothing for other sides.
const char* SideSuffix(int side);

CString SpecctraLayerName(const CLayer* layer);
CString SpecctraNetName(const CNet* net);
CString SpecctraNetClassName(const CNetClass* netClass);
CString SpecctraSymbolName(const CSymbol* symbol);
CString SpecctraStringName(const CString& name);
CString SpecctraJoinedName(const CString& a, const CString& b);
CString SpecctraSidedName(const CString& name, int side);
CString SpecctraPadStackName(const CPadStyle* style, int side);
CString SpecctraSuffixedPadStackName(const CPadStyle* style, const CString& suffix);

// A component's reference through the name rules, as placement and pin
// lists write it: escaped, never quoted, so that "%s-%d" pin references
// stay one bare token; a double quote becomes "__" as in every other name.
CString ComponentReference(const CString& name);

// The reference of every component instance of the design, in design order,
// made distinct as the written-names table makes it (written_names.h).
// Writer and reader both use it.
using ComponentReferenceList = std::vector<std::pair<CComponentInstance*, CString>>;
ComponentReferenceList ComponentReferences(const CDesign* design);

// The name of the pcb form: made plain ASCII and escaped when it needs it,
// so that it always stays one bare token whatever the quote-all flag.
CString SpecctraDesignName(const CString& name);

}  // namespace dsnbridge
