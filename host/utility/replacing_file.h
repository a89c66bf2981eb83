#pragma once
// A file written beside its target and moved into the target's place only
// once complete: a failed or cancelled write leaves an earlier file as it
// was, and a reader never sees a half-written one. Every writer of the suite
// that replaces a file goes through this one routine.
#include <cstddef>
#include <string>

namespace host {

class ReplacingFile {
public:
    ReplacingFile() = default;
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the target's folder under a fresh name,
    // exclusively and without following a link, open for reading and
    // writing. It takes the access rights of the file it will replace, so a
    // private file stays private; a new target gets the usual rights (the
    // umask's). False with errno set when no file could be made.
    bool Create(const std::string& target);

    // The open temporary file; -1 before Create or after Release.
    int Descriptor() const { return m_fd; }
    // Writes every byte at the file's current position; false with errno
    // set on an error.
    bool Write(const void* data, std::size_t length);
    // Hands the descriptor to the caller, who closes it before Commit.
    int Release();
    const std::string& TempPath() const { return m_temp; }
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
