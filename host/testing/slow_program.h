#pragma once
// The slow fixture program (fixtures/slow_converter): it writes its process
// id and its parent's to the file named by SLOW_CONVERTER_PIDS once it runs,
// then sleeps, so that a test can stop the program that waits for it.
#include <sys/types.h>

#include <filesystem>
#include <utility>

namespace host::testing {

// Waits (30 s at most) for that file and gives the two ids: the slow
// program's and its parent's; zeros when it did not run in time.
std::pair<pid_t, pid_t> SlowProgramPids(const std::filesystem::path& file);

// Waits (10 s at most) until the process has ended: gone, or a zombie that
// no one has reaped yet (an orphan of a container without an init that reaps).
bool ProcessEnds(pid_t pid);

}  // namespace host::testing
