#pragma once
// The archive file as libzip sees it: read from the archive path, rewritten
// into the temporary archive beside it, which then takes the archive's place
// by one atomic rename. libzip's own file source would pick a temporary name
// of its own and delete an archive left without entries; here such an
// archive is kept as an end-of-central-directory record alone.
#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "central_directory.h"
#include "utility/replacing_file.h"

namespace zipper {

// The DOS stamp an entry had in the archive read, and its CRC-32 to know it
// again in the archive written.
struct CarriedStamp {
    uint32_t crc = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
};

// Replaces the archive by a valid archive without entries; false when that
// could not be done, and the archive stays as it was.
bool WriteEmptyArchive(const std::string& archive);

class ArchiveFileSource {
public:
    // Takes over `readFd`, an open descriptor of the archive file.
    ArchiveFileSource(std::string archive, int readFd);
    ~ArchiveFileSource();
    ArchiveFileSource(const ArchiveFileSource&) = delete;
    ArchiveFileSource& operator=(const ArchiveFileSource&) = delete;

    // A libzip source over this object; it must not outlive it.
    zip_source_t* MakeSource(zip_error_t* error);

    // The archive file as it was opened, for the fields libzip does not give.
    int Descriptor() const { return m_readFd; }
    uint64_t Size() const { return m_size; }

    // The stamps the next rewrite puts back, one for each entry it writes
    // (in order), empty for an entry whose stamp stays as libzip wrote it.
    void RestoreStamps(std::vector<std::optional<CarriedStamp>> stamps) { m_stamps = std::move(stamps); }

private:
    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t Fail(int zipError, int systemError);

    zip_int64_t Read(void* data, zip_uint64_t length);
    ssize_t ReadAt(char* data, size_t length, uint64_t position);
    zip_int64_t Stat(void* data, zip_uint64_t length);
    zip_int64_t BeginWrite();
    zip_int64_t Write(const void* data, zip_uint64_t length);
    zip_int64_t SeekWrite(void* data, zip_uint64_t length);
    bool FlushWrite();
    zip_int64_t CommitWrite();
    void DiscardWrite();
    bool WriteRestoredStamps();

    std::string m_archive;
    int m_readFd;
    uint64_t m_size = 0;
    uint64_t m_readPosition = 0;
    // libzip reads many small parts (headers, names, small entries) at
    // nearby places; they are served from one read-ahead window.
    std::vector<char> m_window;
    uint64_t m_windowStart = 0;
    size_t m_windowLength = 0;
    // The temporary archive, written through a buffer of our own so that
    // libzip's many small writes and position queries cost no system call.
    host::ReplacingFile m_output;
    int m_writeFd = -1;  // m_output's descriptor while a rewrite is written
    std::vector<char> m_writeBuffer;
    uint64_t m_writeBufferStart = 0;  // file offset of the buffer's first byte
    size_t m_writeBufferLength = 0;
    std::vector<std::optional<CarriedStamp>> m_stamps;
    zip_error_t m_error;
};

}  // namespace zipper
