#pragma once
// A file's POSIX access list read and set through its extended attribute
// (system.posix_acl_access), as the tests need it, without the acl tools.
// The text form is getfacl's short one: "user::rw-,user:65534:rw-,
// group::---,mask::rw-,other::---", entries in the kernel's order (by kind,
// then id), named entries by number.
#include <filesystem>
#include <string>

namespace host::testing {

// False with errno set when the list is malformed (EINVAL) or the file
// system keeps no access lists (ENOTSUP).
bool SetAccessList(const std::filesystem::path& path, const std::string& text);
// The file's access list; empty when it has none beyond its mode.
std::string AccessListOf(const std::filesystem::path& path);

}  // namespace host::testing
