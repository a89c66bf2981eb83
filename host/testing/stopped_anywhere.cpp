/*
 * Compares the watched folders with a listing taken at the start, first after one undisturbed run
 * of the program and then after many runs that are sent a signal. The undisturbed run has to come
 * first because its measured length bounds the random waits of the later ones. For each of those,
 * inotify watches are set before the program starts, and the process is signalled and reaped
 * before the folders are read again. Leftovers are removed once reported, so that one run's
 * remains are not counted against the next.
 */
#include "testing/stopped_anywhere.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace host::testing {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
// A run that outlasts this hangs.
constexpr auto kRunLimit = std::chrono::seconds(30);

// Lists only the top level, by name: a file rewritten in place looks unchanged. A folder that
// cannot be opened gives an empty set, since the error code keeps the iterator from throwing.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        names.insert(entry.path().filename().string());
    return names;
}

// The program with the stopping signals at their default actions, as a
// shell would start it.
pid_t Start(const StoppedAnywhere& road) {
    std::vector<std::string> environment;
    for (char** each = environ; *each; ++each) {
        const std::string variable = *each;
        bool replaced = false;
        // The equals sign is part of the match: an override of HOME drops "HOME=/a" but keeps
        // "HOMEDIR=/b". Dropping the inherited entry keeps it from standing beside the new value.
        for (const auto& [name, value] : road.environment) replaced |= variable.rfind(name + "=", 0) == 0;
        if (!replaced) environment.push_back(variable);
    }
    for (const auto& [name, value] : road.environment) environment.push_back(name + "=" + value);
    std::vector<char*> argp, envp;
    // These pointers borrow from road.argv and environment, so neither may change until the spawn
    // returns. Filling envp earlier would leave it dangling when environment grows.
    for (const std::string& each : road.argv) argp.push_back(const_cast<char*>(each.c_str()));
    for (const std::string& each : environment) envp.push_back(const_cast<char*>(each.c_str()));
    argp.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t stopping, none;
    sigemptyset(&stopping);
    sigemptyset(&none);
    for (const int signal : kStopSignals) sigaddset(&stopping, signal);
    // Ignored signals and the signal mask both pass through exec. Without this reset, a test
    // started with SIGHUP ignored would hand that on, and the signal would not end the run.
    posix_spawnattr_setsigdefault(&attributes, &stopping);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // What the run says is not the test's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path; it returns an error number
    // instead of setting errno.
    const int failed = posix_spawn(&pid, argp[0], &quiet, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    posix_spawnattr_destroy(&attributes);
    return failed ? -1 : pid;
}

// The run's wait status; a run that hangs is killed and fails the test.
int WaitFor(pid_t pid) {
    const auto limit = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    // Zero means that the child still runs. Polling with WNOHANG is what lets the limit be checked
    // between looks.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the run did not end within its limit";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

// Fails for, and removes, whatever a run left beyond `before` and the results.
void ExpectNothingLeft(const StoppedAnywhere& road, const std::vector<std::set<std::string>>& before,
                       const std::string& run) {
    for (std::size_t i = 0; i < road.watched.size(); ++i) {
        for (const std::string& name : Names(road.watched[i])) {
            // before[i] belongs to watched[i], so both must keep the same order. The result names
            // are allowed in each watched folder, after stopped runs too.
            if (before[i].count(name) || road.results.count(name)) continue;
            ADD_FAILURE() << run << " left " << (road.watched[i] / name);
            std::error_code ignored;
            fs::remove_all(road.watched[i] / name, ignored);
        }
    }
}

// Waits, `limit` at most, until something is made in one of the folders.
void WaitForAMaking(int inotify, std::chrono::microseconds limit) {
    pollfd ready{inotify, POLLIN, 0};
    // poll takes milliseconds, so the limit is rounded up: 2500 us gives 3 ms, and 400 us gives 1
    // ms, not a zero that would return at once. A timeout is not reported; the caller then signals
    // anyway.
    poll(&ready, 1, static_cast<int>(limit.count() / 1000) + 1);
}

}  // namespace

int StopAtRandomMoments(const StoppedAnywhere& road) {
    std::vector<std::set<std::string>> before;
    for (const fs::path& folder : road.watched) before.push_back(Names(folder));

    // One whole run: how long a run takes, and that it completes unstopped.
    const auto started = std::chrono::steady_clock::now();
    const pid_t whole = Start(road);
    if (whole <= 0) {
        ADD_FAILURE() << "cannot start " << road.argv.front();
        return 0;
    }
    const int wholeStatus = WaitFor(whole);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_TRUE(WIFEXITED(wholeStatus) && WEXITSTATUS(wholeStatus) == 0) << "an unstopped run: status " << wholeStatus;
    ExpectNothingLeft(road, before, "an unstopped run");

    std::mt19937 random(road.seed);
    // The seed fixes the generator's sequence, but these waits still scale with the measured
    // length and so differ between machines.
    std::uniform_int_distribution<long> moment(0, static_cast<long>(length.count()));
    // Just after a making: the moments when a run's files are young are few.
    std::uniform_int_distribution<long> soonAfter(0, 2000);
    int stopped = 0;
    for (int i = 0; i < road.runs; ++i) {
        // Three signals against two kinds of wait pair up fully every six runs: SIGTERM comes
        // after the start in run 0 and after a making in run 3.
        const int signal = kStopSignals[i % std::size(kStopSignals)];
        const bool afterMaking = i % 2 == 1;
        const auto wait = std::chrono::microseconds(afterMaking ? soonAfter(random) : moment(random));
        const std::string run = "run " + std::to_string(i) + " (" + ::strsignal(signal) + " " +
                                std::to_string(wait.count()) + " us after " +
                                (afterMaking ? "its first making)" : "its start)");
        // A fresh watch for each run, set before the start, misses no early file and holds no
        // events from the previous run or its cleanup.
        const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        for (const fs::path& folder : road.watched) inotify_add_watch(inotify, folder.c_str(), IN_CREATE);
        const pid_t pid = Start(road);
        if (pid <= 0) {
            close(inotify);
            ADD_FAILURE() << "cannot start " << road.argv.front();
            return stopped;
        }
        if (afterMaking) WaitForAMaking(inotify, length);
        close(inotify);
        std::this_thread::sleep_for(wait);
        // The child has not been reaped yet, so its id cannot have passed to another process even
        // if it has already ended.
        kill(pid, signal);
        const int status = WaitFor(pid);
        // A program that catches the signal and exits with a failure code lands in the other
        // branch and fails; it has to die by the signal itself.
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal) << run;
            ++stopped;
        } else {
            // The signal came once the run had ended.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << ": status " << status;
        }
        ExpectNothingLeft(road, before, run);
    }
    return stopped;
}

}  // namespace host::testing
