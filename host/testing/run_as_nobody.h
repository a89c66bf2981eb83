#pragma once
// Runs a step of a test as the unprivileged user nobody, for the cases about
// rights that root would pass whatever the rights say.
#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace host::testing {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// A second group for the unprivileged writer, which owns nothing of the root's.
constexpr gid_t kSecondGroup = 100;

// Runs `step` in a child working in `folder` as the unprivileged user nobody
// (in its own group and kSecondGroup); its exit code is what the step returned.
// Only root can become another user: the caller skips the test otherwise.
int RunAsNobody(const std::filesystem::path& folder, const std::function<int()>& step);

// Makes the folder (with any missing above it, as root's) and gives it the
// rights and the owner, user and group `owner`: another user's folder for a
// case about rights. Fails the test when the owner cannot be given.
void MakeFolderOf(const std::filesystem::path& folder, mode_t mode, uid_t owner);

}  // namespace host::testing
