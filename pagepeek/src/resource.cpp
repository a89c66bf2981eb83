#include "src/resource.h"

#include "framework/win_app.h"
#include "runtime/module.h"

namespace pagepeek {
namespace {

const host::MessageEntry kMessages[] = {{IDS_TITLE, "%1 Start Page"}};

// A page with a folded corner, 16 x 16.
const char* const kIcon[] = {
    "16 16 3 1",
    "  c None",
    ". c #1f4e79",
    "x c #ffffff",
    "  ..........    ",
    "  .xxxxxxxx..   ",
    "  .xxxxxxxx.x.  ",
    "  .xxxxxxxx.xx. ",
    "  .xxxxxxxx.... ",
    "  .xx......xxx. ",
    "  .xxxxxxxxxxx. ",
    "  .xx......xxx. ",
    "  .xxxxxxxxxxx. ",
    "  .xx......xxx. ",
    "  .xxxxxxxxxxx. ",
    "  .xx.....xxxx. ",
    "  .xxxxxxxxxxx. ",
    "  .xxxxxxxxxxx. ",
    "  ............. ",
    "                ",
};

}  // namespace

void RegisterResources() {
    static host::PluginModule module("pagepeek", kMessages);
    // Popup with caption, system menu, sizing border and both boxes: every
    // window here is resizable; the hidden frame of the template is never shown.
    framework::RegisterDialogTemplate({IDD_PAGEPEEK_DIALOG, 559, 347});
    framework::RegisterIcon(IDR_MAINFRAME, kIcon);
}

}  // namespace pagepeek
