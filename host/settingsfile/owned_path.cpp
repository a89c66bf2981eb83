#include "settingsfile/owned_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace host {

namespace {

namespace fs = std::filesystem;

std::string Cannot(const fs::path& path, int error) {
    return "cannot examine " + path.string() + ": " + std::strerror(error);
}

// Why an entry that is no link may not be trusted; empty when it may.
std::string WhyNotTrusted(const fs::path& path, const struct stat& status) {
    if (status.st_uid != geteuid() && status.st_uid != 0) return path.string() + " belongs to another user";
    // A sticky folder such as /tmp is no better: anyone may add names to it.
    if (status.st_mode & (S_IWGRP | S_IWOTH)) return path.string() + " may be written by other users";
    return {};
}

// The resolved form of path, or of its nearest folder that is there.
fs::path ResolveExisting(fs::path path) {
    for (;;) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) return resolved;
        if (!path.has_relative_path()) return path;
        path = path.parent_path();
    }
}

// Checks a resolved path and each folder above it, up to stop or `/`.
std::string WhyNotTrustedUpTo(fs::path resolved, const fs::path& stop) {
    for (;;) {
        struct stat status {};
        if (lstat(resolved.c_str(), &status) != 0) return Cannot(resolved, errno);
        if (std::string why = WhyNotTrusted(resolved, status); !why.empty()) return why;
        if (resolved == stop || !resolved.has_relative_path()) return {};
        resolved = resolved.parent_path();
    }
}

// Why one name on the way may not be used; empty when it may. Sets `absent`
// when the name is not there.
std::string WhyNotOwnEntry(const fs::path& entry, const fs::path& stop, bool& absent) {
    struct stat status {};
    if (lstat(entry.c_str(), &status) != 0) {
        absent = errno == ENOENT;
        return absent ? std::string() : Cannot(entry, errno);
    }
    if (!S_ISLNK(status.st_mode)) return WhyNotTrusted(entry, status);
    // Links of the user's own are followed, as every writer follows them.
    if (status.st_uid != geteuid() && status.st_uid != 0) return entry.string() + " is a link that belongs to another user";
    std::error_code error;
    fs::path target = fs::read_symlink(entry, error);
    if (error) return Cannot(entry, error.value());
    if (target.is_relative()) target = entry.parent_path() / target;
    return WhyNotTrustedUpTo(ResolveExisting(target.lexically_normal()), stop);
}

}  // namespace

std::string WhyNotOwnPath(const std::string& base, const std::string& path, bool checkBase) {
    const fs::path root = fs::path(base).lexically_normal();
    const fs::path stop = ResolveExisting(root);
    fs::path entry = root;
    bool absent = false;
    if (checkBase)
        if (std::string why = WhyNotOwnEntry(entry, stop, absent); !why.empty() || absent) return why;
    for (const fs::path& name : fs::path(path).lexically_normal().lexically_relative(root)) {
        if (name.empty() || name == ".") continue;
        entry /= name;
        if (std::string why = WhyNotOwnEntry(entry, stop, absent); !why.empty() || absent) return why;
    }
    return {};
}

bool MakeOwnFolders(const std::string& path) {
    fs::path folder;
    for (const fs::path& name : fs::path(path).lexically_normal()) {
        folder /= name;
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

void KeepFromOthers(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)))
        chmod(path.c_str(), status.st_mode & 07777 & ~(S_IWGRP | S_IWOTH));
}

}  // namespace host
