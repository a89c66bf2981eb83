#pragma once
// CCsvReader: reads a comma-separated file one record at a time. A field in
// double quotes may hold commas, doubled quotes and line breaks; blanks
// around an unquoted field are dropped. Blank lines are passed over and a
// UTF-8 byte-order mark at the start is ignored.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "afx/string.h"

class CCsvReader {
public:
    CCsvReader() = default;
    ~CCsvReader() { Close(); }
    CCsvReader(const CCsvReader&) = delete;
    CCsvReader& operator=(const CCsvReader&) = delete;

    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Reads the next record; gives its number of fields, 0 at the end of the file.
    int NextLine();
    // A field of the current record; empty for an index the record does not have.
    CString GetField(int index) const;
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    // Back to the first record.
    void Rewind();

    // The line (from 1) where the current record ended; 0 before the first.
    int GetLineNumber() const { return m_lineNumber; }
    std::int64_t GetPosition() const;
    std::int64_t GetLength() const { return m_length; }

private:
    int ReadChar();
    std::FILE* m_file = nullptr;
    std::vector<CString> m_fields;
    int m_lineNumber = 0;
    std::int64_t m_length = 0;
};
