/*
 * Runs a modal dialog in a GTK window with its own main loop. DoModal builds the window, lets
 * OnInitDialog fill the client area, and then loops until EndDialog stores the result and quits
 * the loop. The size passes through the settings store on the way in and out, when a key is set.
 * Timers are GLib sources whose records the dialog owns, and they fire only while a main loop
 * runs.
 */
#include "framework/resize_dialog.h"

#include <gtk/gtk.h>

#include "utility/settings.h"

namespace {

constexpr const char* kWidth = "Width";
constexpr const char* kHeight = "Height";

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    // The window's close box is the dialog's Cancel; the dialog closes the window itself.
    static_cast<CResizeDialog*>(data)->OnCancel();
    // TRUE keeps GTK from destroying the window itself, which would leave m_window dangling.
    return TRUE;
}

}  // namespace

CResizeDialog::CResizeDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CResizeDialog::~CResizeDialog() {
    // The sources go before their records, since each callback is handed a pointer to its record.
    for (auto& [id, timer] : m_gtkTimers) {
        g_source_remove(timer.first);
        delete timer.second;
    }
    m_gtkTimers.clear();
    CloseWindow();
}

INT_PTR CResizeDialog::DoModal() {
    if (!AfxEnableControlContainer()) return -1;
    BeginModal();
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Takes a reference of the dialog's own, which CloseWindow gives back.
    g_object_ref_sink(m_window);
    gtk_window_set_resizable(GTK_WINDOW(m_window), TRUE);
    int width = 400;
    int height = 300;
    if (const framework::DialogTemplate* dialogTemplate = framework::FindDialogTemplate(GetTemplateId())) {
        width = framework::DluToPixelsX(dialogTemplate->widthDlu);
        height = framework::DluToPixelsY(dialogTemplate->heightDlu);
    }
    RestoreSize(width, height);
    gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
    m_client = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(m_window), m_client);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDeleteEvent), this);

    OnInitDialog();
    // OnInitDialog may already have ended the dialog. There was no loop to quit then, so starting
    // one now would leave it running with nothing to end it.
    if (!IsEnded()) {
        gtk_widget_show_all(m_window);
        m_loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(m_loop);
        g_main_loop_unref(m_loop);
        m_loop = nullptr;
    }
    CloseWindow();
    return GetResult();
}

BOOL CResizeDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

void CResizeDialog::EndDialog(int result) {
    // The size has to be read while the window still exists; DoModal destroys it after the loop
    // returns.
    KeepSize();
    CDialog::EndDialog(result);
    if (m_loop) g_main_loop_quit(m_loop);
}

BOOL CResizeDialog::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CResizeDialog::SetWindowTextA(const char* text) {
    CWnd::SetWindowTextA(text);
    if (m_window) gtk_window_set_title(GTK_WINDOW(m_window), text ? text : "");
}

int CResizeDialog::OnTimerSource(void* data) {
    auto* source = static_cast<TimerSource*>(data);
    CResizeDialog* dialog = source->dialog;
    // The id is copied first because the handler may kill the timer, which deletes the record
    // behind source.
    const UINT_PTR id = source->id;
    dialog->OnTimer(id);
    // The handler may have stopped the timer (KillTimer removed this source and its record).
    return dialog->m_gtkTimers.count(id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

UINT_PTR CResizeDialog::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (id == 0) return 0;
    // Setting an id that is already running replaces its timer, so the old source and record are
    // not left behind.
    KillTimer(id);
    auto* source = new TimerSource{this, id};
    const unsigned sourceId = g_timeout_add(elapseMs, reinterpret_cast<GSourceFunc>(&OnTimerSource), source);
    m_gtkTimers[id] = {sourceId, source};
    return id;
}

BOOL CResizeDialog::KillTimer(UINT_PTR id) {
    auto found = m_gtkTimers.find(id);
    if (found == m_gtkTimers.end()) return FALSE;
    g_source_remove(found->second.first);
    delete found->second.second;
    m_gtkTimers.erase(found);
    return TRUE;
}

void CResizeDialog::SetIcon(HICON icon, BOOL) {
    // GTK picks the size it needs from one image, for the title bar and the task bar alike.
    if (m_window && icon) gtk_window_set_icon(GTK_WINDOW(m_window), icon);
}

// Width and height are replaced together or not at all: a kept 500 by 0 leaves both at the
// caller's defaults.
void CResizeDialog::RestoreSize(int& width, int& height) const {
    if (m_sizeKey.empty()) return;
    CAppRegistry registry(m_sizeKey.c_str());
    int keptWidth = 0;
    int keptHeight = 0;
    // A size that no window could have (a damaged store) is not restored.
    if (registry.GetValue(kWidth, keptWidth) && registry.GetValue(kHeight, keptHeight) && keptWidth > 0 &&
        keptHeight > 0 && keptWidth <= 32767 && keptHeight <= 32767) {
        width = keptWidth;
        height = keptHeight;
    }
}

void CResizeDialog::KeepSize() const {
    if (m_sizeKey.empty() || !m_window) return;
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(m_window), &width, &height);
    if (width <= 0 || height <= 0) return;
    CAppRegistry registry(m_sizeKey.c_str());
    registry.SetValue(kWidth, width);
    registry.SetValue(kHeight, height);
}

// Destroying the window also takes down its children, so m_client is cleared with it. The null
// check lets both DoModal and the destructor call this.
void CResizeDialog::CloseWindow() {
    if (!m_window) return;
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    m_window = nullptr;
    m_client = nullptr;
}
