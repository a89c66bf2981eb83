#pragma once
// The netlist text's lines, written and split in one place so that the
// writer can prove each line reads back as it meant it.
//
//   * Written by APP VERSION      header (lines beginning with '*' outside a block are comments)
//   /GATE[PART]                   block start: a gate of a placed part
//   PINNUMBER[PINNAME=NET]        pin line
//   NAME:VALUE                    attribute line (_DESTPACK: the part's package)
//   #                             block end
#include <optional>
#include <string>
#include <string_view>

namespace linkroll {

inline constexpr const char* kPackageAttribute = "_DESTPACK";

struct BlockStart {
    std::string name;  // the gate's name: the part's name and, on a part of several gates, a gate letter
    std::string part;  // the bracket value
};

struct PinLine {
    std::string number;
    std::string name;
    std::string net;
};

struct AttributeLine {
    std::string name;
    std::string value;
};

bool IsBlankLine(std::string_view line);
bool IsCommentLine(std::string_view line);
bool IsBlockEnd(std::string_view line);

// Text after an optional '/' up to the first '[', and the text from there to the next ']'.
BlockStart SplitBlockStart(std::string_view line);
// Split at the first '[', the first '=' after it and the first ']' after that;
// none when the net name comes out empty (then it is no pin line).
std::optional<PinLine> SplitPinLine(std::string_view line);
// Split at the first ':'; no ':' gives the whole line as the name and no value.
AttributeLine SplitAttributeLine(std::string_view line);

// The first data line of a netlist must look like a block start.
bool LooksLikeBlockStart(std::string_view line);

std::string BlockStartText(std::string_view gate, std::string_view part);
std::string PinLineText(std::string_view number, std::string_view name, std::string_view net);
std::string AttributeLineText(std::string_view name, std::string_view value);

// What in a line would not read back as written: "" when it reads back,
// else which of its fields ("gate name", "pin name", ...) is at fault.
std::string BlockStartFault(std::string_view gate, std::string_view part);
std::string PinLineFault(std::string_view number, std::string_view name, std::string_view net);
std::string AttributeLineFault(std::string_view name, std::string_view value);

}  // namespace linkroll
