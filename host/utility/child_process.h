#pragma once
// A started outside program the host keeps a handle of, for a caller that
// watches it (the simulation monitor): started from a Windows-style command
// line split into an argument vector (never a shell), in a given working
// folder; its end is tested without waiting, waited for on the host's clock,
// and it can be ended by force.
#include <memory>
#include <string>

namespace host {

class ChildProcess {
public:
    // Null when the program was not found or not started (the system error
    // is kept for CAppError::ReportLastError).
    static std::unique_ptr<ChildProcess> Start(const char* commandLine, const std::string& workingFolder);
    ~ChildProcess();  // a child still running is left running; its end is reaped later
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True once the program has ended (a zero-time wait).
    bool HasEnded();
    // Waits up to ms of clock time; true when it has ended.
    bool Wait(long long ms);
    // The exit code once ended (128 + signal for a program killed by one).
    int ExitCode() const { return m_exitCode; }
    void Terminate(int exitCode);
    int Pid() const { return m_pid; }

private:
    explicit ChildProcess(int pid) : m_pid(pid) {}
    int m_pid;
    bool m_ended = false;
    int m_exitCode = 0;
};

}  // namespace host
