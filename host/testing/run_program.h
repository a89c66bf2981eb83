#pragma once
// Runs a program for a test from an argument vector (no shell) with extra
// environment variables, and collects its exit code, stdout and stderr.
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace host::testing
