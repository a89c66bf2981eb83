#pragma once
// Whether a file or folder that the suite finds by itself (not one the user
// named) may be used: it, and every folder between it and the folder where
// the search began, must belong to the user running the suite or to root,
// and no one else may write them, as careful tools require of their own
// files. Otherwise another user could have made the folder, put a file in
// it, or linked it to a file of the user's that it should never touch.
// Standard C++ and POSIX alone, for libhost and the translators alike.
#include <string>

namespace host {

// Why `path` (below `base`; both absolute) may not be used, or empty when it
// may. `base` itself is checked too when checkBase (a home the suite found);
// the folders above it are not. A link on the way must belong to the user or
// to root, and where it leads is checked up to `base`, or up to `/` when it
// leads elsewhere. A name that is not there yet ends the check: the suite
// makes it in folders that only the user may write.
std::string WhyNotOwnPath(const std::string& base, const std::string& path, bool checkBase);

// Makes the folders of path that are missing, each private to the user
// (0700), so that the check above passes them on later runs whatever the
// umask. False with errno set when one cannot be made.
bool MakeOwnFolders(const std::string& path);

// Takes the group's and others' right to write away from a file the suite
// has just made where it checks that right (a umask such as 002 gives it),
// so that later runs still take the file.
void KeepFromOthers(const std::string& path);

}  // namespace host
