#pragma once
// A dialog template: the caption, size and controls a dialog is made from.
// A plug-in defines its own templates beside its messages and registers
// each for as long as it is loaded; the dialog takes the template's caption
// and its controls their captions and first states before OnInitDialog, as
// the system does when it creates a dialog from a template.
//
//   static const host::DialogItem kItems[] = {{-1, host::DialogItemKind::GroupBox, "Settings"}, ...};
//   static const host::DialogTemplateEntry gTemplate({12700, "GenCAD Output", 344, 185, kItems});
#include <span>

#include "afx/basics.h"

class CDialog;

namespace host {

// A control that no code addresses (a group box, a fixed label).
constexpr int kNoControlId = -1;

enum class DialogItemKind {
    GroupBox,
    Edit,
    NumberEdit,
    PushButton,
    CheckBox,
    RadioButton,
    DropDownList,
    Label,
    Text,
    UpDown,
};

struct DialogItem {
    int id;
    DialogItemKind kind;
    const char* caption;
    bool hidden = false;
    bool disabled = false;
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    int widthDlu;
    int heightDlu;
    std::span<const DialogItem> items;
};

// Registers the template while the object lives.
class DialogTemplateEntry {
public:
    explicit DialogTemplateEntry(const DialogTemplate& dialogTemplate);
    ~DialogTemplateEntry();
    DialogTemplateEntry(const DialogTemplateEntry&) = delete;
    DialogTemplateEntry& operator=(const DialogTemplateEntry&) = delete;

private:
    UINT m_id;
};

// The registered template of that id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);

// Gives the dialog its template's caption and its addressed controls their
// captions and first states; a dialog without a registered template is left as it is.
void ApplyDialogTemplate(CDialog& dialog);

}  // namespace host
