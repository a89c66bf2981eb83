#pragma once
// CFileDialog: the class library's open and save file dialogs, headless.
// Like every dialog it is answered from the script by its template id
// (kFileDialogTemplate): the file name is the text of control
// kFileNameControl, OK takes it, Cancel leaves. Without an answer the
// proposed name is taken. A name without an extension gets the default
// extension unless a file of that very name exists; an open dialog with
// OFN_FILEMUSTEXIST, and a save dialog with OFN_PATHMUSTEXIST, refuse OK
// for a name that does not meet the flag (the dialog stays open). With
// OFN_ALLOWMULTISELECT the name may list several files, each in double
// quotes ("a.gbr" "b.gbr"); GetStartPosition/GetNextPathName walk them.
#include <vector>

#include "afx/window.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;

class CFileDialog : public CDialog {
public:
    // The template id the script answers, and the file name's edit control.
    static constexpr UINT kFileDialogTemplate = 1536;
    static constexpr int kFileNameControl = 1152;

    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The chosen file after OK (the first one of several).
    CString GetPathName() const { return m_PathName; }
    // The chosen files after OK: null when there are none.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;
    CString GetFileName() const;
    CString GetFileExt() const;
    // The dialog's title ("Open" or "Save As" when empty).
    CString m_Title;
    bool IsOpenDialog() const { return m_bOpen; }
    const CString& GetFilter() const { return m_Filter; }
    DWORD GetFlags() const { return m_Flags; }

private:
    // One chosen name made a path (the default extension added); false when the flags refuse it.
    bool TakeName(const CString& name, CString& taken) const;

    bool m_bOpen;
    CString m_DefaultExtension;
    CString m_Proposed;
    DWORD m_Flags;
    CString m_Filter;
    CString m_PathName;
    std::vector<CString> m_PathNames;
};
