#pragma once
// Opening a file that must be a regular one: an input to read, a settings
// file, a log. Opening a fifo would wait for a writer that may never come,
// and a device such as /dev/zero reads without end, so such files are
// refused before anything is read. Built alone as hostregularfile, so that
// the translators, which run without libhost, use it too.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

// Opens the file at path with the open flags (O_RDONLY, or O_WRONLY with
// O_CREAT, O_NOFOLLOW and the like) when it is a regular file or a link that
// ends at one. The open itself never waits. The descriptor closes on exec.
// -1 with errno set when the file cannot be opened or is no regular file:
// EISDIR for a folder, else ReplacingFile::kNotRegularFile (shown by
// ReplacingFile::ErrorText as "not a regular file").
int OpenRegularFile(const std::string& path, int flags);

// Why the file at path cannot be read as a regular file: 0 when it can, else
// the errno OpenRegularFile sets. Opens and closes it, without waiting.
int RegularFileReadError(const std::string& path);

// The whole text of a regular file; false with errno set as OpenRegularFile
// sets it, or on a read error.
bool ReadRegularFile(const std::string& path, std::string& text);
bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// The regular file at path as a stream: opened with the open flags as
// OpenRegularFile opens it, then as fdopen's `mode`; null with errno set as
// OpenRegularFile sets it. Without flags and mode, to read ("rb").
std::FILE* OpenRegularFileStream(const std::string& path, int flags, const char* mode);
std::FILE* OpenRegularFileStream(const std::string& path);

}  // namespace host
