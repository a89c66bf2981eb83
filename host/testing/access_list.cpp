/*
 * Translates between the text form of an access list and the bytes of the extended attribute that
 * holds it. The bytes are a 4-byte version followed by 8-byte entries of tag (2), permissions (2)
 * and id (4), all little-endian. SetAccessList packs the entries in the order of the text and
 * AccessListOf unpacks them; both go by kKinds, so a kind added there works in both directions.
 */
#include "testing/access_list.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <sstream>
#include <vector>

namespace host::testing {

namespace {

constexpr char kAttribute[] = "system.posix_acl_access";
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

// "user" and "group" each stand for two tags, and `named` tells them apart: user:: is the owner's
// entry, user:65534: that of a numbered user.
struct Kind {
    const char* name;
    std::uint16_t tag;
    bool named;
};
constexpr Kind kKinds[] = {{"user", 0x01, false}, {"user", 0x02, true},   {"group", 0x04, false},
                           {"group", 0x08, true}, {"mask", 0x10, false}, {"other", 0x20, false}};

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetLittleEndian(const std::string& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    // Starts at the highest byte. The cast to unsigned char keeps a byte such as 0xFF from being
    // sign-extended over the bits above it: FE FF 00 00 gives 65534.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
    return value;
}

}  // namespace

bool SetAccessList(const std::filesystem::path& path, const std::string& text) {
    std::string value;
    PutLittleEndian(value, kVersion, 4);
    std::istringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const std::size_t first = entry.find(':');
        const std::size_t second = entry.find(':', first + 1);
        // Exactly three characters must follow the second colon. In user:65534:rw- that colon is
        // at 10 and the size is 14.
        if (first == std::string::npos || second == std::string::npos || entry.size() != second + 4) {
            errno = EINVAL;
            return false;
        }
        const std::string name = entry.substr(0, first);
        const std::string id = entry.substr(first + 1, second - first - 1);
        const Kind* kind = nullptr;
        // The id must be there for a named kind and absent for the others, so mask:5:rw- matches
        // nothing and is refused.
        for (const Kind& k : kKinds)
            if (name == k.name && k.named == !id.empty()) kind = &k;
        if (!kind) {
            errno = EINVAL;
            return false;
        }
        std::uint16_t perm = 0;
        // The position gives the bit, 4, 2 and 1 from the left: rw- becomes 6.
        for (int i = 0; i < 3; ++i)
            if (entry[second + 1 + i] != '-') perm |= static_cast<std::uint16_t>(4 >> i);
        PutLittleEndian(value, kind->tag, 2);
        PutLittleEndian(value, perm, 2);
        PutLittleEndian(value, id.empty() ? kNoId : static_cast<std::uint32_t>(std::stoul(id)), 4);
    }
    return setxattr(path.c_str(), kAttribute, value.data(), value.size(), 0) == 0;
}

std::string AccessListOf(const std::filesystem::path& path) {
    std::string value(4096, '\0');
    const ssize_t size = getxattr(path.c_str(), kAttribute, value.data(), value.size());
    // Also catches the -1 of a failed call, as for a file without the attribute.
    if (size < 4) return "";
    value.resize(static_cast<std::size_t>(size));
    std::string text;
    // Skips the version and reads whole entries only: 28 bytes hold three, at 4, 12 and 20.
    for (std::size_t at = 4; at + 8 <= value.size(); at += 8) {
        const std::uint32_t tag = GetLittleEndian(value, at, 2);
        const std::uint32_t perm = GetLittleEndian(value, at + 2, 2);
        const std::uint32_t id = GetLittleEndian(value, at + 4, 4);
        std::string name = "?";
        bool named = false;
        for (const Kind& k : kKinds)
            if (k.tag == tag) {
                name = k.name;
                named = k.named;
            }
        if (!text.empty()) text += ',';
        text += name + ":" + (named ? std::to_string(id) : "") + ":";
        text += perm & 4 ? 'r' : '-';
        text += perm & 2 ? 'w' : '-';
        text += perm & 1 ? 'x' : '-';
    }
    return text;
}

}  // namespace host::testing
