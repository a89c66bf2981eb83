/*
 * Runs the folder set-up dialog modally and returns its result, whatever page is asked for.
 */
#include "minor/folder_setup.h"

int FolderSetupDialog(int, CWnd* parent) {
    CDialog dialog(kFolderSetupTemplate, parent);
    return static_cast<int>(dialog.DoModal());
}
