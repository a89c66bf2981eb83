/*
 * Finds an archive's central directory by scanning back from the end of the file for an end
 * record, follows that record or its Zip64 counterpart to the directory, and parses the headers
 * there into entries. A candidate that fails a check is dropped and the scan goes on towards the
 * front. The stamp writer takes an entry parsed this way and patches its two headers in place.
 * Nothing is kept between calls, and the descriptor is read and written by position, so its own
 * offset does not matter.
 */
#include "central_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "file_io.h"

namespace zipper {

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr size_t kEndLength = 22;
constexpr size_t kMaxCommentLength = 0xFFFF;
constexpr size_t kZip64LocatorLength = 20;
constexpr size_t kZip64EndLength = 56;
constexpr size_t kCentralLength = 46;
constexpr size_t kLocalLength = 30;
// A 32-bit size or offset with this value is a placeholder: the real one stands in a Zip64
// structure.
constexpr uint32_t kInZip64 = 0xFFFFFFFF;

// Zip fields are little-endian and may be unaligned, so they are put together byte by byte: 50 4B
// 05 06 reads as 0x06054B50, kEndSignature.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }
uint64_t Get64(const uint8_t* p) { return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32; }

bool ReadAt(int fd, uint64_t position, std::vector<uint8_t>& into, size_t length) {
    into.resize(length);
    size_t done = 0;
    while (done < length) {
        ssize_t count = pread(fd, into.data() + done, length - done, static_cast<off_t>(position + done));
        if (count < 0 && errno == EINTR) continue;
        // A count of 0 is the end of the file; a range that is cut short fails as a whole.
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}


// Where an end record claims the directory lies; EntriesIn checks the claim against the file.
struct Directory {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// The central directory an end record at `endPosition` points to, through
// the Zip64 end record where it defers to one.
std::optional<Directory> DirectoryOf(int fd, uint64_t fileSize, const uint8_t* end, uint64_t endPosition) {
    Directory directory{Get32(end + 16), Get32(end + 12)};
    if (directory.offset != kInZip64 && directory.size != kInZip64 && Get16(end + 10) != 0xFFFF) return directory;
    std::vector<uint8_t> record;
    // The locator sits right before the end record: with that at 1000 it is read at 980. Below 20
    // the unsigned subtraction would wrap.
    if (endPosition < kZip64LocatorLength ||
        !ReadAt(fd, endPosition - kZip64LocatorLength, record, kZip64LocatorLength) ||
        Get32(record.data()) != kZip64LocatorSignature)
        return std::nullopt;
    uint64_t zip64End = Get64(record.data() + 8);
    // zip64End comes from the file, so the bound is taken off fileSize; adding 56 to zip64End
    // could overflow.
    if (fileSize < kZip64EndLength || zip64End > fileSize - kZip64EndLength ||
        !ReadAt(fd, zip64End, record, kZip64EndLength) || Get32(record.data()) != kZip64EndSignature)
        return std::nullopt;
    return Directory{Get64(record.data() + 48), Get64(record.data() + 40)};
}

// The local header position, which a Zip64 extra field holds when the
// header's own field is full; its sizes come first there when they are full
// too.
std::optional<uint64_t> LocalHeaderOf(const uint8_t* header, const uint8_t* extra, size_t extraLength) {
    uint64_t position = Get32(header + 42);
    if (position != kInZip64) return position;
    // The extra field holds just the values whose header fields are full. With both sizes full,
    // skip is 16 and the position is in bytes 16 to 23; with neither, in bytes 0 to 7.
    size_t skip = (Get32(header + 24) == kInZip64 ? 8 : 0) + (Get32(header + 20) == kInZip64 ? 8 : 0);
    for (size_t at = 0; extraLength - at >= 4;) {
        uint16_t id = Get16(extra + at);
        size_t length = Get16(extra + at + 2);
        at += 4;
        // Keeps at from passing extraLength, so the unsigned difference in the loop condition
        // cannot wrap.
        if (extraLength - at < length) return std::nullopt;
        if (id == kZip64ExtraId) {
            if (length < skip + 8) return std::nullopt;
            return Get64(extra + at + skip);
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<std::vector<CentralEntry>> EntriesIn(int fd, uint64_t fileSize, const Directory& directory,
                                                   uint64_t entryCount) {
    // Compared by subtraction because offset + size could wrap. This also limits the buffer read
    // below to the size of the file.
    if (directory.offset > fileSize || directory.size > fileSize - directory.offset) return std::nullopt;
    // Every header takes at least its fixed part, so a larger count cannot be.
    if (entryCount > directory.size / kCentralLength) return std::nullopt;
    std::vector<uint8_t> headers;
    if (!ReadAt(fd, directory.offset, headers, static_cast<size_t>(directory.size))) return std::nullopt;
    std::vector<CentralEntry> entries;
    entries.reserve(static_cast<size_t>(entryCount));
    size_t at = 0;
    // An entryCount of 0 skips the loop and gives an empty list, which is a success and not
    // nullopt.
    while (entries.size() < entryCount) {
        if (headers.size() - at < kCentralLength || Get32(&headers[at]) != kCentralSignature) return std::nullopt;
        const uint8_t* header = &headers[at];
        size_t nameLength = Get16(header + 28);
        size_t extraLength = Get16(header + 30);
        size_t variable = nameLength + extraLength + Get16(header + 32);
        if (headers.size() - at - kCentralLength < variable) return std::nullopt;
        std::optional<uint64_t> local = LocalHeaderOf(header, header + kCentralLength + nameLength, extraLength);
        if (!local) return std::nullopt;
        entries.push_back({directory.offset + at, header[6], Get16(header + 10), Get32(header + 16), Get16(header + 12),
                           Get16(header + 14), *local});
        at += kCentralLength + variable;
    }
    return entries;
}

}  // namespace

std::optional<std::vector<CentralEntry>> ReadCentralDirectory(int fd, uint64_t fileSize, uint64_t entryCount) {
    if (fileSize < kEndLength) return std::nullopt;
    // At most 22 + 65535 = 65557 bytes: an end record followed by the longest comment its 16-bit
    // length allows.
    size_t tailLength = static_cast<size_t>(std::min<uint64_t>(fileSize, kEndLength + kMaxCommentLength));
    uint64_t tailStart = fileSize - tailLength;
    std::vector<uint8_t> tail;
    if (!ReadAt(fd, tailStart, tail, tailLength)) return std::nullopt;
    // Starts at the last place a 22-byte record fits. The decrement inside the condition lets the
    // unsigned index reach 0: a tail of 22 bytes gives one try, at 0.
    for (size_t at = tailLength - kEndLength + 1; at-- > 0;) {
        if (Get32(&tail[at]) != kEndSignature) continue;
        std::optional<Directory> directory = DirectoryOf(fd, fileSize, &tail[at], tailStart + at);
        if (!directory) continue;
        if (std::optional<std::vector<CentralEntry>> entries = EntriesIn(fd, fileSize, *directory, entryCount))
            return entries;
    }
    return std::nullopt;
}

bool WriteDosStamp(int fd, uint64_t fileSize, const CentralEntry& entry, uint16_t dosTime, uint16_t dosDate) {
    std::vector<uint8_t> local;
    // The signature is checked before anything is written, so a position that leads to other data
    // changes neither header.
    if (entry.localHeader > fileSize || fileSize - entry.localHeader < kLocalLength ||
        !ReadAt(fd, entry.localHeader, local, kLocalLength) || Get32(local.data()) != kLocalSignature)
        return false;
    const uint8_t stamp[4] = {static_cast<uint8_t>(dosTime), static_cast<uint8_t>(dosTime >> 8),
                              static_cast<uint8_t>(dosDate), static_cast<uint8_t>(dosDate >> 8)};
    // The date follows the time directly in both headers, at 12 in the central and 10 in the local
    // one, so one four-byte write covers both.
    return WriteAt(fd, entry.position + 12, stamp, sizeof stamp) &&
           WriteAt(fd, entry.localHeader + 10, stamp, sizeof stamp);
}

}  // namespace zipper
