#pragma once
// CRouterNetClasses: the host's dialog in which the user marks the nets and
// net classes a router is to treat specially. Marks are kept as the value 1
// under a workspace slot of the caller. Headless, the marked names are the
// texts of two edit controls, separated by commas.
#include "afx/window.h"

class CDesign;

class CRouterNetClasses : public CDialog {
public:
    enum { IDD = 30010 };
    enum { IDC_MARKED_NETS = 1000, IDC_MARKED_CLASSES = 1001 };

    // A slot of -1 marks nothing; the dialog then only shows.
    CRouterNetClasses(CDesign* design, int slot, CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void ApplyMarks();

    CDesign* m_pDesign;
    int m_Slot;
    CString m_MarkedNets;
    CString m_MarkedClasses;
};
