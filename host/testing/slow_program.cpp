#include "testing/slow_program.h"

#include <chrono>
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

}  // namespace host::testing
