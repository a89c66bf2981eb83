#pragma once
// CSectionExport: the export worker for line-based files, writing through
// its CExportWriter (GetWriter).
#include "afx/basics.h"
#include "conduix/export.h"
#include "conduix/export_writer.h"
#include "figura/angle.h"

class CSectionExport : public CExport {
    DECLARE_RUNTIME_CLASS(CSectionExport)
public:
    explicit CSectionExport(CWnd* parent = nullptr);

    // Virtual operations added to the export's, in the host's slot order.
    virtual CExportWriter* GetWriter();
    // Writes a length; the default writes the design units as an integer.
    virtual void WriteLength(long value);
    virtual void BeginExport();
    virtual void EndExport();

    // Opens the writer on the path; BeginExport and EndExport frame the run.
    bool Open(const CString& path) override;
    void Close() override;

    void Write(const char* text, bool quoted = false);
    void Write(int value);
    void Write(const CPoint& point);
    // In degrees.
    void Write(const CAngle& angle);
    void WriteLine();

private:
    CExportWriter m_Writer;
};
