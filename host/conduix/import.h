#pragma once
// CImport: the host's import worker. Import(path, design) runs: result
// None; store the design and path; Open (path, template, false); the
// progress dialog modally, whose work step calls Process; Close; result.
// A file exception from the worker's own reading ends the run as a refusal.
#include <string>

#include "afx/window.h"
#include "conduix/result.h"
#include "panelkit/progress_dialog.h"

class CDesign;
class CNet;
class CComponentInstance;
class CImportReader;
class CReportFile;

class CImport : public CProgressDialog {
    DECLARE_RUNTIME_CLASS(CImport)
public:
    explicit CImport(CWnd* parent = nullptr);
    ~CImport() override;

    // Virtual operations added to the progress dialog's, in the host's slot order.
    virtual void Close();
    // The flags argument is unused by the host.
    virtual void ImportDialog(const CString& path, CDocTemplate* docTemplate, UINT flags);
    // Opens the file (only tests it when checkOnly) and hands back the template of its design kind.
    virtual bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly);
    virtual void Process();
    using CProgressDialog::SetRange;
    virtual void SetRange();
    virtual int GetLineNumber();
    // A dialog to run before the work step, or null; cancelling it aborts the run.
    virtual CDialog* GetCreateDesignDialog(const CString& path);
    virtual void TidyNet(CNet* net);
    virtual CImportReader* GetReader();

    void OnProcess() override;
    // The user's confirmed cancel stops the reading loops.
    void OnAbort() override;

    ConduixResult Import(const CString& path, CDesign* design);
    bool IsValidFile(const CString& path, CDocTemplate*& docTemplate);
    // A file chosen in a dialog reaches the reader unchecked, and every
    // reader refuses a fifo, a device or a folder: when the file that did not
    // open is one, the user is told which and why (true).
    static bool SayWhyNotRegular(const CString& path);

    // Into the run's report (opened on demand); Error also sets m_bError.
    void Error(UINT messageId, const char* insert1 = nullptr, const char* insert2 = nullptr,
               const char* insert3 = nullptr, const char* insert4 = nullptr);
    void Warning(UINT messageId, const char* insert1 = nullptr, const char* insert2 = nullptr,
                 const char* insert3 = nullptr, const char* insert4 = nullptr);
    // A problem as text: reported as an error (sets m_bError) or a warning; stop also sets m_bStop.
    void HandleError(const CString& text, bool stop, bool isError);
    void OpenReport();
    // Ends the report and shows it when it holds anything.
    void CloseReport();
    // Tidies every net of the design (TidyNet per net).
    void TidyNets();
    // An instance of a part added to the design (no value, no duplicate
    // name); null when the design refuses it (its last error tells why).
    CComponentInstance* AddComponentInstance(const char* name, const char* part, const char* package, bool placed);
    CComponentInstance* AddComponentInstance(const char* name, const char* part);
    // A warning in the report for each net with a single node.
    void ReportSinglePinNets();

    ConduixResult m_Result = ConduixNone;
    CDesign* m_pDesign = nullptr;
    CString m_PathName;
    CReportFile* m_pReport = nullptr;
    bool m_bError = false;
    bool m_bStop = false;
    // Message numbers set before a run: the progress title, the report's title and its heading.
    UINT m_TitleId = 0;
    UINT m_ReportTitleId = 0;
    UINT m_ReportHeadingId = 0;
    // Set by imports whose components are not to be arranged afterwards.
    bool m_bNoArrange = false;

private:
    void ReportLine(const char* kind, const std::string& text);
    UINT ReportTitle() const { return m_ReportTitleId ? m_ReportTitleId : m_TitleId; }
};
