/*
 * Runs an import from opening the file to its result and leaves the file format to overrides,
 * since the virtual functions here do nothing or refuse. Import resets the run's state, calls
 * Open, then shows the progress dialog, whose work step reaches Process through OnProcess.
 * Problems met on the way go to the report and set m_bError or m_bStop, from which OnProcess
 * derives a result when Process has set none.
 */
#include "conduix/import.h"

#include <cerrno>
#include <string>

#include "afx/file.h"
#include "conduix/run_report.h"
#include "design/design.h"
#include "layoutkit/nets.h"
#include "utility/app_error.h"
#include "utility/messages.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

IMPLEMENT_RUNTIME_CLASS(CImport, CProgressDialog)

CImport::CImport(CWnd* parent) : CProgressDialog(parent) {}

// Import does not end the report itself, so one that is still open ends here with the worker.
CImport::~CImport() { CloseReport(); }

void CImport::Close() {}

void CImport::ImportDialog(const CString&, CDocTemplate*, UINT) {}

bool CImport::Open(const CString&, CDocTemplate*&, bool) { return false; }

void CImport::Process() {}

void CImport::SetRange() {}

int CImport::GetLineNumber() { return -1; }

CDialog* CImport::GetCreateDesignDialog(const CString&) { return nullptr; }

// The host:: prefix is needed: inside the class the bare name would find this member instead of
// the free function.
void CImport::TidyNet(CNet* net) {
    if (m_pDesign && net) host::TidyNet(*m_pDesign, net);
}

CImportReader* CImport::GetReader() { return nullptr; }

void CImport::OnProcess() {
    Process();
    // A run that set no result itself succeeded unless it reported an error or was stopped.
    if (m_Result == ConduixNone) m_Result = (m_bError || m_bStop) ? ConduixAborted : ConduixCompleted;
}

void CImport::OnAbort() { m_bStop = true; }

// Other errors, such as a missing file, return false without a message.
bool CImport::SayWhyNotRegular(const CString& path) {
    const int error = host::RegularFileReadError(path.GetString());
    if (error != EISDIR && error != host::ReplacingFile::kNotRegularFile) return false;
    CAppError::ReportError(("Cannot read " + std::string(path) + ": " + host::ReplacingFile::ErrorText(error)).c_str());
    return true;
}

ConduixResult CImport::Import(const CString& path, CDesign* design) {
    m_Result = ConduixNone;
    m_pDesign = design;
    m_PathName = path;
    m_bError = false;
    m_bStop = false;
    try {
        CDocTemplate* docTemplate = design ? design->GetDocTemplate() : nullptr;
        if (!Open(path, docTemplate, false)) {
            // Close runs after a failed Open as well, so an override must cope with a file that
            // was never opened.
            Close();
            SayWhyNotRegular(path);
            return m_Result;
        }
        if (CDialog* dialog = GetCreateDesignDialog(path)) {
            if (dialog->DoModal() != IDOK) {
                Close();
                m_Result = ConduixAborted;
                return m_Result;
            }
        }
        if (m_TitleId) SetWindowTextA(m_TitleId);
        // The dialog's own return value is not used; the outcome arrives in m_Result.
        DoModal();
        Close();
    } catch (const CFileException&) {
        // The file could not be read to its end: nothing was imported as it should be.
        try {
            Close();
        } catch (const CFileException&) {
        }
        // Replaces a result already set: a run that OnProcess marked completed still ends as none
        // when the Close after it throws.
        m_Result = ConduixNone;
    }
    return m_Result;
}

bool CImport::IsValidFile(const CString& path, CDocTemplate*& docTemplate) {
    try {
        bool valid = Open(path, docTemplate, true);
        Close();
        return valid;
    } catch (const CFileException&) {
        return false;
    }
}

void CImport::ReportLine(const char* kind, const std::string& text) {
    host::WriteRunReportLine(m_pReport, m_pDesign, ReportTitle(), m_ReportHeadingId, kind, text);
}

void CImport::Error(UINT messageId, const char* i1, const char* i2, const char* i3, const char* i4) {
    m_bError = true;
    ReportLine("Error: ", host::ComposeMessage(messageId, i1, i2, i3, i4));
}

void CImport::Warning(UINT messageId, const char* i1, const char* i2, const char* i3, const char* i4) {
    ReportLine("Warning: ", host::ComposeMessage(messageId, i1, i2, i3, i4));
}

// The two flags are independent: a warning with stop set leaves m_bError false, yet OnProcess
// still turns the run into an aborted one.
void CImport::HandleError(const CString& text, bool stop, bool isError) {
    if (isError) m_bError = true;
    if (stop) m_bStop = true;
    ReportLine(isError ? "Error: " : "Warning: ", text.str());
}

void CImport::OpenReport() { host::OpenRunReport(m_pReport, m_pDesign, ReportTitle()); }

void CImport::CloseReport() { host::CloseRunReport(m_pReport); }

void CImport::TidyNets() {
    if (!m_pDesign) return;
    POSITION pos = nullptr;
    // Goes through the virtual TidyNet, so an override applies to each net here too.
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) TidyNet(net);
}
