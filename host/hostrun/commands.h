#pragma once
// One function per hostrun command; each gets the words after the command
// name and returns the process exit code.
#include <string>
#include <vector>

namespace hostrun {

using Args = std::vector<std::string>;

constexpr int kExitUsage = 64;
constexpr int kExitCannotWrite = 73;

int RunZip(const Args& args);
int RunImport(const Args& args);
int RunStats(const Args& args);
int RunDump(const Args& args);
int RunExport(const Args& args);
int RunDesignCommand(const Args& args);
int RunRender(const Args& args);

}  // namespace hostrun
