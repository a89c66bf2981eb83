#pragma once
// Links another user may have put in a shared folder. In a sticky folder
// that others may write (/tmp and the like) anyone may leave a link under a
// name a writer is about to use, pointing at a file of the writer's own; the
// system refuses to follow such a link only where it is set to, and never
// when the replacing routine reads the link itself and renames onto its
// target. So every writer applies that rule itself, whatever the system's
// setting: a link in such a folder is followed only when it belongs to the
// user running the suite or to the folder's owner. Built into
// hostreplacingfile, so that the translators, which run without libhost,
// use it too.
#include <string>

namespace host {

// Whether a writer may follow every link met while the path is resolved:
// in its folders, at its end, and at each link of a chain. False with errno
// ReplacingFile::kForeignLink when one may not be followed (ErrorText then
// names it and says why). A path that does not resolve (a missing folder,
// a loop) is not refused here: the write itself meets and says that.
bool LinksMayBeFollowed(const std::string& path);

// The reason the last refusal of this thread gives, naming the link.
std::string RefusedLinkText();

}  // namespace host
