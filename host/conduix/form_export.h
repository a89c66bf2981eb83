#pragma once
// CFormExport: the export worker for files of nested parenthesised forms,
// writing through its CFormExportWriter (GetWriter). The writer lays the
// forms out by a flag on every call: a block form starts on a line of its
// own, indented by its depth, and its close ends the line; an inline form
// goes on with the current line and leaves the line open. The text goes to
// a file (text mode) or, for tests, to memory.
#include <memory>
#include <string>

#include "afx/basics.h"
#include "afx/file.h"
#include "afx/string.h"
#include "conduix/export.h"
#include "conduix/replacing_text_file.h"

class CFormExportWriter {
public:
    CFormExportWriter() = default;
    virtual ~CFormExportWriter();
    CFormExportWriter(const CFormExportWriter&) = delete;
    CFormExportWriter& operator=(const CFormExportWriter&) = delete;

    // Raises CFileException when the file cannot be made. After KeepInMemory
    // the path is only remembered and the text stays in memory. The file
    // takes the path's place on Close, and only when every write succeeded.
    virtual bool Open(const char* path);
    virtual void Close();
    void KeepInMemory() { m_bMemory = true; }
    bool IsOpen() const { return m_bOpen; }
    // The path given to Open.
    const CString& GetPathName() const { return m_PathName; }
    // Everything written since Open, when kept in memory.
    const std::string& GetText() const { return m_Memory; }

    // `block` picks the layout (see the file comment).
    void OpenForm(const char* name, bool block);
    void CloseForm(bool block);
    // One token; an empty text writes nothing. A block token starts a new line.
    void Write(const char* text, bool block);
    // Ends the current line, when it holds anything.
    void WriteLine();
    // Forms opened and not yet closed.
    int GetDepth() const { return m_Depth; }

    // The text as one token that cannot end a form or a line: control
    // characters, and in a token not opened by the string quote also blanks
    // and parentheses, become '#' and their octal code ("#%#o").
    static CString ProtectReservedChars(const char* text);

private:
    void StartLine();
    void Separate();
    void Emit(const std::string& text);
    // Drops the file being written; the path keeps what it held.
    void Discard();

    CReplacingTextFile m_File;
    CString m_PathName;
    std::string m_Memory;
    std::string m_Line;
    int m_Depth = 0;
    bool m_bOpen = false;
    bool m_bMemory = false;
    bool m_bToFile = false;
    bool m_bFailed = false;
};

class CFormExport : public CExport {
    DECLARE_RUNTIME_CLASS(CFormExport)
public:
    explicit CFormExport(CWnd* parent = nullptr);
    ~CFormExport() override;

    // Virtual operations added to the export's, in the host's slot order.
    virtual CFormExportWriter* GetWriter();
    // Writes a length as one token; the default writes the design units.
    virtual void WriteLength(long length, bool block);

    // Opens the writer on the path; Close ends it.
    bool Open(const CString& path) override;
    void Close() override;

    void OpenForm(const char* name, bool block);
    void OpenForm(const char* name, const char* value, bool block);
    void CloseForm(bool block);
    void Form(const char* name, bool block);
    void Form(const char* name, const char* value, bool block);
    // A form whose value is a length written through WriteLength.
    void LengthForm(const char* name, long length, bool block);
    void Write(const char* text, bool block);
    void Write(int value);
    // x then y, each through WriteLength.
    void Write(const CPoint& point);
    void WriteLine();

private:
    std::unique_ptr<CFormExportWriter> m_pOwnWriter;
};
