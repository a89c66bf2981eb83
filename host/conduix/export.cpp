/*
 * Runs one export: Export resets the run's state, ExportDialog shows the modal progress dialog,
 * and OnProcess opens, writes and closes the target before settling m_Result. Here Open accepts
 * any path while Process and Close do nothing, so a derived class supplies the file work. m_bStop
 * and m_bError are only flags: they are read once, after Close.
 */
#include "conduix/export.h"

#include "afx/file.h"
#include "conduix/export_record.h"
#include "conduix/run_report.h"
#include "conduix/replacing_text_file.h"

IMPLEMENT_RUNTIME_CLASS(CExport, CProgressDialog)

CExport::CExport(CWnd* parent) : CProgressDialog(parent) {}

CExport::~CExport() { CloseReport(); }

ConduixResult CExport::Export(const CString& path, CDesign* design) {
    m_Result = ConduixNone;
    m_pDesign = design;
    m_PathName = path;
    m_bError = false;
    m_bStop = false;
    ExportDialog();
    // Noted whatever the outcome; a dialog that ends without running the work step leaves
    // ConduixNone.
    host::NoteExportRun(m_Result);
    return m_Result;
}

void CExport::ExportDialog() {
    if (m_TitleId) SetWindowTextA(m_TitleId);
    DoModal();
}

void CExport::Process() {}

bool CExport::Open(const CString&) { return true; }

void CExport::Close() {}

void CExport::OnProcess() {
    try {
        if (!Open(m_PathName)) {
            m_Result = ConduixNone;
            return;
        }
        Process();
        Close();
        // A result set during the run stands, even when m_bStop or m_bError is also set.
        if (m_Result == ConduixNone) m_Result = (m_bError || m_bStop) ? ConduixAborted : ConduixCompleted;
    } catch (const CFileException& error) {
        // A write that failed leaves no usable file (the target keeps what
        // it held): report nothing done, and why.
        try {
            // A second write error raised here is dropped, so the first one is what gets reported.
            Close();
        } catch (const CFileException&) {
        }
        ReportWriteFailure(m_PathName, error);
        m_Result = ConduixNone;
    }
}

void CExport::OnAbort() { m_bStop = true; }

void CExport::Warning(UINT messageId, const char* i1, const char* i2, const char* i3, const char* i4) {
    host::WriteRunReportLine(m_pReport, m_pDesign, ReportTitle(), m_ReportHeadingId, "Warning: ",
                             host::ComposeMessage(messageId, i1, i2, i3, i4));
}

void CExport::OpenReport() { host::OpenRunReport(m_pReport, m_pDesign, ReportTitle()); }

void CExport::CloseReport() { host::CloseRunReport(m_pReport); }
