#pragma once
// CExportWriter: writes the lines of a line-based export, to a file in text
// mode (CR LF line ends) or, for tests, to memory. The file is written
// beside the target and takes its place on Close, only when every write
// succeeded.
#include <string>

#include "afx/file.h"
#include "afx/string.h"
#include "conduix/replacing_text_file.h"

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
    // Ends the file and moves it into the target's place; raises
    // CFileException when that fails.
    virtual void Close();
    // Drops a file being written; the target keeps what it held.
    void Discard();

    bool IsOpen() const { return m_open; }
    const std::string& GetText() const { return m_memory; }

private:
    void Emit(const std::string& text);
    CReplacingTextFile m_file;
    bool m_toFile = false;
    std::string m_memory;
    std::string m_line;
    bool m_lineStarted = false;
    bool m_open = false;
};
