#pragma once
// CImportReader: the line reader behind the line-based imports. Lines come
// without their line end (a CR before the LF is dropped); positions are
// byte offsets into the file.
#include <cstdint>
#include <cstdio>

#include "afx/string.h"

class CImportReader {
public:
    CImportReader() = default;
    ~CImportReader() { Close(); }
    CImportReader(const CImportReader&) = delete;
    CImportReader& operator=(const CImportReader&) = delete;

    // False with errno set when the file cannot be opened or is no regular
    // file (EISDIR, or ReplacingFile::kNotRegularFile; see utility/regular_file.h).
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Reads the next line into GetLine; false at the end of the file.
    bool NextLine();
    const CString& GetLine() const { return m_line; }
    int GetLineNumber() const { return m_lineNumber; }

    std::int64_t GetPosition() const;
    // Moves to a byte offset; the line count restarts from 0 when moving back to the start.
    bool SetPosition(std::int64_t position);
    std::int64_t GetLength() const { return m_length; }

private:
    std::FILE* m_file = nullptr;
    CString m_line;
    int m_lineNumber = 0;
    std::int64_t m_length = 0;
};
