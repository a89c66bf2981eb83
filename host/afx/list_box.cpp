/*
 * Keeps a list box's lines, item data, selected line and per-line marks in the control's shared
 * state. Methods that read or set marks first call Marks, which brings their number in step with
 * the lines. InsertString and DeleteString then move lines, marks and selected line together. The
 * selected line and the marks are separate: SetSel changes marks alone, and TakeUserSelection
 * carries the selected line over into them.
 */
#include "afx/list_box.h"

#include <algorithm>

namespace {

// The marks follow the lines: a line added or removed by other code (a
// combo box call on the same control) must not shift them out of range.
std::vector<bool>& Marks(host::ControlState& state) {
    // Only the length is matched: added entries start unmarked, and surplus ones are dropped from
    // the end.
    state.marks.resize(state.items.size(), false);
    return state.marks;
}

}  // namespace

int CListBox::AddString(const char* text) { return InsertString(-1, text); }

int CListBox::InsertString(int index, const char* text) {
    host::ControlState& state = State();
    // This has to come before the line is inserted; afterwards it would already add an entry for
    // the new line, and the insert below would add a second one.
    Marks(state);
    if (index < 0 || index > GetCount()) index = GetCount();
    state.items.insert(state.items.begin() + index, {CString(text), DWORD_PTR(0)});
    state.marks.insert(state.marks.begin() + index, false);
    if (state.selection >= index) ++state.selection;
    return index;
}

int CListBox::DeleteString(int index) {
    host::ControlState& state = State();
    if (index < 0 || index >= GetCount()) return LB_ERR;
    Marks(state);
    state.items.erase(state.items.begin() + index);
    state.marks.erase(state.marks.begin() + index);
    if (state.selection == index) state.selection = -1;
    else if (state.selection > index) --state.selection;
    return GetCount();
}

void CListBox::ResetContent() {
    State().items.clear();
    State().marks.clear();
    State().selection = -1;
}

int CListBox::GetText(int index, CString& text) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    text = State().items[static_cast<size_t>(index)].first;
    return text.GetLength();
}

int CListBox::SetItemDataPtr(int index, void* data) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    State().items[static_cast<size_t>(index)].second = reinterpret_cast<DWORD_PTR>(data);
    return 0;
}

void* CListBox::GetItemDataPtr(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return reinterpret_cast<void*>(State().items[static_cast<size_t>(index)].second);
}

int CListBox::SetSel(int index, BOOL select) {
    std::vector<bool>& marks = Marks(State());
    // Tested before the range check, which would refuse -1.
    if (index == -1) {
        std::fill(marks.begin(), marks.end(), select != FALSE);
        return 0;
    }
    if (index < 0 || index >= GetCount()) return LB_ERR;
    marks[static_cast<size_t>(index)] = select != FALSE;
    return 0;
}

int CListBox::GetSel(int index) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    return Marks(State())[static_cast<size_t>(index)] ? 1 : 0;
}

int CListBox::GetSelCount() const {
    const std::vector<bool>& marks = Marks(State());
    return static_cast<int>(std::count(marks.begin(), marks.end(), true));
}

int CListBox::GetSelItems(int maxItems, int* items) const {
    const std::vector<bool>& marks = Marks(State());
    int written = 0;
    for (int i = 0; i < GetCount() && written < maxItems; ++i)
        if (marks[static_cast<size_t>(i)]) items[written++] = i;
    return written;
}

BOOL CListBox::SetTabStops(int count, const int* tabStops) {
    // A negative count becomes an empty range, so tabStops is not read and the list ends up empty.
    m_TabStops.assign(tabStops, tabStops + std::max(count, 0));
    return TRUE;
}

void CListBox::TakeUserSelection() {
    std::vector<bool>& marks = Marks(State());
    // Cleared first, so that a selection of -1 or one out of range leaves no line marked.
    std::fill(marks.begin(), marks.end(), false);
    int clicked = State().selection;
    if (clicked >= 0 && clicked < GetCount()) marks[static_cast<size_t>(clicked)] = true;
}
