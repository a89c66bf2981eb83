/*
 * Lets libzip read and rewrite an archive through our own file handling. libzip sends each request
 * through Callback to Handle: reads come from the open archive through a window, writes gather in
 * a buffer and go to a temporary file. CommitWrite flushes the buffer, mends the DOS stamps and
 * only then moves that file over the archive. Reading and writing keep separate positions, so
 * libzip can copy old entries while the new archive grows. BeginWrite has to come before any
 * write, and the object must outlive the libzip source made from it.
 */
#include "archive_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>

#include "file_io.h"
#include "utility/replacing_file.h"

namespace zipper {

namespace {

// The write buffer starts at 4 KiB and doubles up to 256 KiB; only a full buffer of that size is
// flushed by Write.
constexpr size_t kFirstWriteBufferSize = 4 * 1024;
constexpr size_t kWriteBufferSize = 256 * 1024;
// The largest window: an archive of 300 bytes gets one of 300 bytes, an empty archive one of a
// single byte.
constexpr size_t kReadWindowSize = 64 * 1024;

}  // namespace

bool WriteEmptyArchive(const std::string& archive) {
    // The end-of-central-directory record of an archive without entries.
    static const unsigned char kEmptyArchive[22] = {0x50, 0x4B, 0x05, 0x06};
    host::ReplacingFile output;
    if (!output.Create(archive)) return false;
    if (!WriteAt(output.Descriptor(), 0, kEmptyArchive, sizeof kEmptyArchive)) {
        // Discard may change errno, and the caller reports the cause of the failed write from it.
        int error = errno;
        output.Discard();
        errno = error;
        return false;
    }
    return output.Commit();
}

ArchiveFileSource::ArchiveFileSource(std::string archive, int readFd)
    : m_archive(std::move(archive)), m_readFd(readFd) {
    zip_error_init(&m_error);
    // The archive is not written while it is open: its size stays.
    struct stat status {};
    if (fstat(m_readFd, &status) == 0) m_size = static_cast<uint64_t>(status.st_size);
    // A small archive is read whole into a window of its own size.
    m_window.resize(static_cast<size_t>(std::clamp<uint64_t>(m_size, 1, kReadWindowSize)));
}

// An unfinished write is dropped and the archive stays as it was. Archive's destructor discards
// the zip_t before its members go, so libzip is done with this object by then.
ArchiveFileSource::~ArchiveFileSource() {
    DiscardWrite();
    if (m_readFd >= 0) close(m_readFd);
    zip_error_fini(&m_error);
}

zip_source_t* ArchiveFileSource::MakeSource(zip_error_t* error) {
    return zip_source_function_create(&ArchiveFileSource::Callback, this, error);
}

zip_int64_t ArchiveFileSource::Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<ArchiveFileSource*>(self)->Handle(data, length, command);
}

zip_int64_t ArchiveFileSource::Fail(int zipError, int systemError) {
    zip_error_set(&m_error, zipError, systemError);
    return -1;
}

zip_int64_t ArchiveFileSource::Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
        case ZIP_SOURCE_OPEN:
            // Opening only rewinds: the descriptor belongs to the object, not to libzip, so
            // closing and freeing the source have nothing to release.
            m_readPosition = 0;
            return 0;
        case ZIP_SOURCE_READ: return Read(data, length);
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: return Stat(data, length);
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SEEK: {
            zip_int64_t position = zip_source_seek_compute_offset(m_readPosition, m_size, data, length, &m_error);
            if (position < 0) return -1;
            m_readPosition = static_cast<uint64_t>(position);
            return 0;
        }
        case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(m_readPosition);
        case ZIP_SOURCE_BEGIN_WRITE: return BeginWrite();
        case ZIP_SOURCE_WRITE: return Write(data, length);
        case ZIP_SOURCE_SEEK_WRITE: return SeekWrite(data, length);
        case ZIP_SOURCE_TELL_WRITE:
            if (m_writeFd < 0) return Fail(ZIP_ER_INTERNAL, 0);
            // Bytes still in the buffer count as written: a buffer that starts at 262144 and holds
            // 100 bytes gives 262244.
            return static_cast<zip_int64_t>(m_writeBufferStart + m_writeBufferLength);
        case ZIP_SOURCE_COMMIT_WRITE: return CommitWrite();
        case ZIP_SOURCE_ROLLBACK_WRITE:
            DiscardWrite();
            return 0;
        case ZIP_SOURCE_REMOVE:
            // libzip asks to delete an archive left without entries; we keep
            // it as a valid empty archive instead.
            return WriteEmptyArchive(m_archive) ? 0 : Fail(ZIP_ER_WRITE, errno);
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default: return Fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// ReadAt may return less than asked at the end of the window, so the loop goes on until length or
// the end of the file. With a window over the first 65536 bytes of a longer archive, 100 bytes
// from 65500 come as 36, then 64 after a refill.
zip_int64_t ArchiveFileSource::Read(void* data, zip_uint64_t length) {
    auto* bytes = static_cast<char*>(data);
    zip_uint64_t done = 0;
    while (done < length) {
        size_t wanted = static_cast<size_t>(std::min<zip_uint64_t>(length - done, SSIZE_MAX));
        ssize_t count = ReadAt(bytes + done, wanted, m_readPosition);
        if (count < 0) return Fail(ZIP_ER_READ, errno);
        if (count == 0) break;
        done += static_cast<zip_uint64_t>(count);
        m_readPosition += static_cast<uint64_t>(count);
    }
    return static_cast<zip_int64_t>(done);
}

ssize_t ArchiveFileSource::ReadAt(char* data, size_t length, uint64_t position) {
    if (position < m_windowStart || position >= m_windowStart + m_windowLength) {
        ssize_t count;
        // Large reads go straight to the caller.
        if (length >= m_window.size()) {
            do count = pread(m_readFd, data, length, static_cast<off_t>(position));
            while (count < 0 && errno == EINTR);
            // The window keeps its old contents, which still match since the archive is not
            // written in place.
            return count;
        }
        do count = pread(m_readFd, m_window.data(), m_window.size(), static_cast<off_t>(position));
        while (count < 0 && errno == EINTR);
        if (count <= 0) return count;
        m_windowStart = position;
        m_windowLength = static_cast<size_t>(count);
    }
    size_t offset = static_cast<size_t>(position - m_windowStart);
    size_t count = std::min(length, m_windowLength - offset);
    std::memcpy(data, m_window.data() + offset, count);
    return static_cast<ssize_t>(count);
}

zip_int64_t ArchiveFileSource::Stat(void* data, zip_uint64_t length) {
    auto* result = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
    if (!result) return -1;
    struct stat status {};
    if (fstat(m_readFd, &status) != 0) return Fail(ZIP_ER_READ, errno);
    zip_stat_init(result);
    result->size = m_size;
    result->mtime = status.st_mtime;
    result->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

zip_int64_t ArchiveFileSource::BeginWrite() {
    DiscardWrite();
    // Read as well as written: the stamps are mended in the written archive.
    if (!m_output.Create(m_archive)) return Fail(ZIP_ER_TMPOPEN, errno);
    m_writeFd = m_output.Descriptor();
    // An empty buffer counts as full in Write, so the first write makes it grow to 4 KiB.
    m_writeBuffer.clear();
    m_writeBufferStart = 0;
    m_writeBufferLength = 0;
    return 0;
}

// Takes all of the data or fails. From an empty buffer, 10000 bytes fill 4096, then 4096 more
// after growing to 8192, and the last 1808 after growing to 16384.
zip_int64_t ArchiveFileSource::Write(const void* data, zip_uint64_t length) {
    if (m_writeFd < 0) return Fail(ZIP_ER_INTERNAL, 0);
    const char* bytes = static_cast<const char*>(data);
    zip_uint64_t left = length;
    while (left > 0) {
        if (m_writeBufferLength == m_writeBuffer.size()) {
            // The buffer grows with what is written, up to its full size: a
            // small archive clears no more memory than it writes.
            if (m_writeBuffer.size() < kWriteBufferSize)
                m_writeBuffer.resize(std::min(kWriteBufferSize, std::max(kFirstWriteBufferSize, m_writeBuffer.size() * 2)));
            else if (!FlushWrite())
                return Fail(ZIP_ER_WRITE, errno);
        }
        size_t count = static_cast<size_t>(std::min<zip_uint64_t>(left, m_writeBuffer.size() - m_writeBufferLength));
        std::memcpy(m_writeBuffer.data() + m_writeBufferLength, bytes, count);
        m_writeBufferLength += count;
        bytes += count;
        left -= count;
    }
    return static_cast<zip_int64_t>(length);
}

// Moves the start on by what it wrote, so start plus length, the position libzip is told, stays
// the same.
bool ArchiveFileSource::FlushWrite() {
    if (!WriteAt(m_writeFd, m_writeBufferStart, m_writeBuffer.data(), m_writeBufferLength)) return false;
    m_writeBufferStart += m_writeBufferLength;
    m_writeBufferLength = 0;
    return true;
}

zip_int64_t ArchiveFileSource::SeekWrite(void* data, zip_uint64_t length) {
    auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
    if (!seek) return -1;
    // Flushing first puts the waiting bytes at their old position and makes the file size right
    // for SEEK_END.
    if (m_writeFd < 0 || !FlushWrite()) return Fail(ZIP_ER_SEEK, errno);
    // libzip seeks back only to fill in a header, and then forward again.
    zip_int64_t base = 0;
    if (seek->whence == SEEK_CUR) base = static_cast<zip_int64_t>(m_writeBufferStart);
    else if (seek->whence == SEEK_END) {
        struct stat status {};
        if (fstat(m_writeFd, &status) != 0) return Fail(ZIP_ER_SEEK, errno);
        base = static_cast<zip_int64_t>(status.st_size);
    } else if (seek->whence != SEEK_SET) return Fail(ZIP_ER_INVAL, 0);
    // Refuses a position before the start of the file: with base 100, an offset of -100 leads to 0
    // and -101 fails.
    if (seek->offset < -base) return Fail(ZIP_ER_INVAL, 0);
    m_writeBufferStart = static_cast<uint64_t>(base + seek->offset);
    return 0;
}

zip_int64_t ArchiveFileSource::CommitWrite() {
    if (m_writeFd < 0) return Fail(ZIP_ER_INTERNAL, 0);
    // The stamps are found through the written central directory, so the last buffered bytes have
    // to be in the file first.
    bool written = FlushWrite() && WriteRestoredStamps();
    int error = errno;
    m_writeFd = -1;
    if (!written) {
        m_output.Discard();
        return Fail(ZIP_ER_WRITE, error);
    }
    return m_output.Commit() ? 0 : Fail(ZIP_ER_RENAME, errno);
}

// Matches stamps and written entries by position, which needs the order that CarriedStamps builds.
bool ArchiveFileSource::WriteRestoredStamps() {
    if (m_stamps.empty()) return true;
    struct stat status {};
    if (fstat(m_writeFd, &status) != 0) return false;
    uint64_t size = static_cast<uint64_t>(status.st_size);
    std::optional<std::vector<CentralEntry>> entries = ReadCentralDirectory(m_writeFd, size, m_stamps.size());
    // An archive written otherwise than foreseen keeps libzip's stamps.
    if (!entries) return true;
    for (size_t i = 0; i < m_stamps.size(); ++i) {
        const std::optional<CarriedStamp>& stamp = m_stamps[i];
        const CentralEntry& entry = (*entries)[i];
        // No stamp means an added entry, which keeps its own; a differing CRC-32 means that this
        // position does not hold the entry the stamp came from.
        if (!stamp || stamp->crc != entry.crc) continue;
        if (stamp->dosTime == entry.dosTime && stamp->dosDate == entry.dosDate) continue;
        if (!WriteDosStamp(m_writeFd, size, entry, stamp->dosTime, stamp->dosDate)) return false;
    }
    return true;
}

// Also runs with no write under way, from the destructor and from BeginWrite.
void ArchiveFileSource::DiscardWrite() {
    m_writeFd = -1;
    m_output.Discard();
}

}  // namespace zipper
