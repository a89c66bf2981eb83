// The plug-in's entry point, called by the host by its bare name.
#include "monitor_dialog.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"
#include "utility/ui.h"

namespace {

host::PluginModule gModule("morvale");

constexpr UINT kResultsCommand = 20199;

}  // namespace

HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString& args, bool* done) {
    return host::PluginEntry("morvale's Process", false, [&]() -> bool {
        morvale::CMorvaleMainDlg dialog(document, args);
        if (done) *done = false;
        const INT_PTR result = dialog.DoModal();
        switch (result) {
            case 1101: PostMessageA(WM_COMMAND, kResultsCommand, 0); break;
            case 1102: dialog.StartAnalyser(); break;
            case 3:
            case -1: dialog.Abort(); break;
            default:
                if (done) *done = true;
                break;
        }
        // The tool never outlives its monitor, however the dialog ended.
        if (dialog.IsToolRunning()) dialog.Abort();
        return true;
    });
}
