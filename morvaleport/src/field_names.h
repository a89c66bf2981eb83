#pragma once
// Names as the board file can carry them: a field ends at a comma and a
// record at a line end, so a name holding either would split its record.
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace morvaleport {

// The text with every comma and control character turned into '_'.
std::string SafeFieldText(std::string_view text);

// One kind of name (nets, parts): names that need no change stay as they
// are; a changed name is made distinct from every other name of the kind.
class FieldNames {
public:
    // Every name of the kind, before any is asked for.
    void Add(const std::string& name) { m_Taken.insert(name); }
    const std::string& Written(const std::string& name);

private:
    std::set<std::string> m_Taken;
    std::unordered_map<std::string, std::string> m_Changed;
};

}  // namespace morvaleport
