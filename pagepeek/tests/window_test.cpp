// The start page's dialog in a real window with the real embedded browser,
// against a page served on the loopback address by the test.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>

#include "fake_browser.h"
#include "loopback_server.h"
#include "src/pagepeek_app.h"
#include "src/resource.h"
#include "testing/temp_dir.h"
#include "utility/application.h"
#include "utility/settings.h"
#include "window_support.h"

namespace pagepeek {
namespace {

using namespace std::chrono_literals;
using testing::EvaluateScript;
using testing::FakeBrowser;
using testing::LoopbackServer;
using testing::PumpFor;
using testing::PumpUntil;
using testing::Reply;
using testing::RunDialogWith;

// The page's heading colour; the placeholder page has none of it.
constexpr int kRed = 200, kGreen = 16, kBlue = 128;

// Served for every path that has no route of its own. The "self" link differs from "/start" in
// case and by a trailing "/", and "away" carries a query, so the tests can see that it is passed
// on whole.
const char* const kPage =
    "<html><head><title>start</title></head><body style=\"background:#ffffff\">"
    "<h1 style=\"color:rgb(200,16,128);font-size:72px\">Peek start text</h1>"
    "<p><a id=\"away\" href=\"/elsewhere?q=1\">away</a> <a id=\"self\" href=\"/START/\">self</a></p>"
    "</body></html>";

// The dialog as the program builds it, recording what the view reports.
class ObservedDialog : public CPagepeekDlg {
public:
    // The resources are registered in the constructor's body, so they are there before a test runs
    // the dialog.
    ObservedDialog() : CPagepeekDlg(IDC_BROWSER_PLACEHOLDER, IDD_PAGEPEEK_DIALOG) { RegisterResources(); }

    BOOL OnInitDialog() override {
        const BOOL result = CPagepeekDlg::OnInitDialog();
        // Connected after the base class has set the dialog up, when there is a view to connect
        // to. The dialog itself is the callback's data.
        g_signal_connect(GetView(), "load-changed", G_CALLBACK(&ObservedDialog::OnLoadChanged), this);
        return result;
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        // Recorded before the base class decides what to do with the address, so addresses that
        // are then refused or sent away are listed too.
        notified.emplace_back(reinterpret_cast<const CSimpleBrowser::Notification*>(lParam)->url.GetString());
        return CPagepeekDlg::OnNotify(wParam, lParam, pResult);
    }

    // Holds the start page back until the placeholder page's text has been
    // read, so that what shows first is seen however slowly the view starts.
    void OnTimer(UINT_PTR id) override {
        if (holdBack && placeholderText.empty()) {
            // Returning without the base call means the start page is not requested on this tick.
            // Until a first load has finished there is no placeholder text to read.
            if (loaded.empty()) return;
            placeholderText = EvaluateScript(GetView(), "document.body.innerText", 5s);
            // An empty answer means the script failed or timed out, so the start page is held back
            // still longer. Once text is kept, the outer condition is false and later ticks go
            // straight to the base class.
            if (placeholderText.empty()) return;
        }
        CPagepeekDlg::OnTimer(id);
    }

    WebKitWebView* GetView() { return m_Browser.GetView(); }
    std::string ViewAddress() {
        // WebKit gives null while the view has no address, and a std::string must not be built
        // from null.
        const char* uri = webkit_web_view_get_uri(GetView());
        return uri ? uri : "";
    }
    // Compares exactly, with case and trailing "/", so tests can tell "/start" from "/START/".
    bool HasLoaded(const std::string& address) const {
        return std::find(loaded.begin(), loaded.end(), address) != loaded.end();
    }

    // Addresses in the order the dialog was notified of them; the first test relies on the
    // placeholder being at index 0 and the start page at 1.
    std::vector<std::string> notified;
    // The view's address at the end of each load. After a redirect this is the target, not the
    // address first asked for.
    std::vector<std::string> loaded;
    std::string placeholderText;
    // False: the timer runs as the program's does, for what a user sees.
    bool holdBack = true;

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        // The signal also comes when a load starts, is redirected and is committed; counting those
        // would report a page before it is complete.
        if (event != WEBKIT_LOAD_FINISHED) return;
        const char* uri = webkit_web_view_get_uri(view);
        static_cast<ObservedDialog*>(data)->loaded.emplace_back(uri ? uri : "");
    }
};

// A click on the page's link, as the page's own script would make it.
void Click(ObservedDialog& dialog, const std::string& linkId) {
    // Ending the script with a string gives it a plain text result. The wait covers the script
    // only; the navigation it sets off goes on afterwards, so callers must pump the loop for its
    // effects.
    EvaluateScript(dialog.GetView(), ("document.getElementById('" + linkId + "').click(); 'clicked'").c_str(), 5s);
}

std::optional<std::vector<std::string>> WaitForBrowserStart(const FakeBrowser& browser) {
    std::optional<std::vector<std::string>> args;
    // Asks with a zero wait and lets PumpUntil do the waiting, because blocking here would stop
    // the loop that has to carry out the click. On a timeout the result stays empty.
    PumpUntil([&] { return (args = browser.WaitForStart(0ms)).has_value(); }, 10s);
    return args;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The dialog on a page served for the test, with the system's browser faked.
struct ServedPage {
    ServedPage(const std::string& page, const std::string& startPath) : server(page) {
        // The address depends on the port of the running server, so it can be set only after the
        // server member is built.
        dialog.m_URL = server.Address(startPath).c_str();
    }
    // Members are built in this order and destroyed in reverse, so the dialog goes first, while
    // the server and the fake browser still exist.
    LoopbackServer server;
    FakeBrowser browser;
    ObservedDialog dialog;
};

class PagepeekWindow : public ::testing::Test {
protected:
    PagepeekWindow() {
        // Each test gets a settings file in its own temporary folder, so a window size kept by one
        // test cannot change another's. Dialogs within one test share the file.
        host::SettingsStore::Instance().UseFile((settings.Path() / "settings.ini").string());
        // Becomes the first word of the window title that the first test checks.
        CApplication::SetProductName("Testprod");
    }
    host::testing::TempDir settings;
};

TEST_F(PagepeekWindow, ShowsThePlaceholderThenTheStartPageAndSendsOtherLinksAway) {
    ServedPage run(kPage, "/start/");
    // The dialog is given "/start/", but this is the address it is expected to load.
    const std::string start = run.server.Address("/start");

    RunDialogWith(run.dialog, [&] {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(run.dialog.GetWindow())), "Testprod Start Page");

        ASSERT_TRUE(PumpUntil([&] { return run.dialog.HasLoaded(start); }, 20s)) << "the start page did not load";
        EXPECT_EQ(run.dialog.placeholderText, "Live update in progress...");
        // The placeholder went first; the start page was asked for once, without its trailing "/".
        ASSERT_GE(run.dialog.notified.size(), 2u);
        EXPECT_EQ(run.dialog.notified[0], "about:blank");
        EXPECT_EQ(run.dialog.notified[1], start);
        const std::vector<std::string> paths = run.server.RequestedPaths();
        // Counted at the server, so a second request would show even if the view ended on the
        // right page.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/start"), 1);
        EXPECT_FALSE(Contains(paths, "/start/"));
        // The start timer must be gone once it has done its work; a further tick could ask for the
        // page again.
        EXPECT_FALSE(run.dialog.HasTimer(kStartTimerId));

        EXPECT_NE(EvaluateScript(run.dialog.GetView(), "document.body.innerText", 5s).find("Peek start text"),
                  std::string::npos);
        // Painting can lag behind the end of loading, so snapshots are repeated until the
        // heading's colour appears. Each attempt has its own 3 s limit.
        EXPECT_TRUE(PumpUntil([&] { return testing::SnapshotHasColour(run.dialog.GetView(), kRed, kGreen, kBlue, 3s); },
                              10s))
            << "the page's text does not show";

        // A link to another address opens in the system's browser; the view stays.
        Click(run.dialog, "away");
        auto args = WaitForBrowserStart(run.browser);
        ASSERT_TRUE(args) << "the system's browser was not started";
        EXPECT_EQ(*args, std::vector<std::string>{run.server.Address("/elsewhere?q=1")});
        // A wrong navigation would come a little later, so the loop runs on before the checks that
        // nothing else happened. Without this pause they could pass too early.
        PumpFor(300ms);
        EXPECT_EQ(run.dialog.ViewAddress(), start);
        EXPECT_FALSE(Contains(run.server.RequestedPaths(), "/elsewhere?q=1"));

        // The start address with a trailing "/" and in other case stays in the dialog.
        run.browser.Reset();
        const std::string self = run.server.Address("/START/");
        Click(run.dialog, "self");
        EXPECT_TRUE(PumpUntil([&] { return run.dialog.HasLoaded(self); }, 10s));
        // The link's address reaches the server unchanged: dropping the "/" and ignoring case
        // serve the comparison only, not the request.
        EXPECT_TRUE(Contains(run.server.RequestedPaths(), "/START/"));
        EXPECT_EQ(run.dialog.ViewAddress(), self);
        EXPECT_FALSE(run.browser.WasStarted());
    });
}

TEST_F(PagepeekWindow, AStartAddressThatRedirectsShowsWhereItLeadsAndClicksStillLeave) {
    ServedPage run(kPage, "/start");
    // The reply has no body and points to "/home". That path has no route, so it is answered with
    // the default page and its links.
    run.server.Route("/start", Reply{"", "/home", 0ms});
    const std::string home = run.server.Address("/home");

    RunDialogWith(run.dialog, [&] {
        ASSERT_TRUE(PumpUntil([&] { return run.dialog.HasLoaded(home); }, 20s)) << "the redirect's target did not load";
        EXPECT_NE(EvaluateScript(run.dialog.GetView(), "document.body.innerText", 5s).find("Peek start text"),
                  std::string::npos);
        PumpFor(300ms);
        // "/home" is not the start address, yet reaching it by redirect must not start the
        // system's browser. The click below shows that this allowance does not extend to links.
        EXPECT_FALSE(run.browser.WasStarted());

        Click(run.dialog, "away");
        auto args = WaitForBrowserStart(run.browser);
        ASSERT_TRUE(args) << "a click on a link no longer leaves";
        EXPECT_EQ(*args, std::vector<std::string>{run.server.Address("/elsewhere?q=1")});
    });
}

TEST_F(PagepeekWindow, AFrameOfTheStartPageLoadsInTheView) {
    // The frame's address differs from the start address, so a rule that looked at addresses alone
    // would send it to the system's browser.
    const std::string page = "<html><body><p>outer</p><iframe id=\"inner\" src=\"/frame\"></iframe></body></html>";
    ServedPage run(page, "/start");
    run.server.Route("/frame", Reply{"<html><body>frame text</body></html>", "", 0ms});
    const std::string start = run.server.Address("/start");

    RunDialogWith(run.dialog, [&] {
        ASSERT_TRUE(PumpUntil([&] { return run.dialog.HasLoaded(start); }, 20s));
        EXPECT_TRUE(PumpUntil(
            [&] {
                // The frame comes from the same server, so the outer page's script may read its
                // document. The frame can fill later than its page, hence the repeated evaluation.
                return EvaluateScript(run.dialog.GetView(),
                                      "document.getElementById('inner').contentDocument.body.innerText", 2s) ==
                       "frame text";
            },
            10s))
            << "the frame stays empty";
        EXPECT_TRUE(Contains(run.server.RequestedPaths(), "/frame"));
        PumpFor(300ms);
        EXPECT_FALSE(run.browser.WasStarted());
    });
}

TEST_F(PagepeekWindow, ThePlaceholderShowsWhileASlowStartPageIsOnItsWay) {
    ServedPage run(kPage, "/start");
    // The 5 s delay keeps the page on its way long enough to look at the view in between.
    run.server.Route("/start", Reply{kPage, "", 5000ms});
    // With the hold on, the timer would wait for the placeholder's text and the test could not
    // show what happens at the program's own pace.
    run.dialog.holdBack = false;
    const std::string start = run.server.Address("/start");

    RunDialogWith(run.dialog, [&] {
        // The start page has been asked for and has not come: what the view shows now is what the user sees.
        ASSERT_TRUE(PumpUntil([&] { return Contains(run.server.RequestedPaths(), "/start"); }, 10s));
        // Half a second is well inside the 5 s delay, so the start page cannot have arrived, while
        // a view that blanks on a new request has had time to do so.
        PumpFor(500ms);
        EXPECT_FALSE(run.dialog.HasLoaded(start));
        EXPECT_EQ(EvaluateScript(run.dialog.GetView(), "document.body.innerText", 2s), "Live update in progress...");
        // Its black text is on the screen, not a blank view.
        EXPECT_TRUE(testing::SnapshotHasColour(run.dialog.GetView(), 0, 0, 0, 3s)) << "the view is blank while it waits";

        ASSERT_TRUE(PumpUntil([&] { return run.dialog.HasLoaded(start); }, 20s));
        // Once the real page is loaded, its heading colour must replace the placeholder, which has
        // no such pixel.
        EXPECT_TRUE(PumpUntil([&] { return testing::SnapshotHasColour(run.dialog.GetView(), kRed, kGreen, kBlue, 3s); },
                              10s));
    });
}

TEST_F(PagepeekWindow, APageCannotLeaveThroughAnAddressThatMentionsTheBlankPage) {
    // "sly" has the blank page's name only in its query, so it must count as an outside address.
    // "custom" has a scheme that is not a web one.
    const std::string page =
        "<html><body><a id=\"sly\" href=\"http://elsewhere.test/?about:blank\">sly</a>"
        "<a id=\"custom\" href=\"x-helper-open:run?thing\">custom</a></body></html>";
    ServedPage run(page, "/start");
    const std::string start = run.server.Address("/start");

    RunDialogWith(run.dialog, [&] {
        ASSERT_TRUE(PumpUntil([&] { return run.dialog.HasLoaded(start); }, 20s));
        Click(run.dialog, "sly");
        auto args = WaitForBrowserStart(run.browser);
        ASSERT_TRUE(args);
        // The address is handed over whole, with its query, and the view keeps the start page.
        EXPECT_EQ(*args, std::vector<std::string>{"http://elsewhere.test/?about:blank"});
        PumpFor(300ms);
        EXPECT_EQ(run.dialog.ViewAddress(), start);

        // An address of a scheme of its own is neither opened by the view nor handed to the system.
        run.browser.Reset();
        Click(run.dialog, "custom");
        // The notification proves that the click reached the dialog; without it, the checks below
        // would also pass if nothing had been clicked.
        EXPECT_TRUE(PumpUntil([&] { return Contains(run.dialog.notified, "x-helper-open:run?thing"); }, 5s));
        PumpFor(300ms);
        EXPECT_FALSE(run.browser.WasStarted());
        EXPECT_EQ(run.dialog.ViewAddress(), start);
    });
}

TEST_F(PagepeekWindow, TheWindowOpensAtTheSizeItHadWhenLastClosed) {
    // Declared outside the block because they are filled inside the first dialog's scenario and
    // compared after that dialog is gone.
    int templateWidth = 0;
    int templateHeight = 0;
    {
        ObservedDialog first;
        // The blank page needs no server; this test is about the window alone.
        first.m_URL = "about:blank";
        first.SetSizeRegistryKey(kWindowSizeKey);
        RunDialogWith(first, [&] {
            GtkWindow* window = GTK_WINDOW(first.GetWindow());
            // The size is read only after the window is mapped, so that it is the size it was
            // shown at.
            ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(first.GetWindow()) != 0; }, 5s));
            gtk_window_get_size(window, &templateWidth, &templateHeight);
            gtk_window_resize(window, 640, 420);
            // A resize is only a request and takes effect as the loop handles events. Closing
            // before that could keep the old size.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    int width = 0, height = 0;
                    gtk_window_get_size(window, &width, &height);
                    return width == 640 && height == 420;
                },
                5s));
            // Closed with the window's close box, as the user would.
            gtk_window_close(window);
            // Closing is also handled by the loop. Since the dialog has then ended itself,
            // RunDialogWith does not end it with IDOK and the result stays IDCANCEL.
            EXPECT_TRUE(PumpUntil([&] { return first.IsEnded(); }, 5s));
            EXPECT_EQ(first.GetResult(), IDCANCEL);
        });
    }
    // The template's size in pixels when nothing was kept.
    EXPECT_EQ(templateWidth, framework::DluToPixelsX(559));
    EXPECT_EQ(templateHeight, framework::DluToPixelsY(347));
    int keptWidth = 0;
    int keptHeight = 0;
    // Reads under the same key that the dialogs are given, which checks the stored values apart
    // from their use by the second dialog.
    CAppRegistry registry(kWindowSizeKey);
    EXPECT_TRUE(registry.GetValue("Width", keptWidth));
    EXPECT_TRUE(registry.GetValue("Height", keptHeight));
    EXPECT_EQ(keptWidth, 640);
    EXPECT_EQ(keptHeight, 420);

    ObservedDialog second;
    second.m_URL = "about:blank";
    // The same key as the first dialog's is what links the two; without it there would be no kept
    // size to find.
    second.SetSizeRegistryKey(kWindowSizeKey);
    RunDialogWith(second, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(second.GetWindow()) != 0; }, 5s));
        // Lets any late size change settle, so that the size read is the one the window stays at.
        PumpFor(100ms);
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(second.GetWindow()), &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 420);
    });
}

}  // namespace
}  // namespace pagepeek
