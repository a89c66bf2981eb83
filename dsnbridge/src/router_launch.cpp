#include "router_launch.h"

#include "afx/file_dialog.h"
#include "conduix/io_registry.h"
#include "design/design.h"
#include "router_dialog.h"
#include "utility/app_error.h"
#include "utility/file_path.h"
#include "utility/messages.h"
#include "utility/process.h"

namespace dsnbridge {

namespace {

constexpr UINT kMsgLocateRouter = 8621;
constexpr UINT kMsgRouterNotStarted = 8622;
constexpr UINT kMsgNoRouterChosen = 8623;
constexpr const char* kRouterKey = "Specctra";

}  // namespace

CWriteDSN::CWriteDSN(CDesign* design, CWnd* parent) : CDialog(IDD, parent), m_FileName(GetDsnFilePath(design)) {}

void CWriteDSN::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_FILE_NAME, m_FileName); }

BOOL CWriteDSN::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        UpdateData(TRUE);
        m_FileName = BrowseDsnFile(m_FileName);
        UpdateData(FALSE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CString BrowseDsnFile(const CString& current) {
    CFileDialog dialog(FALSE, "dsn", current, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT,
                       "Specctra Design Files (*.dsn)|*.dsn||");
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : current;
}

bool BrowseSessionFile(CString& name) {
    CFileDialog dialog(TRUE, "ses", name, OFN_HIDEREADONLY, "Specctra Session Files (*.ses)|*.ses||");
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.GetPathName();
    return true;
}

void LaunchRouter(const CString& dsnPath, const CString& parameters) {
    CIORegistry registry(kRouterKey);
    CString router;
    if (!registry.GetPath(router) || router.IsEmpty()) {
        CFileDialog dialog(TRUE, "exe", "Specctra.exe", OFN_HIDEREADONLY, "Specctra Executable (*.exe)|*.exe||");
        dialog.m_Title = host::MessageText(kMsgLocateRouter).c_str();
        if (dialog.DoModal() != IDOK) {
            CAppError::ReportError(kMsgNoRouterChosen);
            return;
        }
        router = dialog.GetPathName();
        registry.SetPath(router);
    }
    // The program name keeps no quotes of its own: a name holding one cannot be started safely.
    if (router.Find('"') >= 0) {
        CAppError::ReportError(kMsgRouterNotStarted);
        return;
    }
    // As on the host, the DSN path stands twice: once alone, once at the head of the options.
    const CString command = CString("\"") + router + "\" " + host::QuoteCommandArgument(dsnPath.str()).c_str() + " " +
                            parameters;
    // The router finds the files the options name bare in the DSN file's folder.
    const CString folder = CFilePath(dsnPath).GetDirectory();
    if (!host::LaunchProcessInFolder(command, folder, false)) CAppError::ReportError(kMsgRouterNotStarted);
}

}  // namespace dsnbridge
