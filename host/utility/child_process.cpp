#include "utility/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <thread>

#include "runtime/clock.h"
#include "utility/app_error.h"
#include "utility/process.h"

extern char** environ;

namespace host {

namespace {

struct RunningChild {
    const ChildProcess* owner;
    pid_t pid;
    std::string title;
};

// True while the child has not ended; its owner still reaps it.
bool StillRuns(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

std::mutex& TitlesLock() {
    static std::mutex lock;
    return lock;
}

std::vector<RunningChild>& Titles() {
    static std::vector<RunningChild> titles;
    return titles;
}

void Forget(const ChildProcess* owner) {
    std::lock_guard<std::mutex> guard(TitlesLock());
    std::erase_if(Titles(), [owner](const RunningChild& child) { return child.owner == owner; });
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && !m_ended) Kill();
    Forget(this);
}

std::unique_ptr<ChildProcess> ChildProcess::StartCommandLine(const char* commandLine, const std::string& workingFolder) {
    std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
    const std::string program = args.empty() ? std::string() : FindProgram(args[0]);
    if (program.empty()) {
        KeepSystemError(ENOENT);
        return nullptr;
    }
    args[0] = program;
    auto child = std::make_unique<ChildProcess>();
    if (!child->Start(args, {}, workingFolder)) return nullptr;
    return child;
}

void ChildProcess::Detach() {
    m_pid = 0;
    m_ended = true;
    Forget(this);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& title,
                         const std::string& workingFolder) {
    if (m_pid > 0 && !m_ended) Kill();
    m_pid = 0;
    m_ended = false;
    m_signalled = false;
    m_exitCode = -1;
    if (argv.empty() || argv[0].empty()) {
        KeepSystemError(ENOENT);
        return false;
    }
    std::vector<std::string> args = argv;
    // The child changes folder before it starts the program: a relative
    // path names the file of the host's folder, not one of the child's.
    if (args[0].front() != '/') {
        std::error_code error;
        args[0] = std::filesystem::absolute(args[0], error).string();
        if (error) {
            KeepSystemError(error.value());
            return false;
        }
    }
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (m_ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, args[0].c_str(), &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        KeepSystemError(error);
        return false;
    }
    m_pid = pid;
    std::lock_guard<std::mutex> guard(TitlesLock());
    Titles().push_back({this, pid, title});
    return true;
}

void ChildProcess::Reaped(int status) {
    m_ended = true;
    m_signalled = WIFSIGNALED(status);
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (m_signalled ? WTERMSIG(status) : 0);
    Forget(this);
}

bool ChildProcess::IsRunning() {
    if (m_pid <= 0 || m_ended) return false;
    // Looked at without reaping: whoever watches the id lets go first.
    if (StillRuns(m_pid)) return true;
    Reap();
    return false;
}

void ChildProcess::Reap() {
    // Once reaped, the id may name another process.
    if (m_beforeReap) m_beforeReap();
    int status = 0;
    pid_t done = ::waitpid(m_pid, &status, 0);
    while (done < 0 && errno == EINTR) done = ::waitpid(m_pid, &status, 0);
    Reaped(done == m_pid ? status : 0);  // Someone else reaped it: it has ended all the same.
}

bool ChildProcess::WaitFor(std::int64_t timeoutMs, std::int64_t stepMs) {
    Clock& clock = GetClock();
    const std::int64_t end = clock.NowMs() + std::max<std::int64_t>(timeoutMs, 0);
    while (IsRunning()) {
        if (clock.NowMs() >= end) return false;
        clock.SleepMs(std::max<std::int64_t>(stepMs, 1));
        // The child runs in real time even when the host's clock is a test's.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ChildProcess::Kill() {
    if (m_pid <= 0 || m_ended) return;
    // The group's id is the leader's, which stays taken until it is reaped below.
    if (m_ownGroup) ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    Reap();
}

std::vector<std::string> RunningWindowTitles() {
    std::lock_guard<std::mutex> guard(TitlesLock());
    std::vector<std::string> titles;
    for (const RunningChild& child : Titles())
        if (StillRuns(child.pid)) titles.push_back(child.title);
    return titles;
}

}  // namespace host
