/*
 * Shows the path of a stopped import in an OK box, using the message text as format.
 */
#include "abort_message.h"

#include "afx/window.h"
#include "linkroll_messages.h"
#include "utility/messages.h"

namespace linkroll {

void ShowImportAborted(const CString& path) {
    CString text;
    text.Format(host::MessageText(kMsgImportAborted).c_str(), path.GetString());
    AfxMessageBox(text, MB_OK);
}

}  // namespace linkroll
