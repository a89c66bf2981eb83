#include "utility/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "runtime/clock.h"
#include "utility/app_error.h"
#include "utility/process.h"

extern char** environ;

namespace host {

std::unique_ptr<ChildProcess> ChildProcess::Start(const char* commandLine, const std::string& workingFolder) {
    std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
    const std::string program = args.empty() ? std::string() : FindProgram(args[0]);
    if (program.empty()) {
        KeepSystemError(ENOENT);
        return nullptr;
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        KeepSystemError(error);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::~ChildProcess() {
    // Collected now when it has ended, so that no zombie stays behind.
    if (!m_ended) HasEnded();
}

bool ChildProcess::HasEnded() {
    if (m_ended) return true;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0) return false;
    m_ended = true;
    if (done < 0)
        m_exitCode = -1;
    else if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else
        m_exitCode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return true;
}

bool ChildProcess::Wait(long long ms) {
    Clock& clock = GetClock();
    const long long end = clock.NowMs() + ms;
    while (!HasEnded()) {
        if (clock.NowMs() >= end) return false;
        clock.SleepMs(10);
    }
    return true;
}

void ChildProcess::Terminate(int exitCode) {
    if (HasEnded()) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_ended = true;
    m_exitCode = exitCode;
}

}  // namespace host
