// hostrun: the stand-in host program. It loads the suite's plug-ins from the
// build's plug-in folder and calls their entry points as the host would.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "hostrun/commands.h"

namespace {

const char kUsage[] =
    "usage: hostrun COMMAND ...\n"
    "  zip add ARCHIVE FILE [NAME]   add FILE to ARCHIVE (as NAME)\n"
    "  zip extract ARCHIVE NAME      extract NAME into the current folder\n"
    "  zip test ARCHIVE NAME         is NAME in ARCHIVE\n"
    "  zip remove ARCHIVE NAME       remove NAME from ARCHIVE\n"
    "    zip commands print true or false; exit 0 for true, 1 for false\n"
    "exit code 64: usage error\n";

struct Command {
    const char* name;
    int (*run)(const hostrun::Args&);
};

const Command kCommands[] = {
    {"zip", hostrun::RunZip},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? hostrun::kExitUsage : 0;
    }
    hostrun::Args args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        try {
            return command.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hostrun: %s\n", e.what());
            return 70;
        } catch (...) {
            std::fprintf(stderr, "hostrun: unexpected exception\n");
            return 70;
        }
    }
    std::fprintf(stderr, "hostrun: unknown command '%s'\n%s", argv[1], kUsage);
    return hostrun::kExitUsage;
}
