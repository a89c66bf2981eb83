#include "conduix/export_writer.h"

CExportWriter::~CExportWriter() {
    try {
        Close();
    } catch (const CFileException&) {
        // Nothing can be reported from a destructor; the run already ended.
    }
}

bool CExportWriter::Open(const char* path) {
    Close();
    m_memory.clear();
    m_file = std::make_unique<CStdioFile>(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    m_open = true;
    return true;
}

void CExportWriter::OpenMemory() {
    Close();
    m_memory.clear();
    m_open = true;
}

void CExportWriter::Write(const char* text) {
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
    if (m_lineStarted) WriteLine();
    m_open = false;
    if (m_file) {
        std::unique_ptr<CStdioFile> file = std::move(m_file);
        file->Close();
    }
}

void CExportWriter::Emit(const std::string& text) {
    if (m_file)
        m_file->WriteString(text.c_str());
    else
        m_memory += text;
}
