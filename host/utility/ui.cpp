/*
 * Keeps a process-wide stack of help ids, fills and searches combo boxes by item data, and records
 * posted messages in the journal instead of delivering them.
 */
#include "utility/ui.h"

#include <string>

#include "runtime/journal.h"
#include "utility/messages.h"

namespace {

std::vector<UINT>& HelpStack() {
    static std::vector<UINT> stack;
    return stack;
}

}  // namespace

void CHelpContext::Push(UINT helpId) { HelpStack().push_back(helpId); }

void CHelpContext::Pop() {
    // A Pop without a matching Push is ignored, since pop_back on an empty vector is undefined.
    if (!HelpStack().empty()) HelpStack().pop_back();
}

UINT CHelpContext::Current() { return HelpStack().empty() ? 0 : HelpStack().back(); }

const std::vector<UINT>& CHelpContext::Stack() { return HelpStack(); }

int AddComboEntry(CComboBox* combo, UINT messageId, DWORD_PTR itemData) {
    if (!combo) return CB_ERR;
    int index = combo->AddString(host::MessageText(messageId).c_str());
    combo->SetItemData(index, itemData);
    return index;
}

bool SelectComboEntry(CComboBox* combo, DWORD_PTR itemData) {
    if (!combo) return false;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == itemData) return combo->SetCurSel(i) == i;
    // Without this an earlier selection would stay and look like the match.
    combo->SetCurSel(-1);
    return false;
}

DWORD_PTR GetSelectedItemData(CComboBox* combo) {
    // The error code is cast to the unsigned item type, so a caller must compare with the same
    // cast.
    if (!combo || combo->GetCurSel() < 0) return static_cast<DWORD_PTR>(CB_ERR);
    return combo->GetItemData(combo->GetCurSel());
}

void HideControl(CWnd* dialog, int controlId) {
    if (!dialog) return;
    dialog->GetDlgItem(controlId)->ShowWindow(SW_HIDE);
}

BOOL PostMessageA(UINT message, WPARAM wParam, LPARAM lParam) {
    host::Journal::Record(host::JournalEntry{host::JournalKind::PostedMessage, "posted message " + std::to_string(message),
                                             static_cast<long long>(message), static_cast<long long>(wParam),
                                             std::to_string(lParam)});
    // Reports success whatever was posted; the journal entry is the whole effect.
    return TRUE;
}
