/*
 * Reads option values and plain words from a command's arguments; TakeOptionValue moves the
 * caller's index onto the value so that ReadPluginAndWords does not count it as a plain word.
 */
#include "hostrun/options.h"

namespace hostrun {

bool TakeOptionValue(const Args& args, std::size_t& i, std::string& value) {
    if (i + 1 >= args.size()) return false;
    const std::string& next = args[i + 1];
    if (next.empty() || next[0] == '-') return false;
    value = next;
    ++i;
    return true;
}

bool ReadPluginAndWords(const Args& args, std::size_t count, std::string& plugin, std::vector<std::string>& words) {
    // Reading goes on after an error, so plugin and words may be partly filled when the result is
    // false.
    bool wellFormed = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--plugin")
            wellFormed &= TakeOptionValue(args, i, plugin);
        else if (!args[i].empty() && args[i][0] == '-')
            wellFormed = false;
        else
            words.push_back(args[i]);
    }
    return wellFormed && !plugin.empty() && words.size() == count;
}

}  // namespace hostrun
