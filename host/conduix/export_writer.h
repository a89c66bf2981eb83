#pragma once
// CExportWriter: writes the lines of a line-based export, to a file in text
// mode (CR LF line ends) or, for tests, to memory.
#include <memory>
#include <string>

#include "afx/file.h"
#include "afx/string.h"

class CExportWriter {
public:
    CExportWriter() = default;
    virtual ~CExportWriter();
    CExportWriter(const CExportWriter&) = delete;
    CExportWriter& operator=(const CExportWriter&) = delete;

    // Raises CFileException when the file cannot be made.
    virtual bool Open(const char* path);
    // Keeps what is written in memory (GetText) instead of a file.
    void OpenMemory();
    // Adds an item to the current line, separated from the one before by a blank.
    virtual void Write(const char* text);
    // Ends the current line.
    virtual void WriteLine();
    virtual void Close();

    bool IsOpen() const { return m_open; }
    const std::string& GetText() const { return m_memory; }

private:
    void Emit(const std::string& text);
    std::unique_ptr<CStdioFile> m_file;
    std::string m_memory;
    std::string m_line;
    bool m_lineStarted = false;
    bool m_open = false;
};
