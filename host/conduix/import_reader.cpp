/*
 * Reads a file line by line through a stdio stream, keeping the current line, its number and the
 * length measured at opening. Without an open stream, NextLine and SetPosition return false and
 * GetPosition gives 0.
 */
#include "conduix/import_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "utility/regular_file.h"

bool CImportReader::Open(const char* path) {
    Close();
    // A fifo, device or folder is no file to import: refused before a read waits.
    m_file = path ? host::OpenRegularFileStream(path) : nullptr;
    if (!m_file) return false;
    if (std::fseek(m_file, 0, SEEK_END) == 0) m_length = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    m_lineNumber = 0;
    m_line.Empty();
    return true;
}

void CImportReader::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

bool CImportReader::NextLine() {
    if (!m_file) return false;
    std::string line;
    int c = 0;
    bool any = false;
    while ((c = getc_unlocked(m_file)) != EOF) {  // one reader per file: no locking per character
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_line = CString(std::move(line));
    ++m_lineNumber;
    return true;
}

std::int64_t CImportReader::GetPosition() const { return m_file ? std::ftell(m_file) : 0; }

bool CImportReader::SetPosition(std::int64_t position) {
    if (!m_file || position < 0 || std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) return false;
    if (position == 0) m_lineNumber = 0;
    return true;
}
