#pragma once
// A child process that the host starts and watches without blocking: the
// autorouter drivers start their router and the simulation monitor its tool,
// test now and then whether it still runs, and end it when the user stops the
// run. Started from an argument vector, never through a shell; reaped unless
// the owner lets it go on alone.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

class ChildProcess {
public:
    ChildProcess() = default;
    // A child still running is killed and reaped: nothing outlives its owner.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Before Start: the child leads a process group of its own, and Kill
    // ends the whole group, so that what the child started goes with it.
    void SetOwnProcessGroup(bool own) { m_ownGroup = own; }
    // Starts argv[0], a path to an executable file (never looked up; a
    // relative one from the host's current folder, whatever the working
    // folder), with the arguments; `title` is what the host's window list shows for it
    // while it runs. False with the system error kept for
    // CAppError::ReportLastError when it cannot be started.
    bool Start(const std::vector<std::string>& argv, const std::string& title = {},
               const std::string& workingFolder = {});
    // From a Windows-style command line: split into arguments, the program
    // found as the host finds outside programs, started in the folder. Null
    // when it was not found or not started (the system error is kept).
    static std::unique_ptr<ChildProcess> StartCommandLine(const char* commandLine, const std::string& workingFolder);
    // The child goes on alone: its owner neither kills nor waits for it.
    void Detach();
    // Tests without waiting; reaps the child once it has ended.
    bool IsRunning();
    // Waits for the end on the host's clock, testing every `stepMs`; true once ended.
    bool WaitFor(std::int64_t timeoutMs, std::int64_t stepMs = 50);
    // Ends the child (SIGKILL; its group with it when it leads one) and reaps it.
    void Kill();
    // Runs just before the child is reaped, while its id is still its own:
    // a watcher that may signal the id stops watching there.
    void SetBeforeReap(std::function<void()> beforeReap) { m_beforeReap = std::move(beforeReap); }

    bool Started() const { return m_pid > 0 || m_ended; }
    // The child's process id; it names the child until it is reaped.
    pid_t Pid() const { return m_pid; }
    bool Ended() const { return m_ended; }
    // The exit code once ended; 128 + the signal number when a signal ended it.
    int ExitCode() const { return m_exitCode; }
    bool Signalled() const { return m_signalled; }

private:
    void Reap();
    void Reaped(int status);

    pid_t m_pid = 0;
    bool m_ownGroup = false;
    bool m_ended = false;
    bool m_signalled = false;
    std::function<void()> m_beforeReap;
    int m_exitCode = -1;
};

// The titles of the windows the host's programs show: on this host, the
// titles of the children it started and that still run.
std::vector<std::string> RunningWindowTitles();

}  // namespace host
