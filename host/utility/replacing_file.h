#pragma once
// A file written beside its target and moved into the target's place only
// once complete: a failed or cancelled write leaves an earlier file as it
// was, and a reader never sees a half-written one. Every writer of the suite
// that replaces a file goes through this one routine, and so follows one
// rule: a symbolic link is followed and the file it names is the one
// replaced (beside that file, in its own folder), and a target that exists
// and is not a regular file (a folder, a device, a fifo) is refused, as is
// one the process could not open for writing. The replaced file keeps its
// rights and, as far as the process may give them, its owner and group.
#include <cerrno>
#include <cstddef>
#include <string>

namespace host {

class ReplacingFile {
public:
    // The errno Create sets when it refuses a target that exists and is not
    // a regular file (a folder gives EISDIR). A value of the suite's own,
    // beyond the system's: a system call's ENOTSUP is then never taken for a
    // refusal, nor a refusal shown as "Operation not supported".
    static constexpr int kNotRegularFile = 4096;
    // The reason to show for an errno of Create, Write or Commit; every
    // message about a file the suite writes takes its reason from here.
    static std::string ErrorText(int error);
    // The file a write to `target` replaces: the path itself, or, for a
    // symbolic link, the path the chain of links ends at (which may not
    // exist yet). False with errno set (ELOOP) when the chain does not end.
    static bool ResolveTarget(const std::string& target, std::string& resolved);

    ReplacingFile() = default;
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the folder of the file the target names
    // (ResolveTarget) under a fresh name (the target's, cut to leave room
    // for a random tail within the folder's name limit), exclusively and
    // without following a link, open for reading and writing. It takes the
    // access rights of the file it will replace, so a private file stays
    // private, and its owner and group where the process may give them
    // (else the group alone); a new target gets the usual rights (the
    // umask's). False with errno set when no file could be made, when the
    // target exists and is not a regular file (EISDIR for a folder, else
    // kNotRegularFile), or when the process may not write it (EACCES, as
    // opening it for writing would say).
    bool Create(const std::string& target);

    // The open temporary file; -1 before Create or after Release.
    int Descriptor() const { return m_fd; }
    // Writes every byte at the file's current position; false with errno
    // set on an error.
    bool Write(const void* data, std::size_t length);
    // Hands the descriptor to the caller, who closes it before Commit.
    int Release();
    const std::string& TempPath() const { return m_temp; }
    // The file that Commit replaces (the target with its links followed).
    const std::string& Target() const { return m_target; }

    // Closes the temporary file (when still held) and renames it over the
    // target. False with errno set when that fails; the temporary file is
    // then gone and the target stays as it was.
    bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_pending = false;
};

}  // namespace host
