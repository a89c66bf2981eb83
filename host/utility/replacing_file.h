#pragma once
// A file written beside its target and moved into the target's place only
// once complete: a failed or cancelled write leaves an earlier file as it
// was, and a reader never sees a half-written one. Every writer of the suite
// that replaces a file goes through this one routine, and so follows one
// rule: a symbolic link is followed and the file it names is the one
// replaced (beside that file, in its own folder), except a link that another
// user left in a sticky folder that others may write (see followed_links.h),
// which is refused; a target that exists and is not a regular file (a
// folder, a device, a fifo) is refused, as is one the process could not open
// for writing. The replaced file keeps its rights, its extended attributes
// (its access list among them) and, as far as the process may give them,
// its owner and group. A file of more than one name (hard links) keeps them
// all: once the new text stands whole beside it and its earlier text is
// copied beside it too, the new text is copied into the file in place, and
// a copy that fails puts the earlier text back, or else names the file that
// holds it. A file of several names whose earlier text cannot be read first
// is refused and left as it was.
#include <cerrno>
#include <cstddef>
#include <string>

#include "utility/removed_on_stop.h"

namespace host {

class ReplacingFile {
public:
    // The errno Create sets when it refuses a target that exists and is not
    // a regular file (a folder gives EISDIR). A value of the suite's own,
    // beyond the system's: a system call's ENOTSUP is then never taken for a
    // refusal, nor a refusal shown as "Operation not supported".
    static constexpr int kNotRegularFile = 4096;
    // The errno of a Commit that rewrote a file of several names in place,
    // failed, and could not put the earlier text back: the target is cut.
    // ErrorText then gives the cause and the file that holds a whole text
    // (the earlier one, or the new one when the target could not be read),
    // which is left in the target's folder.
    static constexpr int kCutInPlace = 4097;
    // The errno of a write refused because a link on the target's path lies
    // in a sticky folder that others may write and belongs neither to the
    // user running nor to the folder's owner; ErrorText names the link.
    static constexpr int kForeignLink = 4098;
    // The errno of a write refused because the target has several names and
    // its earlier text cannot be read to be kept while it is rewritten in
    // place: a failed copy would leave every name cut.
    static constexpr int kEarlierTextUnreadable = 4099;
    // The reason to show for an errno of Create, Write or Commit; every
    // message about a file the suite writes takes its reason from here.
    static std::string ErrorText(int error);
    // The file a write to `target` replaces: the path itself, or, for a
    // symbolic link, the path the chain of links ends at (which may not
    // exist yet). False with errno set when the chain does not end (ELOOP)
    // or meets a link that may not be followed (kForeignLink).
    static bool ResolveTarget(const std::string& target, std::string& resolved);

    ReplacingFile() = default;
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the folder of the file the target names
    // (ResolveTarget) under a fresh name (the target's, cut to leave room
    // for a random tail within the folder's name limit), exclusively and
    // without following a link, open for reading and writing, readable by
    // its owner alone while it is written. It takes the owner and group of
    // the file it will replace where the process may give them (else the
    // group alone); that file's access rights and attributes, or a new
    // target's usual rights (the umask's, or the folder's default access
    // list), come only in Commit, once the text is whole. False with errno
    // set when no file could be made, when the
    // target exists and is not a regular file (EISDIR for a folder, else
    // kNotRegularFile), when the process may not write it (EACCES, as
    // opening it for writing would say), or when it has several names and
    // the process may not read it (kEarlierTextUnreadable).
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
    // then gone and the target stays as it was. A target of more than one
    // name is instead overwritten in place (its earlier text kept beside it
    // until the copy is on disk); when that fails the target holds its
    // earlier text again, or errno is kCutInPlace. A target of several
    // names whose earlier text cannot be kept is left as it was
    // (kEarlierTextUnreadable).
    bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();

private:
    bool CommitInPlace();
    // Gives the whole new file the replaced file's attributes and rights,
    // or a new file's usual rights.
    bool GiveRights();
    // Discards the temporary file and fails with `error`.
    bool FailCommit(int error);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_reader = -1;
    bool m_pending = false;
    bool m_replacing = false;
    unsigned m_mode = 0;
    // A stopping signal removes the temporary file while it is held.
    RemovedOnStop m_onStop;
};

}  // namespace host
