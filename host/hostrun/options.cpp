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

}  // namespace hostrun
