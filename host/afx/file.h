#pragma once
// Files of the class library. Errors raise CFileException (thrown by value,
// caught by reference). Text mode writes LF as CR LF and reads CR LF as LF;
// binary mode leaves bytes alone.
#include <cstdint>
#include <cstdio>

#include "afx/object.h"
#include "afx/string.h"

class CException {
public:
    virtual ~CException() = default;
    virtual CString GetErrorMessage() const = 0;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException() = default;
    CFileException(int cause, long osError = -1, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    CString GetErrorMessage() const override;

    [[noreturn]] static void ThrowErrno(int errnoValue, const CString& fileName = CString());
    [[noreturn]] static void Throw(int cause, const CString& fileName = CString());
    static int CauseFromErrno(int errnoValue);

    int m_cause = none;
    long m_lOsError = -1;
    CString m_strFileName;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const char* path, unsigned flags);  // throws CFileException
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    virtual bool Open(const char* path, unsigned flags, CFileException* error = nullptr);
    // Takes over an open descriptor (closed with the file); `path` names it
    // in errors. The access and type flags apply; creation flags are not
    // used. False, with the descriptor still the caller's, when it fails.
    bool OpenDescriptor(int fd, const char* path, unsigned flags);
    virtual void Close();
    void Abort();  // closes without raising
    bool IsOpen() const { return m_file != nullptr; }

    virtual unsigned Read(void* buffer, unsigned count);
    virtual void Write(const void* buffer, unsigned count);
    void Flush();

    std::int64_t Seek(std::int64_t offset, int from);
    void SeekToBegin() { Seek(0, begin); }
    std::int64_t SeekToEnd() { return Seek(0, end); }
    std::int64_t GetPosition() const;
    std::int64_t GetLength() const;

    const CString& GetFilePath() const { return m_path; }
    CString GetFileName() const;

    static void Remove(const char* path);  // throws CFileException
    static void Rename(const char* from, const char* to);  // throws CFileException

protected:
    bool IsTextMode() const { return m_text; }
    std::FILE* m_file = nullptr;
    CString m_path;
    bool m_text = false;
};

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(const char* path, unsigned flags);  // throws CFileException

    // Text mode unless typeBinary is given.
    bool Open(const char* path, unsigned flags, CFileException* error = nullptr) override;

    // Reads one line without its line end; false at the end of the file.
    bool ReadString(CString& line);
    void WriteString(const char* text);
};
