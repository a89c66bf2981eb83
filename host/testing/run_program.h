#pragma once
// Runs a program for a test from an argument vector (no shell) with extra
// environment variables, and collects its exit code, stdout and stderr.
// Given a time limit, a run that outlasts it is killed with every program it
// started, so that a test of a fault that hangs fails instead of hanging.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false;  // killed at the time limit
};

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      std::chrono::milliseconds timeLimit = std::chrono::milliseconds::zero());

}  // namespace host::testing
