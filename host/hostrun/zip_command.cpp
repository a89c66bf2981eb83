#include "hostrun/commands.h"

#include <cstdio>

namespace hostrun {

int RunZip(const Args&) {
    std::fprintf(stderr, "hostrun: the zip service is not built yet\n");
    return kExitUsage;
}

}  // namespace hostrun
