/*
 * Writes a text file through a pair of objects: a replacing file that makes the output and moves
 * it into place, and a stdio file that writes to its descriptor. The order is Open, WriteString,
 * Commit; a file error in the last two discards the output and is passed on.
 */
#include "conduix/replacing_text_file.h"

#include <cerrno>

#include "utility/app_error.h"

namespace {

constexpr UINT kMsgCannotWrite = 8033;  // "%1 cannot be written: %2"

}  // namespace

CString WriteFailureReason(const CFileException& error) {
    if (error.m_lOsError > 0) return CString(host::ReplacingFile::ErrorText(static_cast<int>(error.m_lOsError)));
    // A fresh exception built from the cause alone supplies the general text for it.
    return CFileException(error.m_cause).GetErrorMessage();
}

void ReportWriteFailure(const CString& path, const CFileException& error) {
    CAppError::ReportError(kMsgCannotWrite, path, WriteFailureReason(error));
}

void CReplacingTextFile::Open(const char* path) {
    Discard();
    m_PathName = path;
    auto output = std::make_unique<host::ReplacingFile>();
    if (!output->Create(path)) CFileException::ThrowErrno(errno, m_PathName);
    auto file = std::make_unique<CStdioFile>();
    if (!file->OpenDescriptor(output->Descriptor(), path, CFile::modeWrite | CFile::typeText))
        CFileException::ThrowErrno(errno, m_PathName);
    output->Release();
    // The members are set last, so an Open that throws leaves nothing open.
    m_Output = std::move(output);
    m_File = std::move(file);
}

void CReplacingTextFile::WriteString(const char* text) {
    if (!m_File) CFileException::Throw(CFileException::invalidFile, m_PathName);
    try {
        m_File->WriteString(text);
    } catch (const CFileException&) {
        Discard();
        throw;
    }
}

void CReplacingTextFile::Commit() {
    if (!m_File) return;
    try {
        std::unique_ptr<CStdioFile> file = std::move(m_File);
        // Closing comes before the move because buffered text may reach the disk only now, and a
        // failure here must leave the target alone.
        file->Close();
        std::unique_ptr<host::ReplacingFile> output = std::move(m_Output);
        if (!output->Commit()) CFileException::ThrowErrno(errno, m_PathName);
    } catch (const CFileException&) {
        Discard();
        throw;
    }
}

void CReplacingTextFile::Discard() {
    if (m_File) m_File->Abort();
    m_File.reset();
    m_Output.reset();
}
