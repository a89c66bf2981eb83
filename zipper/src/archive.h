#pragma once
// One zip archive opened through libzip, with our archive file beneath it.
#include <zip.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_source.h"
#include "central_directory.h"

namespace zipper {

class Archive {
public:
    enum class Mode { ReadOnly, Update };

    Archive(std::string path, std::unique_ptr<ArchiveFileSource> file, zip_t* zip)
        : m_file(std::move(file)), m_path(std::move(path)), m_zip(zip) {}
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    zip_t* Zip() const { return m_zip; }

    // Indexes of the entries stored under exactly that name (byte for byte,
    // case counts), in archive order.
    std::vector<zip_uint64_t> FindAll(std::string_view name) const;
    std::optional<zip_uint64_t> FindFirst(std::string_view name) const;

    // The version the entry needs, from its central header as the archive
    // file holds it (libzip does not give it); empty when that does not read
    // or does not match the entry's CRC-32 and method.
    std::optional<uint8_t> VersionNeeded(zip_uint64_t index, const zip_stat_t& status) const;

    // Writes the changed archive into the temporary archive and moves that
    // over the archive file; throws ZipError when that fails, and the
    // archive file stays as it was.
    void Commit();

private:
    size_t LiveEntryCount() const;
    std::vector<std::optional<CarriedStamp>> CarriedStamps() const;

    std::unique_ptr<ArchiveFileSource> m_file;
    std::string m_path;
    zip_t* m_zip;
};

// Opens the archive and reads its central directory. A missing archive file
// is created empty first; an empty file is an archive without entries. A
// non-empty file without an end-of-central-directory record is no archive
// and fails, so nothing can overwrite it. For an update the archive is
// locked until the Archive is gone; an archive another call is rewriting
// fails.
std::unique_ptr<Archive> OpenArchive(const std::string& archive, Archive::Mode mode);

}  // namespace zipper
