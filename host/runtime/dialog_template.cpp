/*
 * Holds dialog templates in a map by id, filled and emptied by the lifetimes of
 * DialogTemplateEntry objects, and copies a registered template's texts and states onto a dialog.
 */
#include "runtime/dialog_template.h"

#include <map>

#include "afx/window.h"

namespace host {

namespace {

std::map<UINT, DialogTemplate>& Templates() {
    // Built on first use, so an entry that is itself a static object in another file can register
    // whatever the order of static initialisation.
    static std::map<UINT, DialogTemplate> templates;
    return templates;
}

}  // namespace

DialogTemplateEntry::DialogTemplateEntry(const DialogTemplate& dialogTemplate) : m_id(dialogTemplate.id) {
    Templates().insert_or_assign(dialogTemplate.id, dialogTemplate);
}

DialogTemplateEntry::~DialogTemplateEntry() { Templates().erase(m_id); }

const DialogTemplate* FindDialogTemplate(UINT id) {
    auto found = Templates().find(id);
    return found == Templates().end() ? nullptr : &found->second;
}

void ApplyDialogTemplate(CDialog& dialog) {
    const DialogTemplate* found = FindDialogTemplate(dialog.GetTemplateId());
    if (!found) return;
    dialog.SetWindowTextA(found->caption);
    for (const DialogItem& item : found->items) {
        if (item.id == kNoControlId) continue;
        CWnd* control = dialog.GetDlgItem(item.id);
        // A null caption leaves the control's own text in place.
        if (item.caption) control->SetWindowTextA(item.caption);
        control->ShowWindow(item.hidden ? SW_HIDE : SW_SHOW);
        control->EnableWindow(item.disabled ? FALSE : TRUE);
    }
}

}  // namespace host
