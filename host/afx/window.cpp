/*
 * Keeps windows and controls as plain state in memory and runs dialogs from a script. DoModal
 * applies the template, calls OnInitDialog, then plays each scripted step: values go into the
 * control state and are announced through OnCommand, and a button press follows. EndDialog only
 * sets m_ended, which DoModal tests after each point where a handler may have run. UpdateData
 * passes a CDataExchange through DoDataExchange to copy between members and controls; a refused
 * value shows a message box and throws, and UpdateData turns that into FALSE. Message boxes take a
 * scripted or default answer and are journaled.
 */
#include "afx/window.h"
#include "afx/modal_timers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "runtime/clock.h"
#include "runtime/dialog_template.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "afx/messages.h"
#include "afx/ole_drop.h"

IMPLEMENT_RUNTIME_CLASS(CWnd, CCmdTarget)
IMPLEMENT_RUNTIME_CLASS(CDialog, CWnd)

namespace {

bool EqualNoCase(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

// Strips spaces and tabs only; a line break stays and makes ParseWhole refuse the text.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Reads a number only if it fills the whole text, and leaves value untouched on failure, which
// callers rely on for their defaults. " +12 " gives 12; "12a", empty text and a number too large
// for T are refused. For an unsigned T, "-1" is refused as well.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
    text = TrimBlanks(text);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    T parsed{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// Writes up to 15 significant digits without trailing zeros and whatever the locale: 2.0 gives
// "2", and 0.1 + 0.2 gives "0.3".
std::string FormatDouble(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The buttons of a message box type, first to last.
std::vector<int> ButtonsOf(UINT type) {
    // The low four bits choose the button set; icon and default-button flags lie above them and
    // must be masked off.
    switch (type & 0x0F) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int ShowMessageBox(const std::string& text, UINT type, const char* caption = nullptr) {
    std::vector<int> buttons = ButtonsOf(type);
    // Bits 8 to 11 hold the default button's index: MB_YESNO | MB_DEFBUTTON2 gives 1, so IDNO. An
    // index past the last button falls back to the first.
    size_t defaultIndex = (type >> 8) & 0x0F;
    int answer = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];
    // A scripted answer counts only if the box has that button, so the caller cannot receive an
    // answer it did not offer.
    if (auto scripted = host::Script::TakeMessageBoxAnswer();
        scripted && std::find(buttons.begin(), buttons.end(), *scripted) != buttons.end())
        answer = *scripted;
    // A box's own caption is kept as the entry's detail.
    host::Journal::Record(host::JournalEntry{host::JournalKind::MessageBox, text, static_cast<long long>(type), answer,
                                             caption ? caption : ""});
    return answer;
}

}  // namespace

// ---- CWnd ---------------------------------------------------------------

CWnd::CWnd() = default;
CWnd::~CWnd() = default;

// Made on first use, even from const getters, hence the mutable member. It is a shared_ptr so that
// AttachTo can let two objects use one state.
host::ControlState& CWnd::State() const {
    if (!m_state) m_state = std::make_shared<host::ControlState>();
    return *m_state;
}

// An unknown id gets a fresh control that is enabled, visible and empty. The parent owns it, so
// the pointer must not be deleted or kept beyond the parent's life.
CWnd* CWnd::GetDlgItem(int id) const {
    auto& child = m_children[id];
    if (!child) {
        child = std::make_unique<CWnd>();
        child->m_id = id;
        child->m_pParent = const_cast<CWnd*>(this);
    }
    return child.get();
}

void CWnd::AttachTo(CWnd* parent, int id) {
    if (!parent) return;
    CWnd* item = parent->GetDlgItem(id);
    // Forces the item's state to exist before it is shared. Otherwise a null pointer would be
    // copied and each object would later make a state of its own.
    item->State();
    // Whatever this object held in its own state before is dropped here.
    m_state = item->m_state;
    m_id = id;
    m_pParent = parent;
}

void CWnd::SetWindowTextA(const char* text) { State().text = text; }

BOOL CWnd::EnableWindow(BOOL enable) {
    bool wasDisabled = !State().enabled;
    State().enabled = enable != FALSE;
    return wasDisabled;
}

BOOL CWnd::ShowWindow(int showCommand) {
    bool wasVisible = State().visible;
    // Every command but SW_HIDE counts as showing the window.
    State().visible = showCommand != SW_HIDE;
    return wasVisible;
}

// Clears the focus of all the parent's children before setting its own. The order matters: an
// attached control shares its state with one of those children, so clearing last would undo the
// new focus. The result is null, not the previous focus window.
CWnd* CWnd::SetFocus() {
    if (m_pParent)
        for (auto& [id, child] : m_pParent->m_children) child->State().focused = false;
    State().focused = true;
    return nullptr;
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = GetDlgItem(id)->State().text;
    return text.GetLength();
}

// The same bits read differently by isSigned: 0xFFFFFFFF is written as "-1" or as "4294967295".
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(id, text.c_str());
}

// A signed number comes back as its bit pattern, so "-5" must be cast to int by the caller.
// Failure gives 0, and only translated tells that apart from a real "0".
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    std::string_view text = GetDlgItem(id)->State().text.view();
    bool ok = false;
    UINT result = 0;
    if (isSigned) {
        int value = 0;
        ok = ParseWhole(text, value);
        result = static_cast<UINT>(value);
    } else {
        ok = ParseWhole(text, result);
    }
    if (translated) *translated = ok;
    return ok ? result : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Remembered by first id; DDX_Radio and a scripted click later look the group up here.
    m_radioGroups[firstId] = lastId;
    for (int id = firstId; id <= lastId; ++id) GetDlgItem(id)->State().check = id == checkId ? BST_CHECKED : BST_UNCHECKED;
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (GetDlgItem(id)->State().check == BST_CHECKED) return id;
    return 0;
}

// Groups are tried in order of first id, so the lowest wins if two overlap. A result with first
// equal to last tells ApplyUserValue there is nothing else to clear.
std::pair<int, int> CWnd::RadioGroupOf(int id) const {
    for (const auto& [first, last] : m_radioGroups)
        if (id >= first && id <= last) return {first, last};
    return {id, id};
}

int CWnd::RadioGroupEnd(int firstId) const {
    auto it = m_radioGroups.find(firstId);
    return it == m_radioGroups.end() ? firstId : it->second;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ShowMessageBox(text ? text : "", type, caption);
}

// Runs the handler before returning, also when called through PostMessage. WM_TIMER calls OnTimer
// with the id in wParam, without checking that such a timer is set or due.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_TIMER) {
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    return 0;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

// Setting an id again replaces its interval and restarts the wait: at clock time 1000 with 250 ms,
// it is due at 1250. Nothing fires here; DoModal has the timers run between steps.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    m_timers[id] = host::Timer{elapseMs, host::GetClock().NowMs() + elapseMs};
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_timers.erase(id) > 0; }

void CWnd::OnTimer(UINT_PTR) {}

// Stops the timers but keeps the children and their state, so control values can still be read
// after the dialog has ended.
BOOL CWnd::DestroyWindow() {
    m_timers.clear();
    return TRUE;
}

// ---- controls -------------------------------------------------------------

int CComboBox::AddString(const char* text) {
    State().items.emplace_back(CString(text), DWORD_PTR(0));
    return GetCount() - 1;
}

int CComboBox::InsertString(int index, const char* text) {
    auto& items = State().items;
    // Any index outside the list, -1 included, means append.
    if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
    items.insert(items.begin() + index, {CString(text), DWORD_PTR(0)});
    // Keeps the same entry selected: with 2 selected, an insert at 1 moves the selection to 3. No
    // selection (-1) is never at or above a valid index, so it stays.
    if (State().selection >= index) ++State().selection;
    return index;
}

// Returns the number of entries left. Deleting the selected entry clears the selection; deleting
// an earlier one shifts it down, so with 3 selected, deleting 1 leaves 2.
int CComboBox::DeleteString(int index) {
    auto& items = State().items;
    if (index < 0 || index >= static_cast<int>(items.size())) return CB_ERR;
    items.erase(items.begin() + index);
    int& selection = State().selection;
    if (selection == index) selection = -1;
    else if (selection > index) --selection;
    return static_cast<int>(items.size());
}

void CComboBox::ResetContent() {
    State().items.clear();
    State().selection = -1;
}

// A valid index also copies the entry into the control's text. A bad one, -1 included, clears the
// selection but leaves the text as it was.
int CComboBox::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        State().selection = -1;
        return CB_ERR;
    }
    State().selection = index;
    State().text = State().items[static_cast<size_t>(index)].first;
    return index;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    State().items[static_cast<size_t>(index)].second = data;
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return static_cast<DWORD_PTR>(CB_ERR);
    return State().items[static_cast<size_t>(index)].second;
}

int CComboBox::GetLBText(int index, CString& text) const {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    text = State().items[static_cast<size_t>(index)].first;
    return text.GetLength();
}

// Starts just after startAfter, wraps, and looks at startAfter itself last: with 4 entries and
// startAfter 2 the order is 3, 0, 1, 2. A negative startAfter begins at 0. On an empty list the
// loop does not run, so there is no division by zero.
int CComboBox::FindStringExact(int startAfter, const char* text) const {
    int count = GetCount();
    for (int k = 1; k <= count; ++k) {
        int index = ((startAfter < 0 ? -1 : startAfter) + k) % count;
        if (EqualNoCase(State().items[static_cast<size_t>(index)].first, text)) return index;
    }
    return CB_ERR;
}

// Walks the list as FindStringExact does, but compares only the first characters of each entry, so
// "ja" selects "January". Without a match the selection is left alone.
int CComboBox::SelectString(int startAfter, const char* text) {
    CString prefix(text);
    int count = GetCount();
    for (int k = 1; k <= count; ++k) {
        int index = ((startAfter < 0 ? -1 : startAfter) + k) % count;
        if (State().items[static_cast<size_t>(index)].first.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            return SetCurSel(index);
    }
    return CB_ERR;
}

int CSpinButtonCtrl::SetPos(int position) {
    int previous = State().position;
    // The range may be set with its ends reversed, and std::clamp needs low <= high. For a range
    // of 100 to 0, position 150 becomes 100.
    int low = std::min(State().rangeLow, State().rangeHigh), high = std::max(State().rangeLow, State().rangeHigh);
    State().position = std::clamp(position, low, high);
    return previous;
}

int CProgressCtrl::SetPos(int position) {
    int previous = State().position;
    State().position = position;
    return previous;
}

int CProgressCtrl::SetStep(int step) {
    int previous = State().step;
    State().step = step;
    return previous;
}

// Returns the position before the step. Reaching the end exactly does not wrap: with range 0 to
// 100 and step 10, 90 goes to 100 and the next step goes to 0.
int CProgressCtrl::StepIt() {
    int previous = State().position;
    State().position += State().step;
    // A progress bar wraps to its start when stepped past its end.
    if (State().position > State().rangeHigh) State().position = State().rangeLow;
    return previous;
}

// ---- CDialog --------------------------------------------------------------

CDialog::CDialog(UINT templateId, CWnd*) : m_templateId(templateId) {}

// Opens the dialog as DoModal does but plays no script, so it returns at once with OnInitDialog's
// result. The id is stored first because the template call receives only the dialog.
BOOL CDialog::Create(UINT templateId, CWnd*) {
    m_templateId = templateId;
    BeginModal();
    host::ApplyDialogTemplate(*this);
    return OnInitDialog();
}

// Forgets how the last run ended. Without this a second DoModal would return the old result right
// after OnInitDialog.
void CDialog::BeginModal() {
    m_ended = false;
    m_result = IDCANCEL;
}

INT_PTR CDialog::DoModal() {
    BeginModal();
    host::ApplyDialogTemplate(*this);
    OnInitDialog();
    // OnInitDialog may end the dialog itself; then no scripted answer is taken for it.
    if (m_ended) return m_result;

    std::optional<host::DialogAnswer> answer = host::Script::TakeDialogAnswer(m_templateId);
    // With no scripted answer, one default step is played, so the loop below still presses a
    // button.
    if (!answer || answer->empty()) answer = host::DialogAnswer{host::DialogStep{}};
    for (const host::DialogStep& step : *answer) {
        // Timers run before each step's input, and a timer handler may end the dialog.
        host::RunDialogTimers(*this);
        if (m_ended) return m_result;
        for (size_t k = 0; k < step.values.size(); ++k) {
            const host::ControlValue& value = step.values[k];
            if (value.kind == host::ControlValue::Kind::Drop) {
                // Files dropped in one step arrive as one drop.
                std::vector<std::string> files{value.value};
                // Moves k on past the drops it gathers: for two drops followed by a text, both
                // files go in one call and the outer loop continues with the text.
                while (k + 1 < step.values.size() && step.values[k + 1].kind == host::ControlValue::Kind::Drop)
                    files.push_back(step.values[++k].value);
                host::DropFiles(this, files);
            } else {
                ApplyUserValue(value.id, static_cast<int>(value.kind), value.value);
            }
            // A change handler may have closed the dialog; later input must not reach it or
            // replace its result.
            if (m_ended) return m_result;
        }
        // A refused press, such as OK with a failed check, leaves the dialog open and the next
        // step gets its turn.
        PressButton(step.button);
        if (m_ended) return m_result;
    }
    host::Journal::Record(host::JournalEntry{host::JournalKind::DialogLeftOpen,
                                             "dialog " + std::to_string(m_templateId) + " did not close; cancelled",
                                             static_cast<long long>(m_templateId), IDCANCEL, {}});
    m_ended = true;
    m_result = IDCANCEL;
    return m_result;
}

// Stores the value first and then sends the notification, so a handler that reads the control sees
// the new value. The kind is a host::ControlValue::Kind passed as int. Input for a disabled or
// hidden control is journaled and dropped without a notification.
void CDialog::ApplyUserValue(int id, int kind, const std::string& value) {
    host::ControlState& control = GetDlgItem(id)->State();
    if (!control.enabled || !control.visible) {
        host::Journal::Record(host::JournalEntry{host::JournalKind::DialogLeftOpen,
                                                 "control " + std::to_string(id) + " of dialog " +
                                                     std::to_string(m_templateId) + " cannot be changed now",
                                                 static_cast<long long>(m_templateId), id, "ignored input"});
        return;
    }
    switch (static_cast<host::ControlValue::Kind>(kind)) {
        case host::ControlValue::Kind::Text:
            control.text = value;
            OnCommand(MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE), 0);
            break;
        case host::ControlValue::Kind::Check: {
            // Text that is no number leaves this default in place, so the control ends up
            // unchecked.
            int check = BST_UNCHECKED;
            ParseWhole(value, check);
            // Checking a radio button clears the rest of its group, as a click does.
            auto [first, last] = RadioGroupOf(id);
            // Only a declared group has first different from last; a plain check box skips the
            // loop. The loop clears this button too, so its own check must be set afterwards.
            if (check == BST_CHECKED && first != last)
                for (int other = first; other <= last; ++other) GetDlgItem(other)->State().check = BST_UNCHECKED;
            control.check = check;
            OnCommand(MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
            break;
        }
        case host::ControlValue::Kind::Select: {
            int index = -1;
            ParseWhole(value, index);
            // An index outside the list, or text that is no number, clears the selection and keeps
            // the text; the notification is sent either way.
            if (index < 0 || index >= static_cast<int>(control.items.size())) {
                control.selection = -1;
            } else {
                control.selection = index;
                control.text = control.items[static_cast<size_t>(index)].first;
            }
            OnCommand(MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE), 0);
            break;
        }
        case host::ControlValue::Kind::Drop: break;  // DoModal hands drops to the window's drop target
    }
}

// Goes through the virtual OnCommand, so a derived dialog's own handling applies. A button nobody
// has set up is made enabled and visible by GetDlgItem, so its press goes through.
void CDialog::PressButton(int id) {
    const host::ControlState& button = GetDlgItem(id)->State();
    if (!button.enabled || !button.visible) {
        host::Journal::Record(host::JournalEntry{host::JournalKind::DialogLeftOpen,
                                                 "button " + std::to_string(id) + " of dialog " +
                                                     std::to_string(m_templateId) + " cannot be pressed now",
                                                 static_cast<long long>(m_templateId), id, "ignored input"});
        return;
    }
    OnCommand(MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

// Copies the members into the controls. An override that skips this call leaves the controls
// without those values.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    // If a check refuses a value, the dialog stays open and m_ended stays false.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Closes without UpdateData, so what was typed is not copied into the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only marks the end and stops the timers; the calling handler runs on to its own end before
// DoModal notices.
void CDialog::EndDialog(int result) {
    m_ended = true;
    m_result = result;
    DestroyWindow();
}

// A failed check leaves DoDataExchange by exception, so the exchanges after it do not run, while
// members saved before it keep their new values. Other exceptions pass through.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const host::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    // Edit and combo box notifications carry another code in the high word and are left to derived
    // classes.
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default: return FALSE;
    }
}

// ---- data exchange ----------------------------------------------------------

void CDataExchange::Fail() { throw host::DataExchangeFailure{}; }

namespace {

host::ControlState& ControlOf(CDataExchange* pDX, int id) { return pDX->m_pDlgWnd->GetDlgItem(id)->State(); }

// Shows the message before throwing, so the box is already journaled when UpdateData catches the
// failure.
[[noreturn]] void TellAndFail(CDataExchange* pDX, UINT messageId, const std::vector<std::string>& inserts) {
    ShowMessageBox(host::InsertArguments(host::MessageText(messageId), inserts), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, int id, T& value) {
    pDX->PrepareEditCtrl(id);
    host::ControlState& control = ControlOf(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        control.text = CString(std::to_string(value));
        return;
    }
    // On a refusal the member keeps its old value. A text such as "12.5" is refused, not cut to
    // 12.
    if (!ParseWhole(control.text.view(), value)) TellAndFail(pDX, host::kMsgEnterInteger, {});
}

// Both limits are allowed values: with 1 to 10, 10 passes and 11 is refused. It tests the member,
// not the control, so it must follow the DDX call that fills that member.
template <class T>
void CheckRange(CDataExchange* pDX, T value, T minValue, T maxValue, UINT messageId, std::string low, std::string high) {
    if (!pDX->m_bSaveAndValidate) return;
    if (value < minValue || value > maxValue) TellAndFail(pDX, messageId, {std::move(low), std::move(high)});
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // Runs on every exchange, in both directions; the test makes repeats do nothing. Anything set
    // on the member before its first exchange is lost when it joins the dialog's state.
    if (control.GetParent() != pDX->m_pDlgWnd || control.GetDlgCtrlID() != id) control.AttachTo(pDX->m_pDlgWnd, id);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    pDX->PrepareEditCtrl(id);
    host::ControlState& control = ControlOf(pDX, id);
    if (pDX->m_bSaveAndValidate)
        value = control.text;
    else
        control.text = value;
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { ExchangeInteger(pDX, id, value); }

void DDX_Text(CDataExchange* pDX, int id, double& value) {
    pDX->PrepareEditCtrl(id);
    host::ControlState& control = ControlOf(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        control.text = CString(FormatDouble(value));
        return;
    }
    double parsed = 0;
    // std::from_chars also reads "inf" and "nan", so those must be refused here. Parsing into a
    // local keeps the member unchanged on refusal.
    if (!ParseWhole(control.text.view(), parsed) || !std::isfinite(parsed)) TellAndFail(pDX, host::kMsgEnterNumber, {});
    value = parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    pDX->PrepareCtrl(id);
    host::ControlState& control = ControlOf(pDX, id);
    if (pDX->m_bSaveAndValidate)
        value = control.check;
    else
        control.check = value;
}

// The value is the checked button's offset in the group: for ids 1001 to 1003 with 1002 checked it
// is 1, and with none checked -1. Loading -1 clears them all. The group must have been declared by
// CheckRadioButton, or only firstId is covered.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value) {
    pDX->PrepareCtrl(firstId);
    int lastId = pDX->m_pDlgWnd->RadioGroupEnd(firstId);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (int id = firstId; id <= lastId; ++id)
            if (ControlOf(pDX, id).check == BST_CHECKED) {
                value = id - firstId;
                break;
            }
    } else {
        for (int id = firstId; id <= lastId; ++id) ControlOf(pDX, id).check = (id - firstId == value) ? BST_CHECKED : BST_UNCHECKED;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
    pDX->PrepareCtrl(id);
    host::ControlState& control = ControlOf(pDX, id);
    if (pDX->m_bSaveAndValidate) {
        index = control.selection;
    } else {
        // The list must be filled before loading, since an index outside it clears the selection.
        bool valid = index >= 0 && index < static_cast<int>(control.items.size());
        control.selection = valid ? index : -1;
        if (valid) control.text = control.items[static_cast<size_t>(index)].first;
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
    CheckRange(pDX, value, minValue, maxValue, host::kMsgIntegerRange, std::to_string(minValue), std::to_string(maxValue));
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue) {
    CheckRange(pDX, value, minValue, maxValue, host::kMsgIntegerRange, std::to_string(minValue), std::to_string(maxValue));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue) {
    CheckRange(pDX, value, minValue, maxValue, host::kMsgIntegerRange, std::to_string(minValue), std::to_string(maxValue));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue) {
    // Formats the limits as DDX_Text shows a double, so the message matches the field.
    CheckRange(pDX, value, minValue, maxValue, host::kMsgNumberRange, FormatDouble(minValue), FormatDouble(maxValue));
}

// Exactly maxChars is accepted: with 8, a text of 8 passes and 9 is refused. The length is counted
// in bytes.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars) {
    if (pDX->m_bSaveAndValidate && value.GetLength() > maxChars)
        TellAndFail(pDX, host::kMsgMaxChars, {std::to_string(maxChars)});
}

int AfxMessageBox(const char* text, UINT type, UINT) { return ShowMessageBox(text ? text : "", type); }

int AfxMessageBox(UINT messageId, UINT type, UINT) { return ShowMessageBox(host::MessageText(messageId), type); }
