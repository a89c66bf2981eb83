/*
 * Wraps a WebKit view for a dialog and turns its signals into calls on the browser object. Create
 * makes the view and connects the handlers; Write and Navigate do nothing before that. Each
 * navigation or new-window request goes through NotifyNavigation to the dialog's OnNotify, whose
 * answer decides whether it is dropped. In silent mode script dialogs, permission requests and
 * file choosers are answered here without showing anything.
 */
#include "framework/simple_browser.h"

#include <webkit2/webkit2.h>

namespace {

// A link followed or a form sent; a redirect on the way, a frame's own load
// or a script's is the page's doing, whatever started the page.
bool IsUserNavigation(WebKitNavigationAction* action) {
    if (webkit_navigation_action_is_redirect(action)) return false;
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return true;
        default: return webkit_navigation_action_is_user_gesture(action);
    }
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<CSimpleBrowser*>(data)->LoadEnded();
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    auto* browser = static_cast<CSimpleBrowser*>(data);
    // Other decisions, such as those about a response, are left to WebKit's default by returning
    // FALSE.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    // The dialog is asked before the new-window case is handled, so a link it refuses is not
    // loaded into the present view either.
    if (browser->NotifyNavigation(uri ? uri : "", IsUserNavigation(action))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // The dialog has one view: a link meant for a new window that may stay opens in it.
        webkit_policy_decision_ignore(decision);
        webkit_web_view_load_request(view, request);
        return TRUE;
    }
    return FALSE;
}

gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    // Returning TRUE tells WebKit the dialog has been dealt with, so none appears; FALSE leaves it
    // to the default one.
    if (!static_cast<CSimpleBrowser*>(data)->IsSilent()) return FALSE;
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_ALERT)
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    return TRUE;
}

gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
    if (!static_cast<CSimpleBrowser*>(data)->IsSilent()) return FALSE;
    // The request is answered explicitly, so the page gets a refusal and is not left waiting.
    webkit_permission_request_deny(request);
    return TRUE;
}

gboolean OnFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
    if (!static_cast<CSimpleBrowser*>(data)->IsSilent()) return FALSE;
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}

}  // namespace

CSimpleBrowser::~CSimpleBrowser() {
    if (m_view) {
        // The container may hold its own reference, so the view can outlive this object; its
        // handlers must not be called with a dangling pointer.
        g_signal_handlers_disconnect_by_data(m_view, this);
        g_object_unref(m_view);
    }
}

void CSimpleBrowser::Create(CResizeDialog* dialog, UINT controlId, GtkWidget* container) {
    // Dialog and id are stored even when no view is made below. A second call therefore redirects
    // the notifications but keeps the existing view and its place.
    m_dialog = dialog;
    m_controlId = controlId;
    if (m_view || !container) return;
    m_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    // With a reference of its own, the view stays valid here after the dialog's window is
    // destroyed, until the destructor releases it.
    g_object_ref_sink(m_view);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
    g_signal_connect(m_view, "permission-request", G_CALLBACK(OnPermissionRequest), this);
    g_signal_connect(m_view, "run-file-chooser", G_CALLBACK(OnFileChooser), this);
    // A failed load also ends with LOAD_FINISHED.
    g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    gtk_box_pack_start(GTK_BOX(container), GTK_WIDGET(m_view), TRUE, TRUE, 0);
}

void CSimpleBrowser::Write(const char* html) {
    if (!m_view) return;
    // Set before the load is handed to WebKit, so the flag is already up when load events arrive.
    m_loading = true;
    webkit_web_view_load_html(m_view, html ? html : "", nullptr);
}

void CSimpleBrowser::Navigate(const char* address) {
    if (!m_view) return;
    m_loading = true;
    webkit_web_view_load_uri(m_view, address ? address : "");
}

// Returns true when the navigation is to be dropped. Only an answer of exactly 1 in the result
// does that; the return value of OnNotify is ignored. A dialog that leaves the result alone lets
// the navigation go on, as does having no dialog.
bool CSimpleBrowser::NotifyNavigation(const char* address, bool byUser) {
    if (!m_dialog) return false;
    Notification notification;
    notification.hdr.hwndFrom = m_view;
    notification.hdr.idFrom = m_controlId;
    notification.hdr.code = kNavigateNotification;
    notification.url = address;
    notification.byUser = byUser;
    LRESULT result = 0;
    // The notification lives on the stack and its url is the caller's pointer, so a handler that
    // needs either later must copy it.
    m_dialog->OnNotify(m_controlId, reinterpret_cast<LPARAM>(&notification), &result);
    return result == 1;
}
