#include "testing/slow_program.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <fstream>
#include <thread>

namespace host::testing {

std::pair<pid_t, pid_t> SlowProgramPids(const std::filesystem::path& file) {
    // The program renames the file into place whole, so it is read only once there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pid_t program = 0;
    pid_t parent = 0;
    std::ifstream(file) >> program >> parent;
    return {program, parent};
}

namespace {

bool HasEnded(pid_t pid) {
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name in parentheses, which may itself hold any character.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

bool ProcessEnds(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HasEnded(pid)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace host::testing
