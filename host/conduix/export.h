#pragma once
// CExport: the host's export worker. Export(path, design) stores both and
// calls ExportDialog, whose default shows the progress dialog; the work
// step calls Open, Process and Close. A plug-in's ExportDialog runs its
// options first and shows the progress dialog itself unless cancelled.
#include <string>

#include "conduix/result.h"
#include "panelkit/progress_dialog.h"

class CDesign;
class CReportFile;

class CExport : public CProgressDialog {
    DECLARE_RUNTIME_CLASS(CExport)
public:
    explicit CExport(CWnd* parent = nullptr);
    ~CExport() override;

    // Virtual operations added to the progress dialog's, in the host's slot order.
    virtual ConduixResult Export(const CString& path, CDesign* design);
    virtual void ExportDialog();
    virtual void Process();
    virtual bool Open(const CString& path);
    virtual void Close();

    // Open, Process, Close. A failed Open leaves ConduixNone; a run that set no
    // result itself ends Completed, or Aborted when it was stopped or reported an error.
    void OnProcess() override;
    void OnAbort() override;

    void Warning(UINT messageId, const char* insert1 = nullptr, const char* insert2 = nullptr,
                 const char* insert3 = nullptr, const char* insert4 = nullptr);
    void OpenReport();
    // Ends the report and shows it when it holds anything.
    void CloseReport();

    ConduixResult m_Result = ConduixNone;
    CDesign* m_pDesign = nullptr;
    CString m_PathName;
    CReportFile* m_pReport = nullptr;
    bool m_bError = false;
    bool m_bStop = false;
    UINT m_TitleId = 0;
    UINT m_ReportTitleId = 0;
    UINT m_ReportHeadingId = 0;

private:
    UINT ReportTitle() const { return m_ReportTitleId ? m_ReportTitleId : m_TitleId; }
};
