/*
 * Turns names into single tokens, either one at a time against a caller's test or as a whole list
 * whose results must differ from one another.
 */
#include "transfer_names.h"

#include "utility/distinct_names.h"

namespace vlmport {

std::string TransferTokenName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
    std::string token(name);
    for (char& ch : token)
        if (IsTransferSpace(ch)) ch = '_';
    while (taken(token)) token += '_';
    return token;
}

std::vector<std::string> DistinctTransferNames(const std::vector<std::string>& names, std::size_t maxLength,
                                               const std::vector<bool>& madeUp) {
    std::vector<std::string> tokens(names.size());
    std::vector<bool> settled(names.size());
    CDistinctNames given(true, maxLength);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Keep comes last in the test, so a name skipped for another reason is not reserved. For
        // "A B" and "A_B", the second is kept here and the first has to give way below.
        if ((i < madeUp.size() && madeUp[i]) || HoldsTransferSpace(names[i]) || !given.Keep(names[i])) continue;
        tokens[i] = names[i];
        settled[i] = true;
    }
    const auto never = [](std::string_view) { return false; };
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!settled[i]) tokens[i] = given.Give(TransferTokenName(names[i], never));
    return tokens;
}

}  // namespace vlmport
