#pragma once
// Dialog templates as resources, found by number like message texts: the
// tables that plug-ins register while they are loaded (with their module,
// runtime/module.h), the most recently loaded first. A dialog shown with a
// registered template takes its caption and its controls' texts from it.
#include <cstddef>

#include "afx/basics.h"

namespace host {

enum class DialogControlKind { GroupBox, Static, ComboBox, RadioButton, DefPushButton, PushButton };

// Positions and sizes in dialog units; id -1 for texts no code reaches.
struct DialogControl {
    DialogControlKind kind;
    int id;
    const char* text;
    int x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    int cx, cy;
    const char* font;
    int pointSize;
    const DialogControl* controls;
    std::size_t count;
};

void RegisterDialogTemplates(const void* owner, const DialogTemplate* templates, std::size_t count);
void UnregisterDialogTemplates(const void* owner);
const DialogTemplate* FindDialogTemplate(UINT id);

}  // namespace host
