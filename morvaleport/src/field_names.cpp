/*
 * Replaces the characters that would split a record and keeps changed names distinct by numbering
 * them.
 */
#include "field_names.h"

namespace morvaleport {

std::string SafeFieldText(std::string_view text) {
    std::string safe(text);
    for (char& c : safe)
        if (c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    return safe;
}

const std::string& FieldNames::Written(const std::string& name) {
    std::string safe = SafeFieldText(name);
    if (safe == name) return *m_Taken.insert(name).first;
    auto [found, added] = m_Changed.try_emplace(name);
    if (!added) return found->second;
    std::string candidate = safe;
    // With "a_b" taken, "a,b" becomes "a_b_2"; m_Changed keeps that answer, so asking again gives
    // the same name.
    for (int n = 2; m_Taken.count(candidate); ++n) candidate = safe + "_" + std::to_string(n);
    m_Taken.insert(candidate);
    return found->second = candidate;
}

}  // namespace morvaleport
