#pragma once
// Partkit's library folder set-up dialog, headless: a dialog of template
// kFolderSetupTemplate that the script answers; it changes nothing here.
#include "afx/window.h"

constexpr UINT kFolderSetupTemplate = 61810;

// IDOK or IDCANCEL, as the user closed the dialog.
int FolderSetupDialog(int page, CWnd* parent);
