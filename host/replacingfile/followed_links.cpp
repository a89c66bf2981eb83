#include "utility/followed_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "replacingfile/link_text.h"
#include "utility/replacing_file.h"

namespace host {

namespace {

thread_local std::string t_refusedLink;

std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.emplace_back(path, start, end - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// `folder` "" stands for the working folder.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The rule of the system's protected_symlinks: outside a sticky folder that
// others may write any link is followed; inside one, only a link of the
// follower's own or of the folder's owner.
bool MayFollow(const std::string& folder, const struct stat& link) {
    if (link.st_uid == geteuid()) return true;
    struct stat holder {};
    if (stat(folder.empty() ? "." : folder.c_str(), &holder) != 0) return true;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (holder.st_mode & shared) != shared || link.st_uid == holder.st_uid;
}

}  // namespace

bool LinksMayBeFollowed(const std::string& path) {
    // The path is walked name by name as the system resolves it; what has
    // been walked holds no link, so a ".." in it steps back as in the file
    // system itself.
    std::string walked = !path.empty() && path.front() == '/' ? "/" : "";
    std::deque<std::string> rest = Components(path);
    for (int links = 0; !rest.empty();) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        if (name == ".") continue;
        const std::string here = Join(walked, name);
        struct stat status {};
        // Past a name that cannot be looked at (missing, or in a folder the
        // process may not search) there is nothing more to follow.
        if (name != ".." && lstat(here.c_str(), &status) != 0) return true;
        if (name == ".." || !S_ISLNK(status.st_mode)) {
            walked = here;
            continue;
        }
        if (!MayFollow(walked, status)) {
            t_refusedLink = here;
            errno = ReplacingFile::kForeignLink;
            return false;
        }
        std::string text;
        if (++links > kMaxLinks || !ReadLinkText(here, status, text) || text.empty()) return true;
        std::deque<std::string> named = Components(text);
        rest.insert(rest.begin(), named.begin(), named.end());
        if (text.front() == '/') walked = "/";
    }
    return true;
}

std::string RefusedLinkText() {
    return "the link " + t_refusedLink +
           " is not followed: it lies in a sticky folder that others may write and belongs neither to this user "
           "nor to the folder's owner";
}

}  // namespace host
