/*
 * Turns the GLib main loop by hand so that a test can wait for a dialog and its web view without
 * blocking them. Scripts and snapshots are asynchronous: each starts a request with a heap record,
 * then pumps the loop until the callback marks the record done or the wait ends. RunDialogWith
 * queues the scenario before the modal loop starts, so the scenario and its nested waits all run
 * on the dialog's thread.
 */
#include "window_support.h"

#include <webkit2/webkit2.h>

#include <thread>

namespace pagepeek::testing {

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!condition()) {
        // Asks once more at the deadline, since the condition may have come true after the loop's
        // test.
        if (std::chrono::steady_clock::now() >= end) return condition();
        // Does not block for events, so the deadline is still checked when nothing happens; it
        // sleeps only when nothing was dispatched.
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void PumpFor(std::chrono::milliseconds wait) {
    PumpUntil([] { return false; }, wait);
}

namespace {

struct ScriptResult {
    bool done = false;
    std::string text;
};

void OnScriptDone(GObject* view, GAsyncResult* result, gpointer data) {
    auto* out = static_cast<ScriptResult*>(data);
    GError* error = nullptr;
    // On failure the value is null and the text stays empty, but the record is still marked done,
    // so the waiter does not sit out its whole time.
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value) {
        char* text = jsc_value_to_string(value);
        out->text = text ? text : "";
        g_free(text);
        g_object_unref(value);
    }
    if (error) g_error_free(error);
    out->done = true;
}

struct SnapshotResult {
    bool done = false;
    cairo_surface_t* surface = nullptr;
};

void OnSnapshotDone(GObject* view, GAsyncResult* result, gpointer data) {
    auto* out = static_cast<SnapshotResult*>(data);
    out->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    out->done = true;
}

}  // namespace

std::string EvaluateScript(WebKitWebView* view, const char* script, std::chrono::milliseconds wait) {
    // Shared with the callback, which may come after a timed-out wait.
    auto* result = new ScriptResult;
    webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, OnScriptDone, result);
    if (!PumpUntil([result] { return result->done; }, wait)) return {};  // the late callback's record is left behind
    std::string text = result->text;
    delete result;
    return text;
}

bool SnapshotHasColour(WebKitWebView* view, int red, int green, int blue, std::chrono::milliseconds wait) {
    auto* result = new SnapshotResult;
    webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 OnSnapshotDone, result);
    // After a timeout the record is not deleted, because the callback may still write to it.
    if (!PumpUntil([result] { return result->done; }, wait)) return false;
    cairo_surface_t* surface = result->surface;
    delete result;
    if (!surface) return false;
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    bool found = false;
    // Both formats use four bytes a pixel, which the offsets below assume; for another format the
    // answer is false.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height && !found; ++y) {
            for (int x = 0; x < width && !found; ++x) {
                // Rows are stride bytes apart, which may exceed width * 4. With a stride of 2560,
                // pixel (3, 2) starts at 5120 + 12 = 5132.
                const unsigned char* pixel = data + y * stride + x * 4;  // B, G, R, A in memory
                found = std::abs(pixel[2] - red) < 24 && std::abs(pixel[1] - green) < 24 && std::abs(pixel[0] - blue) < 24;
            }
        }
    }
    cairo_surface_destroy(surface);
    return found;
}

INT_PTR RunDialogWith(CPagepeekDlg& dialog, const std::function<void()>& scenario) {
    struct Start {
        CPagepeekDlg* dialog;
        const std::function<void()>* scenario;
        bool ran;
    } start{&dialog, &scenario, false};
    const guint source = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* s = static_cast<Start*>(data);
            s->ran = true;
            (*s->scenario)();
            if (!s->dialog->IsEnded()) s->dialog->EndDialog(IDOK);
            return G_SOURCE_REMOVE;
        },
        &start, nullptr);
    const INT_PTR result = dialog.DoModal();
    // If the modal loop ended before the scenario began, the queued source would still point at
    // the local start record, so it is removed.
    if (!start.ran) g_source_remove(source);
    return result;
}

}  // namespace pagepeek::testing
