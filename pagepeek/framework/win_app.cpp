/*
 * Holds the process-wide state behind the application object: a pointer to the current CWinApp and
 * two tables, dialog templates and icons, keyed by id. Registration has to come before lookup,
 * because LoadIcon and FindDialogTemplate give null for an id that has not been entered yet.
 * Registering an id again replaces its earlier entry.
 */
#include "framework/win_app.h"

#include <gtk/gtk.h>

#include <map>

namespace {

CWinApp* gApp = nullptr;

// A function-local static is built on first use, so registering also works from another file's
// static initializers.
std::map<UINT, framework::DialogTemplate>& Templates() {
    static std::map<UINT, framework::DialogTemplate> templates;
    return templates;
}

std::map<UINT, const char* const*>& Icons() {
    static std::map<UINT, const char* const*> icons;
    return icons;
}

}  // namespace

CWinApp::CWinApp() { gApp = this; }

CWinApp::~CWinApp() {
    // An application object constructed later has taken over gApp, and destroying the earlier one
    // must not clear it.
    if (gApp == this) gApp = nullptr;
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    m_arguments.clear();
    for (int i = 0; i < argc; ++i) m_arguments.emplace_back(argv[i]);
}

HICON CWinApp::LoadIcon(UINT id) const {
    auto found = Icons().find(id);
    if (found == Icons().end()) return nullptr;
    // Each call builds a new pixbuf, and the caller owns the reference and has to release it.
    return gdk_pixbuf_new_from_xpm_data(const_cast<const char**>(found->second));
}

CWinApp* AfxGetApp() { return gApp; }

bool AfxEnableControlContainer() {
    // GTK is initialised on the first call only; later calls repeat that first result, even if a
    // display has appeared since.
    static const bool opened = gtk_init_check(nullptr, nullptr);
    return opened;
}

void framework::RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    Templates()[dialogTemplate.id] = dialogTemplate;
}

const framework::DialogTemplate* framework::FindDialogTemplate(UINT id) {
    auto found = Templates().find(id);
    // The pointer goes into the map, whose nodes do not move when other ids are added.
    return found == Templates().end() ? nullptr : &found->second;
}

void framework::RegisterIcon(UINT id, const char* const* xpm) { Icons()[id] = xpm; }
