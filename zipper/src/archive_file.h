#pragma once
// The archive-file layer: one operation for each job of the service. Each
// throws ZipError when it fails.
#include <zip.h>

#include <cstdint>
#include <string>

namespace zipper {

// How added entries are compressed.
struct DeflateMethod {
    zip_uint32_t level = 6;
};

// Adds the file as the named entry, replacing every entry stored under the
// same name, and rewrites the archive.
void AddFileToArchive(const std::string& archive, const std::string& file, const std::string& name,
                      const DeflateMethod& method);

// Writes the data of the first entry of that name to the destination file,
// which appears only once the data has been checked against the entry's
// stated size and CRC-32.
void ExtractFileFromArchive(const std::string& archive, const std::string& name, const std::string& destination);

// Whether the archive holds an entry of that name.
bool ArchiveHoldsEntry(const std::string& archive, const std::string& name);

// Rewrites the archive without the first entry of that name.
void RemoveArchiveEntry(const std::string& archive, const std::string& name);

}  // namespace zipper
