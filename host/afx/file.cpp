/*
 * Implements files over C streams, with system errors turned into CFileException. Open or
 * OpenDescriptor sets the path, the mode and the stream; reads and writes then go through that
 * stream, translating line ends when the text flag is set. Opening again first drops the stream
 * already held. Close reports a failure, while Abort, which the destructor uses, stays silent.
 * Read, Write and Seek throw when no file is open, whereas the position and length are then 0.
 */
#include "afx/file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "utility/followed_links.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

CString CFileException::GetErrorMessage() const {
    // Indexed by Cause, so the order must follow the enum; a cause outside it gets the generic
    // text.
    static const char* const kCauses[] = {
        "no error", "file error", "file not found", "bad path", "too many open files",
        "access denied", "invalid file", "cannot remove the current folder", "folder full",
        "bad seek", "hardware input/output error", "sharing violation", "lock violation",
        "disk full", "unexpected end of file",
    };
    const char* cause = (m_cause >= 0 && m_cause <= endOfFile) ? kCauses[m_cause] : kCauses[genericException];
    // The suite's own refusals say their reason, which no cause names.
    std::string own;
    // The text is stored in own, declared outside this branch, because cause points into its
    // buffer until the message is built.
    if (m_lOsError == host::ReplacingFile::kNotRegularFile || m_lOsError == host::ReplacingFile::kForeignLink)
        cause = (own = host::ReplacingFile::ErrorText(static_cast<int>(m_lOsError))).c_str();
    if (m_strFileName.IsEmpty()) return CString(cause);
    return CString(m_strFileName) + ": " + cause;
}

// Several errno values share a cause; the exact one stays in m_lOsError.
int CFileException::CauseFromErrno(int errnoValue) {
    switch (errnoValue) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case host::ReplacingFile::kForeignLink: return accessDenied;
        case EBADF:
        case host::ReplacingFile::kNotRegularFile: return invalidFile;
        case ESPIPE: return badSeek;
        case EIO: return hardIO;
        case ENOSPC: return diskFull;
        default: return genericException;
    }
}

void CFileException::ThrowErrno(int errnoValue, const CString& fileName) {
    throw CFileException(CauseFromErrno(errnoValue), errnoValue, fileName);
}

void CFileException::Throw(int cause, const CString& fileName) { throw CFileException(cause, -1, fileName); }

CFile::CFile(const char* path, unsigned flags) {
    CFileException error;
    if (!Open(path, flags, &error)) throw error;
}

CFile::~CFile() { Abort(); }

bool CFile::Open(const char* path, unsigned flags, CFileException* error) {
    Abort();
    m_path = path;
    m_text = (flags & typeText) != 0;
    // The low two bits hold the access mode: modeCreate | modeWrite is 0x1001, which leaves 1,
    // modeWrite.
    unsigned access = flags & 0x3;
    // Only plain writing that creates and truncates takes this branch. If the link check refuses,
    // m_file stays null and the failure path below runs.
    if (access == modeWrite && (flags & modeCreate) && !(flags & modeNoTruncate)) {
        // A writer follows no link another user left in a shared folder.
        if (host::LinksMayBeFollowed(path)) m_file = std::fopen(path, "wb");
    } else {
        // Whatever is read is read from a regular file alone: a fifo would
        // hold the open or the first read up for good, a device read without
        // end, and a folder read as an empty file.
        int openFlags = access == modeRead ? O_RDONLY : O_RDWR;
        // Creating for read and write empties an existing file unless modeNoTruncate is given. The
        // stream mode "r+b" does not truncate by itself, so this flag decides.
        if (access != modeRead && (flags & modeCreate)) openFlags |= (flags & modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
        m_file = host::OpenRegularFileStream(path, openFlags, access == modeRead ? "rb" : "r+b");
    }
    if (!m_file) {
        // Saved at once, because building the exception may change errno.
        int err = errno;
        if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, CString(path));
        return false;
    }
    return true;
}

bool CFile::OpenDescriptor(int fd, const char* path, unsigned flags) {
    Abort();
    m_path = path;
    m_text = (flags & typeText) != 0;
    unsigned access = flags & 0x3;
    // Unlike fopen, fdopen does not truncate for "wb", so the file's contents stay.
    m_file = fdopen(fd, access == modeRead ? "rb" : access == modeWrite ? "wb" : "r+b");
    return m_file != nullptr;
}

void CFile::Close() {
    if (!m_file) return;
    std::FILE* file = m_file;
    // Cleared before closing, so that if the close fails and throws, the destructor does not close
    // the stream a second time. Buffered data may be written only now, so a full disk can first
    // show here.
    m_file = nullptr;
    if (std::fclose(file) != 0) CFileException::ThrowErrno(errno, m_path);
}

void CFile::Abort() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

// Returns fewer than count only at the end of the file; an error throws. In text mode count is in
// translated characters: the four bytes a, CR, LF, b are returned as three.
unsigned CFile::Read(void* buffer, unsigned count) {
    if (!m_file) CFileException::Throw(CFileException::invalidFile, m_path);
    auto* out = static_cast<char*>(buffer);
    if (!m_text) {
        size_t got = std::fread(out, 1, count, m_file);
        if (got < count && std::ferror(m_file)) CFileException::ThrowErrno(errno, m_path);
        return static_cast<unsigned>(got);
    }
    unsigned got = 0;
    while (got < count) {
        int c = std::getc(m_file);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::getc(m_file);
            if (next == '\n') c = '\n';
            else if (next != EOF) std::ungetc(next, m_file);
        }
        out[got++] = static_cast<char>(c);
    }
    if (std::ferror(m_file)) CFileException::ThrowErrno(errno, m_path);
    return got;
}

void CFile::Write(const void* buffer, unsigned count) {
    if (!m_file) CFileException::Throw(CFileException::invalidFile, m_path);
    const auto* in = static_cast<const char*>(buffer);
    if (!m_text) {
        if (std::fwrite(in, 1, count, m_file) != count) CFileException::ThrowErrno(errno, m_path);
        return;
    }
    std::string translated;
    // Leaves room for one added CR per 16 characters; text with more line ends just makes the
    // string grow.
    translated.reserve(count + count / 16);
    for (unsigned i = 0; i < count; ++i) {
        // Each LF gains a CR, so "a\nb" is written as four bytes. A CR already in front of it is
        // not noticed and would be doubled.
        if (in[i] == '\n') translated += '\r';
        translated += in[i];
    }
    if (std::fwrite(translated.data(), 1, translated.size(), m_file) != translated.size())
        CFileException::ThrowErrno(errno, m_path);
}

void CFile::Flush() {
    if (m_file && std::fflush(m_file) != 0) CFileException::ThrowErrno(errno, m_path);
}

std::int64_t CFile::Seek(std::int64_t offset, int from) {
    if (!m_file) CFileException::Throw(CFileException::invalidFile, m_path);
    // A value other than begin or current counts from the end. Offsets are raw bytes in text mode
    // too, so they differ from the character counts Read returns.
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (fseeko(m_file, static_cast<off_t>(offset), whence) != 0) CFileException::ThrowErrno(errno, m_path);
    return GetPosition();
}

std::int64_t CFile::GetPosition() const {
    if (!m_file) return 0;
    return static_cast<std::int64_t>(ftello(m_file));
}

std::int64_t CFile::GetLength() const {
    if (!m_file) return 0;
    // The length is measured by seeking to the end, so the position is remembered and restored.
    off_t here = ftello(m_file);
    fseeko(m_file, 0, SEEK_END);
    off_t length = ftello(m_file);
    fseeko(m_file, here, SEEK_SET);
    return static_cast<std::int64_t>(length);
}

CString CFile::GetFileName() const {
    // For "a/b.txt" the slash is at 1 and the name starts at 2; without a slash the whole path is
    // the name.
    int slash = m_path.ReverseFind('/');
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

void CFile::Remove(const char* path) {
    if (std::remove(path) != 0) CFileException::ThrowErrno(errno, CString(path));
}

void CFile::Rename(const char* from, const char* to) {
    if (std::rename(from, to) != 0) CFileException::ThrowErrno(errno, CString(from));
}

CStdioFile::CStdioFile(const char* path, unsigned flags) {
    CFileException error;
    // Starting from the default CFile constructor makes this the one open, through the version
    // below that adds text mode.
    if (!Open(path, flags, &error)) throw error;
}

bool CStdioFile::Open(const char* path, unsigned flags, CFileException* error) {
    // CFile::Open tests typeText alone, so a caller who passes both type flags still gets text
    // mode.
    if (!(flags & typeBinary)) flags |= typeText;
    return CFile::Open(path, flags, error);
}

bool CStdioFile::ReadString(CString& line) {
    if (!m_file) CFileException::Throw(CFileException::invalidFile, m_path);
    std::string text;
    int c;
    // Tells an empty line from the end of the file. For "a\n\nb" the calls give "a", "" and "b",
    // each with true, then false; the last line needs no line end.
    bool any = false;
    while ((c = std::getc(m_file)) != EOF) {
        any = true;
        if (c == '\n') break;
        text += static_cast<char>(c);
    }
    if (std::ferror(m_file)) CFileException::ThrowErrno(errno, m_path);
    // Characters are read straight from the stream, not through Read, so the CR of a CR LF is
    // dropped here. Binary mode keeps it.
    if (m_text && !text.empty() && text.back() == '\r') text.pop_back();
    line = CString(std::move(text));
    return any;
}

// Adds no line end; a "\n" in the text becomes CR LF in text mode through Write.
void CStdioFile::WriteString(const char* text) { Write(text, static_cast<unsigned>(std::strlen(text))); }
