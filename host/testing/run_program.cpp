#include "testing/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

extern char** environ;

namespace host::testing {

namespace {

// Reads what the program wrote to its standard output and error as it comes,
// so that neither pipe fills, until the program ends (or outlasts
// `timeoutSeconds` and is stopped); false when it had to be stopped. Output
// goes through pipes, not files, because a file-size limit of the program
// would cut files it writes its messages into.
bool Collect(pid_t pid, int timeoutSeconds, int outFd, int errFd, ProgramRun& run, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // Reads what is there; -1 (no longer polled) once the pipe has ended.
    auto drain = [](int fd, std::string& into) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(got));
        return got == 0 ? -1 : fd;
    };
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    for (;;) {
        poll(fds, 2, 10);
        if (fds[0].fd >= 0) fds[0].fd = drain(outFd, run.out);
        if (fds[1].fd >= 0) fds[1].fd = drain(errFd, run.err);
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            // What it wrote last; a program it started may keep the pipes open.
            drain(outFd, run.out);
            drain(errFd, run.err);
            return true;
        }
        if (timeoutSeconds > 0 && std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
    }
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment, const RunLimits& limits) {
    ProgramRun run;
    if (argv.empty()) return run;

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        size_t equals = entry.find('=');
        if (equals != std::string::npos) env[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) env[name] = value;
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);

    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        run.err = std::strerror(errno);
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0) close(fd);
        return run;
    }
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const struct rlimit cap = {limits.fileSizeBytes, limits.fileSizeBytes};
    // Only calls safe after a fork run in the child: everything is prepared above.
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that a run killed at its limit takes the
        // programs it started along.
        if (limits.timeoutSeconds > 0) setpgid(0, 0);
        if (limits.fileSizeBytes != RLIM_INFINITY) {
            std::signal(SIGXFSZ, limits.sizeSignalIgnored ? SIG_IGN : SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &cap);
        }
        if (limits.groupId >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(limits.groupId)) != 0))
            _exit(126);
        if (limits.userId >= 0 && setuid(static_cast<uid_t>(limits.userId)) != 0) _exit(126);
        if (!limits.workingFolder.empty() && chdir(limits.workingFolder.c_str()) != 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(args[0].c_str(), argp.data(), envp.data());
        _exit(127);
    }
    if (pid > 0 && limits.timeoutSeconds > 0) setpgid(pid, pid);
    close(in);
    close(out[1]);
    close(err[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    if (pid < 0)
        run.err = std::strerror(errno);
    else
        run.timedOut = !Collect(pid, limits.timeoutSeconds, out[0], err[0], run, status);
    close(out[0]);
    close(err[0]);
    run.exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = pid > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      std::chrono::milliseconds timeLimit) {
    RunLimits limits;
    limits.timeoutSeconds = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(timeLimit).count());
    return RunProgram(argv, environment, limits);
}

}  // namespace host::testing
