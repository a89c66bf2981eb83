#pragma once
// Windows and dialogs of the class library, headless. Every window is a bag
// of control state; a dialog's controls are made on first use by id
// (GetDlgItem) and a member control joins the same state with DDX_Control.
// Changing a control from code sends no notification; a scripted user
// change (host::Script) does, as the user's change would.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/basics.h"
#include "afx/document.h"
#include "afx/string.h"

using INT_PTR = std::intptr_t;

namespace host {

struct ControlState {
    CString text;
    int check = BST_UNCHECKED;
    bool enabled = true;
    bool visible = true;
    bool focused = false;
    std::vector<std::pair<CString, DWORD_PTR>> items;  // combo box entries and their item data
    int selection = -1;
    int rangeLow = 0;  // spin and progress controls
    int rangeHigh = 100;
    int position = 0;
    int step = 10;
    int textLimit = 0;  // 0: no limit
    std::vector<bool> marks;  // list box lines selected, one per entry of items
};

struct Timer {
    UINT elapseMs;
    long long dueMs;
};

}  // namespace host

class CWnd : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    int GetDlgCtrlID() const { return m_id; }
    CWnd* GetParent() const { return m_pParent; }
    // The child control with this id, made on first use; never null.
    CWnd* GetDlgItem(int id) const;

    void SetWindowTextA(const char* text);
    void SetWindowText(const char* text) { SetWindowTextA(text); }
    void GetWindowText(CString& text) const { text = State().text; }
    int GetWindowTextLength() const { return State().text.GetLength(); }

    // Returns nonzero when the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return State().enabled; }
    // Returns nonzero when the window was visible before.
    BOOL ShowWindow(int showCommand);
    BOOL IsWindowVisible() const { return State().visible; }
    CWnd* SetFocus();

    void SetDlgItemText(int id, const char* text) { GetDlgItem(id)->SetWindowTextA(text); }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check) { GetDlgItem(id)->State().check = static_cast<int>(check); }
    UINT IsDlgButtonChecked(int id) const { return static_cast<UINT>(GetDlgItem(id)->State().check); }
    // Checks one button of the group first..last and clears the others; the group is remembered for DDX_Radio.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    // The last id of the radio group that starts at firstId (firstId when none was declared).
    int RadioGroupEnd(int firstId) const;
    // The declared radio group holding id, or (id, id).
    std::pair<int, int> RadioGroupOf(int id) const;

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // WM_COMMAND reaches OnCommand; other messages are ignored.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessage(message, wParam, lParam); }
    // wParam: the control id in the low word, the notification code in the high word.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);
    virtual void OnTimer(UINT_PTR id);
    const std::map<UINT_PTR, host::Timer>& Timers() const { return m_timers; }

    virtual BOOL DestroyWindow();

    host::ControlState& State() const;
    // Makes this object the control id of parent, sharing the parent's state for it.
    void AttachTo(CWnd* parent, int id);

private:
    int m_id = 0;
    CWnd* m_pParent = nullptr;
    mutable std::shared_ptr<host::ControlState> m_state;
    mutable std::map<int, std::unique_ptr<CWnd>> m_children;
    std::map<int, int> m_radioGroups;  // first id -> last id
    std::map<UINT_PTR, host::Timer> m_timers;
};

class CButton : public CWnd {
public:
    int GetCheck() const { return State().check; }
    void SetCheck(int check) { State().check = check; }
};

class CEdit : public CWnd {
public:
    void LimitText(int maxChars = 0) { State().textLimit = maxChars; }
    void SetLimitText(UINT maxChars) { State().textLimit = static_cast<int>(maxChars); }
};

class CStatic : public CWnd {};

class CComboBox : public CWnd {
public:
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(State().items.size()); }
    int GetCurSel() const { return State().selection; }
    int SetCurSel(int index);  // CB_ERR (and no selection) when out of range
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;  // CB_ERR when out of range
    int GetLBText(int index, CString& text) const;
    int FindStringExact(int startAfter, const char* text) const;  // without regard to case
    int SelectString(int startAfter, const char* text);           // by prefix, without regard to case
    BOOL LimitText(int maxChars) {
        State().textLimit = maxChars;
        return TRUE;
    }
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper) {
        State().rangeLow = lower;
        State().rangeHigh = upper;
    }
    void GetRange(int& lower, int& upper) const {
        lower = State().rangeLow;
        upper = State().rangeHigh;
    }
    int SetPos(int position);
    int GetPos() const { return State().position; }
};

class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper) {
        State().rangeLow = lower;
        State().rangeHigh = upper;
    }
    int SetPos(int position);
    int GetPos() const { return State().position; }
    int SetStep(int step);
    int StepIt();
};

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_RUNTIME_CLASS(CDialog)
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);

    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Runs OnInitDialog, then the scripted answer for the template id, or,
    // without one, the OK button. A dialog that refuses every button it is
    // given is closed as cancelled and recorded (JournalKind::DialogLeftOpen).
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void EndDialog(int result);

    // Exchanges values with the controls; FALSE when a check refused them (the user has been told).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateId() const { return m_templateId; }
    bool IsEnded() const { return m_ended; }
    int GetResult() const { return m_result; }
    void SetDefID(UINT id) { m_defaultId = id; }
    DWORD GetDefID() const { return m_defaultId; }

    // A user's press of a button: ignored when the button is disabled or hidden.
    void PressButton(int id);

protected:
    void SetTemplateId(UINT templateId) { m_templateId = templateId; }
    // Gets the dialog ready to be shown again (DoModal calls it first).
    void BeginModal();

private:
    void ApplyUserValue(int id, int kind, const std::string& value);

    UINT m_templateId;
    bool m_ended = false;
    int m_result = IDCANCEL;
    UINT m_defaultId = IDOK;
};

namespace host {
// Thrown by CDataExchange::Fail and caught by UpdateData.
struct DataExchangeFailure {};

// The host's data-exchange message numbers.
constexpr UINT kMsgEnterInteger = 61700;
constexpr UINT kMsgEnterNumber = 61701;
constexpr UINT kMsgIntegerRange = 61702;
constexpr UINT kMsgNumberRange = 61703;
constexpr UINT kMsgMaxChars = 61704;
}  // namespace host

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;

    void PrepareCtrl(int id) { m_idLastControl = id; }
    void PrepareEditCtrl(int id) { m_idLastControl = id; }
    [[noreturn]] void Fail();
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);

// Range checks run only when saving; out of range tells the user and fails the exchange.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);

// The answer is scripted (host::Script) or, without one, the box's default button.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT messageId, UINT type = MB_OK, UINT helpId = UINT(-1));
