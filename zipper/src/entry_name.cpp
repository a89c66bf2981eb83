/*
 * Works on entry names and paths purely as text, without asking the file system.
 */
#include "entry_name.h"

#include <algorithm>

namespace zipper {

std::string NormaliseEntryName(std::string_view name) {
    std::string stored(name);
    std::replace(stored.begin(), stored.end(), '\\', '/');
    // Runs after the replacement so that leading backslashes go too. For slashes alone the search
    // gives npos, and erase empties the string.
    stored.erase(0, stored.find_first_not_of('/'));
    return stored;
}

bool IsFolderName(std::string_view storedName) {
    return !storedName.empty() && storedName.back() == '/';
}

std::string_view PartBehindLastSlash(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace zipper
