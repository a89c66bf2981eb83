#pragma once
// CListBox: the class library's list box, headless, with several lines
// selectable at once (extended selection). Its lines and item data share the
// control's state with GetDlgItem; the selection marks live there too. A
// scripted "select ID N" is a plain click: line N alone becomes selected,
// and the dialog hears LBN_SELCHANGE, which calls TakeUserSelection.
#include "afx/window.h"

constexpr int LB_ERR = -1;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;

class CListBox : public CWnd {
public:
    int GetCount() const { return static_cast<int>(State().items.size()); }
    int AddString(const char* text);
    // index -1 (or past the end) appends.
    int InsertString(int index, const char* text);
    // The number of lines left, or LB_ERR for a line that does not exist.
    int DeleteString(int index);
    void ResetContent();
    int GetText(int index, CString& text) const;
    int SetItemDataPtr(int index, void* data);
    void* GetItemDataPtr(int index) const;  // null for a line that does not exist

    // Selection of several lines: SetSel (-1, ...) applies to every line.
    int SetSel(int index, BOOL select = TRUE);
    int GetSel(int index) const;
    int GetSelCount() const;
    // Up to maxItems selected line numbers, in order; gives how many were written.
    int GetSelItems(int maxItems, int* items) const;

    // Tab stops in dialog units; kept so that tests can read them.
    BOOL SetTabStops(int count, const int* tabStops);
    const std::vector<int>& GetTabStops() const { return m_TabStops; }

    // After a scripted click (LBN_SELCHANGE): the clicked line alone is selected.
    void TakeUserSelection();

private:
    std::vector<int> m_TabStops;
};
