/*
 * Turns netlist lines into their fields and back, and tells whether a line would survive that
 * round trip. The Split functions undo what the Text functions build; each Fault function builds a
 * line, splits it again and compares the fields, so reader and writer share one set of rules. The
 * functions keep no state between calls.
 */
#include "netlist_format.h"

namespace linkroll {

namespace {

constexpr std::string_view kBlanks = " \t\r";

// The Split functions work on one string and would pass a line break through unchanged, though in
// a file it ends the line; the Fault functions therefore ask for it separately.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string_view TrimRight(std::string_view text) {
    const auto last = text.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(kBlanks) == std::string_view::npos; }

bool IsCommentLine(std::string_view line) { return !line.empty() && line.front() == '*'; }

bool IsBlockEnd(std::string_view line) { return !line.empty() && line.front() == '#'; }

BlockStart SplitBlockStart(std::string_view line) {
    if (!line.empty() && line.front() == '/') line.remove_prefix(1);
    BlockStart start;
    // Without a '[' this is npos, so the whole line becomes the name and the part stays empty;
    // without a ']' the part runs to the end of the line.
    const auto open = line.find('[');
    start.name = std::string(line.substr(0, open));
    if (open != std::string_view::npos) {
        const std::string_view rest = line.substr(open + 1);
        start.part = std::string(rest.substr(0, rest.find(']')));
    }
    return start;
}

std::optional<PinLine> SplitPinLine(std::string_view line) {
    const auto open = line.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    const auto equals = line.find('=', open + 1);
    if (equals == std::string_view::npos) return std::nullopt;
    const auto close = line.find(']', equals + 1);
    PinLine pin;
    pin.number = std::string(line.substr(0, open));
    pin.name = std::string(line.substr(open + 1, equals - open - 1));
    // For 6[Y=B] the '[' is at 1, the '=' at 3 and the ']' at 5, so the net is 5 - 3 - 1 = 1
    // character from position 4: B. Without a ']' the net runs to the end of the line.
    pin.net = std::string(line.substr(equals + 1, close == std::string_view::npos ? close : close - equals - 1));
    if (pin.net.empty()) return std::nullopt;
    return pin;
}

AttributeLine SplitAttributeLine(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return {std::string(line), std::string()};
    return {std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))};
}

bool LooksLikeBlockStart(std::string_view line) {
    line = TrimRight(line);
    // The length test comes first because front() and back() need a text that is not empty.
    return line.size() >= 2 && line.front() == '/' && line.find('[', 1) != std::string_view::npos && line.back() == ']';
}

std::string BlockStartText(std::string_view gate, std::string_view part) {
    return "/" + std::string(gate) + "[" + std::string(part) + "]";
}

std::string PinLineText(std::string_view number, std::string_view name, std::string_view net) {
    return std::string(number) + "[" + std::string(name) + "=" + std::string(net) + "]";
}

std::string AttributeLineText(std::string_view name, std::string_view value) {
    return std::string(name) + ":" + std::string(value);
}

std::string BlockStartFault(std::string_view gate, std::string_view part) {
    const BlockStart read = SplitBlockStart(BlockStartText(gate, part));
    if (gate.empty() || HasLineBreak(gate) || read.name != gate) return "gate name";
    if (HasLineBreak(part) || read.part != part) return "part name";
    return {};
}

std::string PinLineFault(std::string_view number, std::string_view name, std::string_view net) {
    const std::string line = PinLineText(number, name, net);
    const std::optional<PinLine> read = SplitPinLine(line);
    // A number starting with '#' would end the block when read. SplitPinLine gives nothing when
    // the net comes out empty, so number and name are compared only if there is a result.
    if (HasLineBreak(number) || IsBlockEnd(line) || (read && read->number != number)) return "pin number";
    if (HasLineBreak(name) || (read && read->name != name) || (number.empty() && name.empty())) return "pin name";
    if (HasLineBreak(net) || !read || read->net != net) return "net name";
    return {};
}

std::string AttributeLineFault(std::string_view name, std::string_view value) {
    const std::string line = AttributeLineText(name, value);
    const AttributeLine read = SplitAttributeLine(line);
    if (HasLineBreak(name) || IsBlockEnd(line) || read.name != name) return "attribute name";
    // The reader tries each body line as a pin line first, so Note:a[b=c] would come back as pin
    // Note:a on net c and is refused.
    if (HasLineBreak(value) || read.value != value || SplitPinLine(line)) return "attribute value";
    return {};
}

}  // namespace linkroll
