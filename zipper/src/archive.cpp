#include "archive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "utility/regular_file.h"
#include "utility/replacing_file.h"
#include "zip_error.h"

namespace zipper {

namespace {

// By the suite's one rule for replacing a file, an archive that is no
// regular file (a folder, a device, a fifo) is refused, without waiting on
// a fifo.
int OpenOrCreate(const std::string& named) {
    // A link that names no file yet makes that file, as every writer does:
    // creating through the link itself would meet the link and fail.
    std::string archive;
    if (!host::ReplacingFile::ResolveTarget(named, archive)) return -1;
    int fd = host::OpenRegularFile(archive, O_RDONLY);
    if (fd >= 0 || errno != ENOENT) return fd;
    // Only a missing file is created: an existing one that cannot be read
    // must not be truncated. One made meanwhile by another call is opened.
    int created = open(archive.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0 && errno != EEXIST) return -1;
    if (created >= 0) close(created);
    return host::OpenRegularFile(archive, O_RDONLY);
}

// A rewrite holds an advisory lock on the archive from its read to its
// rename, so that two calls on one archive cannot both read the same
// contents and each put back only its own change: the call that cannot have
// the archive to itself fails and changes nothing. The lock is taken on the
// file read; when the archive has been replaced meanwhile by another call's
// rename, the contents read are stale and this call fails too.
void LockForRewrite(int fd, const std::string& archive) {
    int locked;
    do locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) throw ZipError("the zip file is in use");
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || stat(archive.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        throw ZipError("the zip file was changed meanwhile");
}

std::string LibzipText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace

Archive::~Archive() {
    if (m_zip) zip_discard(m_zip);
}

std::vector<zip_uint64_t> Archive::FindAll(std::string_view name) const {
    std::vector<zip_uint64_t> found;
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_uint64_t entry = static_cast<zip_uint64_t>(index);
        const char* stored = zip_get_name(m_zip, entry, ZIP_FL_ENC_RAW);
        if (stored && name == stored) found.push_back(entry);
    }
    return found;
}

std::optional<zip_uint64_t> Archive::FindFirst(std::string_view name) const {
    std::vector<zip_uint64_t> found = FindAll(name);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::optional<uint8_t> Archive::VersionNeeded(zip_uint64_t index, const zip_stat_t& status) const {
    std::optional<std::vector<CentralEntry>> entries = ReadCentralDirectory(
        m_file->Descriptor(), m_file->Size(), static_cast<uint64_t>(zip_get_num_entries(m_zip, ZIP_FL_UNCHANGED)));
    if (!entries || index >= entries->size()) return std::nullopt;
    const CentralEntry& entry = (*entries)[index];
    if (entry.crc != status.crc || entry.method != status.comp_method) return std::nullopt;
    return entry.versionNeeded;
}

// The DOS stamps of the entries the rewrite carries over, in the order
// libzip writes the entries (archive order, without the deleted ones, the
// added ones last); empty when the central directory does not read.
std::vector<std::optional<CarriedStamp>> Archive::CarriedStamps() const {
    std::vector<std::optional<CarriedStamp>> stamps;
    uint64_t original = static_cast<uint64_t>(zip_get_num_entries(m_zip, ZIP_FL_UNCHANGED));
    std::optional<std::vector<CentralEntry>> entries =
        ReadCentralDirectory(m_file->Descriptor(), m_file->Size(), original);
    if (!entries) return stamps;
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t status;
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &status) != 0) continue;  // deleted
        if (static_cast<uint64_t>(index) >= original) {
            stamps.emplace_back();
            continue;
        }
        const CentralEntry& entry = (*entries)[static_cast<size_t>(index)];
        stamps.push_back(CarriedStamp{entry.crc, entry.dosTime, entry.dosDate});
    }
    return stamps;
}

size_t Archive::LiveEntryCount() const {
    size_t live = 0;
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t status;
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &status) == 0) ++live;
    }
    return live;
}

void Archive::Commit() {
    zip_t* zip = m_zip;
    if (LiveEntryCount() == 0) {
        // libzip writes no archive without entries; an empty archive is an
        // end-of-central-directory record alone.
        m_zip = nullptr;
        zip_discard(zip);
        if (!WriteEmptyArchive(m_path)) throw ZipError("cannot open output file");
        return;
    }
    // libzip turns every entry's DOS stamp into a time_t and back, which
    // changes stamps that are no valid local time (a zero date, an hour
    // skipped by summer time); the carried-over entries get theirs back.
    m_file->RestoreStamps(CarriedStamps());
    if (zip_close(zip) != 0) throw ZipError(zip_strerror(zip));
    m_zip = nullptr;
}

namespace {

// libzip turns every entry's DOS time into local time with mktime while it
// reads the central directory, and with TZ unset glibc looks at
// /etc/localtime again on every call. Naming that same zone file for the
// time of the read gives the same local times and reads the file once.
class LocalZoneNamed {
public:
    LocalZoneNamed() : m_named(std::getenv("TZ") == nullptr) {
        if (m_named) setenv("TZ", ":/etc/localtime", 1);
    }
    ~LocalZoneNamed() {
        if (m_named) unsetenv("TZ");
    }
    LocalZoneNamed(const LocalZoneNamed&) = delete;
    LocalZoneNamed& operator=(const LocalZoneNamed&) = delete;

private:
    bool m_named;
};

}  // namespace

std::unique_ptr<Archive> OpenArchive(const std::string& archive, Archive::Mode mode) {
    LocalZoneNamed zone;
    int fd = OpenOrCreate(archive);
    if (fd < 0 && (errno == EISDIR || errno == host::ReplacingFile::kNotRegularFile))
        throw ZipError("the zip file is no regular file");
    if (fd < 0) throw ZipError("cannot open zip file");
    auto file = std::make_unique<ArchiveFileSource>(archive, fd);
    if (mode == Archive::Mode::Update) LockForRewrite(fd, archive);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = file->MakeSource(&error);
    if (!source) throw ZipError(LibzipText(&error));
    zip_t* zip = zip_open_from_source(source, mode == Archive::Mode::ReadOnly ? ZIP_RDONLY : 0, &error);
    if (!zip) {
        zip_source_free(source);
        throw ZipError(LibzipText(&error));
    }
    zip_error_fini(&error);
    return std::make_unique<Archive>(archive, std::move(file), zip);
}

}  // namespace zipper
