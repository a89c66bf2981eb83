#pragma once
// Entry names as the archive stores them.
#include <string>
#include <string_view>

namespace zipper {

// The stored form of a new entry's name: every backslash becomes "/" and
// leading "/" characters go. Empty when nothing is left, which is not a
// valid entry name.
std::string NormaliseEntryName(std::string_view name);

// A stored name that ends in "/" names a folder entry.
bool IsFolderName(std::string_view storedName);

// The part of a path behind its last "/" (only "/" separates), or the whole
// path when it holds none.
std::string_view PartBehindLastSlash(std::string_view path);

}  // namespace zipper
