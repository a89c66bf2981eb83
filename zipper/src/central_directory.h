#pragma once
// The central-header fields libzip keeps to itself or does not keep as they
// were, read from and mended in the archive file. Every count and offset is
// checked against the file.
#include <cstdint>
#include <optional>
#include <vector>

namespace zipper {

struct CentralEntry {
    uint64_t position = 0;      // of the central header in the file
    uint8_t versionNeeded = 0;  // the ZIP version times ten; the high byte is no part of it
    uint16_t method = 0;
    uint32_t crc = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint64_t localHeader = 0;  // position of the entry's local header
};

// The central headers, in directory order (as libzip numbers entries), of
// the archive open on `fd`: of the first end record from the end of the
// file whose directory reads whole and holds `entryCount` headers, so that
// an end record inside a comment misleads nobody. Empty when there is none.
std::optional<std::vector<CentralEntry>> ReadCentralDirectory(int fd, uint64_t fileSize, uint64_t entryCount);

// Writes the DOS time and date into the entry's central and local headers;
// false when its local header does not read.
bool WriteDosStamp(int fd, uint64_t fileSize, const CentralEntry& entry, uint16_t dosTime, uint16_t dosDate);

}  // namespace zipper
