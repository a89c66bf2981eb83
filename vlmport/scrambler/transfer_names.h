#pragma once
// Names as the transfer text holds them where a record takes a name as one
// token: every writer (the exporter and the two translators) follows one
// rule, so that each name reads back whole and as the same net, part or
// reference it was written for.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vlmport {

namespace detail {
constexpr std::array<bool, 256> MakeSpaceTable() {
    std::array<bool, 256> table{};
    for (unsigned char ch : {' ', '\t', '\n', '\v', '\f', '\r'}) table[ch] = true;
    return table;
}
inline constexpr std::array<bool, 256> kTransferSpace = MakeSpaceTable();
}  // namespace detail

// Blank, tab, LF, vertical tab, form feed and CR separate tokens; bytes of
// 0x80 and above belong to tokens whatever the locale.
inline bool IsTransferSpace(char ch) { return detail::kTransferSpace[static_cast<unsigned char>(ch)]; }

inline bool HoldsTransferSpace(std::string_view name) {
    for (char ch : name)
        if (IsTransferSpace(ch)) return true;
    return false;
}

// The name as one token: white space becomes '_', and one more '_' is added
// for as long as `taken` says that another name already bears the result.
std::string TransferTokenName(std::string_view name, const std::function<bool(std::string_view)>& taken);

// The token names of things that must stay apart (each entry another net,
// symbol or part), distinct as the reader tells names apart: without regard
// to case. Names that need no change (no white space, no longer than
// maxLength) are settled first, in order, so they keep themselves unless
// one in another case came before; every other name gets its white space
// as '_', is cut to maxLength, and when that is taken, a number from a
// counter of its stem ("_2", "_3", ...) within maxLength. Names marked in
// madeUp (the writer's own, such as numbered nets) are never settled first:
// they give way to every name the file gave.
std::vector<std::string> DistinctTransferNames(const std::vector<std::string>& names,
                                               std::size_t maxLength = std::string::npos,
                                               const std::vector<bool>& madeUp = {});

}  // namespace vlmport
