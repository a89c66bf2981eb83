#include "testing/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "testing/temp_dir.h"

extern char** environ;

namespace host::testing {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

namespace {

// Waits for the child; past the limit its process group is killed.
int WaitWithin(pid_t pid, std::chrono::milliseconds timeLimit, bool& timedOut) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    for (;;) {
        const pid_t done = waitpid(pid, &status, timeLimit.count() > 0 ? WNOHANG : 0);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return status;
        if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return status;
        }
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      std::chrono::milliseconds timeLimit) {
    ProgramRun run;
    if (argv.empty()) return run;
    TempDir temp;
    std::string outPath = (temp.Path() / "out").string(), errPath = (temp.Path() / "err").string();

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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A group of its own, so that a run killed at its limit takes the
    // programs it started along.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (timeLimit.count() > 0) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    int error = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        run.err = std::strerror(error);
        return run;
    }
    const int status = WaitWithin(pid, timeLimit, run.timedOut);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    return run;
}

}  // namespace host::testing
