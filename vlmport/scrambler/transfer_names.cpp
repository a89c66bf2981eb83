#include "transfer_names.h"

#include <unordered_set>

namespace vlmport {

std::string TransferTokenName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
    std::string token(name);
    for (char& ch : token)
        if (IsTransferSpace(ch)) ch = '_';
    while (taken(token)) token += '_';
    return token;
}

namespace {

// Small letters as the reader's comparison without regard to case takes
// them: ASCII only.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& ch : folded)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return folded;
}

}  // namespace

std::vector<std::string> DistinctTransferNames(const std::vector<std::string>& names) {
    std::vector<std::string> tokens(names.size());
    std::unordered_set<std::string> given;
    const auto taken = [&given](std::string_view token) { return given.count(Folded(token)) != 0; };
    for (const bool spaced : {false, true}) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (HoldsTransferSpace(names[i]) != spaced) continue;
            tokens[i] = TransferTokenName(names[i], taken);
            given.insert(Folded(tokens[i]));
        }
    }
    return tokens;
}

}  // namespace vlmport
