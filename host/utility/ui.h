#pragma once
// Small user-interface services of the host: help contexts, combo box
// entries by message number and item data, hiding controls, and messages
// posted to the host application (recorded: JournalKind::PostedMessage).
#include <vector>

#include "afx/basics.h"
#include "afx/window.h"

class CHelpContext {
public:
    static void Push(UINT helpId);
    static void Pop();
    // The help id on top (0 when none).
    static UINT Current();
    static const std::vector<UINT>& Stack();
};

// Adds the text of a message number with its item data; returns the entry's index.
int AddComboEntry(CComboBox* combo, UINT messageId, DWORD_PTR itemData);
// Selects the first entry with this item data; false (and no selection) when there is none.
bool SelectComboEntry(CComboBox* combo, DWORD_PTR itemData);
// The item data of the selected entry; CB_ERR when nothing is selected.
DWORD_PTR GetSelectedItemData(CComboBox* combo);
void HideControl(CWnd* dialog, int controlId);

// Posts a message to the host application.
BOOL PostMessageA(UINT message, WPARAM wParam, LPARAM lParam);
