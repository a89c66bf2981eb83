#pragma once
// The text file an export writes: made beside the target and moved into the
// target's place only when every write succeeded (host::ReplacingFile), so
// a failed run (a full disk, a cancelled run) leaves the target as it was.
#include <memory>

#include "afx/file.h"
#include "afx/string.h"
#include "utility/replacing_file.h"

// The reason a file error gives to the user: the system's word for the
// error when it has one (a refused target says it is no regular file), else
// the cause.
CString WriteFailureReason(const CFileException& error);
// Reports that `path` could not be written and why (message 8033), so that a
// run that writes nothing says more than "None".
void ReportWriteFailure(const CString& path, const CFileException& error);

class CReplacingTextFile {
public:
    CReplacingTextFile() = default;
    // A file still open here belongs to a run that never finished: dropped.
    ~CReplacingTextFile() { Discard(); }
    CReplacingTextFile(const CReplacingTextFile&) = delete;
    CReplacingTextFile& operator=(const CReplacingTextFile&) = delete;

    // Raises CFileException naming the target when the file cannot be made.
    void Open(const char* path);
    bool IsOpen() const { return m_File != nullptr; }
    // Raises CFileException on a write error; the file is then dropped.
    void WriteString(const char* text);
    // Ends the file and moves it into the target's place; raises
    // CFileException naming the target when that fails (the target stays).
    void Commit();
    // Drops the file being written; the target keeps what it held.
    void Discard();

private:
    std::unique_ptr<CStdioFile> m_File;
    std::unique_ptr<host::ReplacingFile> m_Output;
    CString m_PathName;
};
