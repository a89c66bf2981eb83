/*
 * Forks a child that gives up root's rights before running a test step, and makes folders owned by
 * another user for such steps.
 */
#include "testing/run_as_nobody.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace host::testing {

int RunAsNobody(const std::filesystem::path& folder, const std::function<int()>& step) {
    const pid_t pid = fork();
    if (pid == 0) {
        const gid_t groups[] = {kNoGroup, kSecondGroup};
        // The order matters: the folder is entered and the groups are set while still root, since
        // setuid takes away the right to change them.
        if (chdir(folder.c_str()) != 0 || setgroups(2, groups) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0)
            _exit(100);
        // _exit skips the exit handlers and buffered output inherited from the test process.
        _exit(step());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void MakeFolderOf(const std::filesystem::path& folder, mode_t mode, uid_t owner) {
    std::filesystem::create_directories(folder);
    EXPECT_EQ(chmod(folder.c_str(), mode), 0) << folder;
    EXPECT_EQ(lchown(folder.c_str(), owner, owner), 0) << folder;
}

}  // namespace host::testing
