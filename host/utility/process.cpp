/*
 * Starts child programs and works out the paths they need. A launch first reaps children that have
 * ended, splits the command line by Windows quoting rules, resolves the first word to an absolute
 * executable file and spawns it with the host's environment, with no shell in between. Children
 * that are not waited for stay in one static pid list, which the next launch goes through. A
 * failed launch keeps its system error before returning false.
 */
#include "utility/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "utility/app_error.h"

extern char** environ;

namespace host {

namespace {

// Children started without waiting: reaped at later starts so that they do not linger as zombies.
std::vector<pid_t>& Unwaited() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapEndedChildren() {
    auto& pids = Unwaited();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        // Zero means the child still runs. Its pid (now reaped) or -1 drops the entry, so a number
        // the system may since have given to another process is not asked about again.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsExecutableFile(const std::string& path) {
    // The regular file test is needed because a folder can pass the X_OK check as well.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The path made absolute against the folder the host runs in, when it names
// an executable file there: the file checked is the file started, whatever
// folder the child then runs in. Empty otherwise.
std::string AbsoluteProgramFile(const std::string& path) {
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).string();
    return !error && IsExecutableFile(absolute) ? absolute : std::string();
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) return args;

    // The program name: no backslash rules, quotes only group.
    std::string program;
    bool quoted = false;
    for (; i < n; ++i) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (IsBlank(c) && !quoted) {
            break;
        } else {
            program += c;
        }
    }
    args.push_back(program);

    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) break;
        std::string arg;
        quoted = false;
        while (i < n) {
            char c = line[i];
            if (c == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote; two
                    // and a quote give one backslash, and the quote opens or closes a group.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the code below.
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes a doubled quote is one literal quote and the group stays open:
                // "a""b" reads as a"b.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (IsBlank(c) && !quoted) break;
            arg += c;
            ++i;
        }
        // Pushed even when empty, so a pair of quotes passes an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

// SplitCommandLine reads the result back unchanged as an argument, but not always as the program
// name, where backslashes escape nothing.
std::string QuoteCommandArgument(std::string_view argument) {
    std::string quoted = "\"";
    std::size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, with one
        // more to make the quote itself literal.
        quoted.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(2 * slashes, '\\');
    quoted += '"';
    return quoted;
}

std::string FindOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = folders.find(':');
        // Without a further colon the count is npos, which takes the whole rest as the last
        // folder.
        const std::string_view folder = folders.substr(0, colon);
        // An empty or relative entry is found from the current folder, which
        // whoever prepared the run may have filled: only absolute ones count.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    return {};
}

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return AbsoluteProgramFile(name);
    // GetProgramPath ends in a slash, so the name can be appended directly.
    std::string inProgramFolder = AbsoluteProgramFile(std::string(GetProgramPath().GetString()) + name);
    return inProgramFolder.empty() ? FindOnPath(name) : inProgramFolder;
}

}  // namespace host

bool LaunchProcess(const char* commandLine, bool wait, bool, bool, bool, DWORD* exitCode, const char*) {
    return host::LaunchProcessInFolder(commandLine, nullptr, wait, exitCode);
}

bool host::LaunchProcessInFolder(const char* commandLine, const char* folder, bool wait, DWORD* exitCode) {
    host::ReapEndedChildren();
    std::vector<std::string> args = host::SplitCommandLine(commandLine ? commandLine : "");
    if (args.empty() || args[0].empty()) {
        host::KeepSystemError(ENOENT);
        return false;
    }
    std::string program = host::FindProgram(args[0]);
    if (program.empty()) {
        host::KeepSystemError(ENOENT);
        return false;
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn is
    // done. The child sees its name as typed, not the resolved path.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child alone; the host's current folder stays. These calls
    // return the error number instead of setting errno.
    int error = folder && *folder ? ::posix_spawn_file_actions_addchdir_np(&actions, folder) : 0;
    if (error == 0) error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        host::KeepSystemError(error);
        return false;
    }
    if (!wait) {
        // The exit code is left untouched here, as the child may still be running.
        host::Unwaited().push_back(pid);
        return true;
    }
    int status = 0;
    // A signal handled by the host can interrupt the wait, which is then taken up again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            host::KeepSystemError(errno);
            return false;
        }
    }
    if (exitCode) {
        // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives
        // 137.
        if (WIFEXITED(status))
            *exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else
            *exitCode = static_cast<DWORD>(128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    }
    return true;
}

CString GetProgramPath() {
    std::string folder;
    if (const char* dir = std::getenv("HOST_PROGRAM_DIR"); dir && *dir) {
        folder = dir;
    } else {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        folder = ec ? std::string(".") : exe.parent_path().string();
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return CString(folder);
}

bool GetTempFile(CString& path, host::RemovedOnStop& onStop) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    std::string name = (folder / "hostXXXXXX").string();
    // Must be constructed before mkstemp and live until onStop has the name, so that it spans the
    // whole time between the file's creation and its registration.
    const host::StopSignalsHeld held;
    // Replaces the six X in place and creates the file, so the caller receives the path of an
    // existing, empty file.
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        host::KeepSystemError(errno);
        return false;
    }
    onStop.Hold(name.c_str(), host::RemovedOnStop::Kind::File);
    ::close(fd);
    path = CString(name);
    return true;
}
