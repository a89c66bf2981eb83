#include "archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "archive.h"
#include "dos_time.h"
#include "entry_decoder.h"
#include "entry_name.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"
#include "zip_error.h"

namespace zipper {

namespace {

constexpr zip_uint32_t kAttributeFolder = 16;
constexpr zip_uint32_t kAttributeArchive = 32;
constexpr size_t kBufferSize = 256 * 1024;
// ZIP 6.3: the newest version of the format whose entries we decode.
constexpr uint8_t kNewestVersionNeeded = 63;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The destination is first written under a name of its own beside it, so
// that a failed extraction leaves neither a partial file nor a damaged
// earlier one.
class PendingFile {
public:
    explicit PendingFile(const std::string& destination) {
        if (!m_output.Create(destination)) throw ZipError("cannot create destination file");
    }

    void Write(const uint8_t* data, size_t length) {
        if (!m_output.Write(data, length)) throw ZipError("cannot write destination file");
    }

    void Keep() {
        if (!m_output.Commit()) throw ZipError("cannot create destination file");
    }

private:
    host::ReplacingFile m_output;
};

// Decodes the entry's raw data into the file, checking the decoded size and
// CRC-32 against what the archive states.
void DecodeEntry(zip_file_t* raw, EntryDecoder& decoder, const zip_stat_t& status, PendingFile& output) {
    // Buffers no larger than the entry needs: most entries are small, and
    // clearing two full buffers for each would cost more than decoding it.
    // The output keeps one byte beyond the stated size, so that an entry
    // larger than stated shows itself.
    std::vector<uint8_t> inputBuffer(static_cast<size_t>(std::clamp<uint64_t>(status.comp_size, 1, kBufferSize)));
    std::vector<uint8_t> outputBuffer(static_cast<size_t>(std::min<uint64_t>(status.size, kBufferSize - 1) + 1));
    std::span<const uint8_t> pending;
    bool inputEnded = false;
    uint64_t total = 0;
    uLong crc = crc32(0, nullptr, 0);
    while (!decoder.Finished()) {
        if (pending.empty() && !inputEnded) {
            zip_int64_t count = zip_fread(raw, inputBuffer.data(), inputBuffer.size());
            if (count < 0) throw ZipError(zip_error_strerror(zip_file_get_error(raw)));
            inputEnded = count == 0;
            pending = std::span<const uint8_t>(inputBuffer.data(), static_cast<size_t>(count));
        }
        size_t before = pending.size();
        size_t produced = decoder.Decode(pending, outputBuffer);
        if (produced > status.size - total) throw ZipError("entry larger than stated");
        total += produced;
        crc = crc32_z(crc, outputBuffer.data(), produced);
        output.Write(outputBuffer.data(), produced);
        if (produced == 0 && pending.size() == before && (inputEnded || !pending.empty()) && !decoder.Finished())
            throw ZipError("entry data ends early");
    }
    if (total != status.size) throw ZipError("entry size differs from the stated size");
    if (crc != status.crc) throw ZipError("CRC-32 mismatch");
}

zip_int64_t AddEntry(zip_t* zip, const std::string& name, FILE* input) {
    zip_source_t* source = zip_source_filep(zip, input, 0, -1);
    if (!source) {
        std::fclose(input);
        throw ZipError(zip_strerror(zip));
    }
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        throw ZipError(zip_strerror(zip));
    }
    return index;
}

}  // namespace

void AddFileToArchive(const std::string& archive, const std::string& file, const std::string& name,
                      const DeflateMethod& method) {
    // Only a regular file is added, and it is opened before the archive is
    // touched: a fifo would hold the call up, and a device would be read
    // without end into a temporary archive.
    std::unique_ptr<FILE, FileCloser> input(host::OpenRegularFileStream(file));
    if (!input) throw ZipError("cannot open input file");
    std::unique_ptr<Archive> opened = OpenArchive(archive, Archive::Mode::Update);
    zip_t* zip = opened->Zip();
    std::string stored = NormaliseEntryName(name);
    if (stored.empty()) throw ZipError("invalid entry name");
    for (zip_uint64_t existing : opened->FindAll(stored)) {
        if (zip_delete(zip, existing) != 0) throw ZipError(zip_strerror(zip));
    }
    zip_uint64_t index = static_cast<zip_uint64_t>(AddEntry(zip, stored, input.release()));
    zip_uint32_t attributes = IsFolderName(stored) ? kAttributeFolder : kAttributeArchive;
    if (zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, method.level) != 0 ||
        zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_DOS, attributes) != 0)
        throw ZipError(zip_strerror(zip));
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) {
        if (std::optional<DosDateTime> modified = LocalDosDateTime(status.st_mtime)) {
            if (zip_file_set_dostime(zip, index, modified->time, modified->date, 0) != 0)
                throw ZipError(zip_strerror(zip));
        }
    }
    opened->Commit();
}

void ExtractFileFromArchive(const std::string& archive, const std::string& name, const std::string& destination) {
    std::unique_ptr<Archive> opened = OpenArchive(archive, Archive::Mode::ReadOnly);
    zip_t* zip = opened->Zip();
    std::optional<zip_uint64_t> index = opened->FindFirst(name);
    if (!index) throw ZipError("file is not contained in zip file");
    zip_stat_t status;
    if (zip_stat_index(zip, *index, 0, &status) != 0) throw ZipError(zip_strerror(zip));
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                                     ZIP_STAT_ENCRYPTION_METHOD;
    if ((status.valid & kNeeded) != kNeeded || status.encryption_method != ZIP_EM_NONE ||
        !CanDecode(status.comp_method))
        throw ZipError("wrong password");
    // libzip does not check the version an entry needs, so it is read from
    // the central header here.
    std::optional<uint8_t> versionNeeded = opened->VersionNeeded(*index, status);
    if (!versionNeeded) throw ZipError("cannot read the central directory");
    if (*versionNeeded > kNewestVersionNeeded) throw ZipError("wrong password");
    std::unique_ptr<EntryDecoder> decoder = MakeEntryDecoder(status.comp_method, status.size);
    std::unique_ptr<zip_file_t, ZipFileCloser> raw(zip_fopen_index(zip, *index, ZIP_FL_COMPRESSED));
    if (!raw) throw ZipError(zip_strerror(zip));
    if (destination.empty()) throw ZipError("cannot create destination file");
    PendingFile output(destination);
    // An empty entry may come without any compressed data at all.
    if (status.size != 0 || status.comp_size != 0) DecodeEntry(raw.get(), *decoder, status, output);
    else if (status.crc != 0) throw ZipError("CRC-32 mismatch");
    output.Keep();
}

bool ArchiveHoldsEntry(const std::string& archive, const std::string& name) {
    return OpenArchive(archive, Archive::Mode::ReadOnly)->FindFirst(name).has_value();
}

void RemoveArchiveEntry(const std::string& archive, const std::string& name) {
    std::unique_ptr<Archive> opened = OpenArchive(archive, Archive::Mode::Update);
    if (std::optional<zip_uint64_t> index = opened->FindFirst(name)) {
        if (zip_delete(opened->Zip(), *index) != 0) throw ZipError(zip_strerror(opened->Zip()));
    }
    opened->Commit();
}

}  // namespace zipper
