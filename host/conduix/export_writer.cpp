/*
 * Gathers items into m_line and hands each finished line to Emit, which picks the file or m_memory
 * by m_toFile. Open and OpenMemory first discard an unfinished run. Close flushes a started line
 * while m_toFile is still set, then commits.
 */
#include "conduix/export_writer.h"

// A file still open here belongs to a run that never finished: it does not
// take the target's place.
CExportWriter::~CExportWriter() { Discard(); }

bool CExportWriter::Open(const char* path) {
    Discard();
    m_memory.clear();
    m_line.clear();
    m_lineStarted = false;
    m_file.Open(path);
    m_toFile = true;
    m_open = true;
    return true;
}

void CExportWriter::OpenMemory() {
    Discard();
    m_memory.clear();
    m_open = true;
}

void CExportWriter::Write(const char* text) {
    // The flag, not an empty m_line, tells whether an item came before: an empty item followed by
    // "A" gives " A".
    if (m_lineStarted) m_line += ' ';
    m_line += text ? text : "";
    m_lineStarted = true;
}

void CExportWriter::WriteLine() {
    m_line += '\n';
    Emit(m_line);
    m_line.clear();
    m_lineStarted = false;
}

void CExportWriter::Close() {
    if (!m_open) return;
    try {
        if (m_lineStarted) WriteLine();
        m_open = false;
        if (m_toFile) {
            m_toFile = false;
            m_file.Commit();
        }
    } catch (const CFileException&) {
        Discard();
        throw;
    }
}

void CExportWriter::Discard() {
    m_open = false;
    m_toFile = false;
    m_line.clear();
    m_lineStarted = false;
    m_file.Discard();
}

void CExportWriter::Emit(const std::string& text) {
    if (m_toFile)
        m_file.WriteString(text.c_str());
    else
        m_memory += text;
}
