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
using testing::RunDialogWith;

// The page's heading colour; the placeholder page has none of it.
constexpr int kRed = 200, kGreen = 16, kBlue = 128;

const char* const kPage =
    "<html><head><title>start</title></head><body style=\"background:#ffffff\">"
    "<h1 style=\"color:rgb(200,16,128);font-size:72px\">Peek start text</h1>"
    "<p><a id=\"away\" href=\"/elsewhere?q=1\">away</a> <a id=\"self\" href=\"/START/\">self</a></p>"
    "</body></html>";

// The dialog as the program builds it, recording what the view reports.
class ObservedDialog : public CPagepeekDlg {
public:
    ObservedDialog() : CPagepeekDlg(IDC_BROWSER_PLACEHOLDER, IDD_PAGEPEEK_DIALOG) { RegisterResources(); }

    BOOL OnInitDialog() override {
        const BOOL result = CPagepeekDlg::OnInitDialog();
        g_signal_connect(GetView(), "load-changed", G_CALLBACK(&ObservedDialog::OnLoadChanged), this);
        return result;
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        notified.emplace_back(reinterpret_cast<const CSimpleBrowser::Notification*>(lParam)->url.GetString());
        return CPagepeekDlg::OnNotify(wParam, lParam, pResult);
    }

    // Holds the start page back until the placeholder page's text has been
    // read, so that what shows first is seen however slowly the view starts.
    void OnTimer(UINT_PTR id) override {
        if (placeholderText.empty()) {
            if (loaded.empty()) return;
            placeholderText = EvaluateScript(GetView(), "document.body.innerText", 5s);
            if (placeholderText.empty()) return;
        }
        CPagepeekDlg::OnTimer(id);
    }

    WebKitWebView* GetView() { return m_Browser.GetView(); }
    std::string ViewAddress() {
        const char* uri = webkit_web_view_get_uri(GetView());
        return uri ? uri : "";
    }
    bool HasLoaded(const std::string& address) const {
        return std::find(loaded.begin(), loaded.end(), address) != loaded.end();
    }

    std::vector<std::string> notified;
    std::vector<std::string> loaded;
    std::string placeholderText;

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        const char* uri = webkit_web_view_get_uri(view);
        static_cast<ObservedDialog*>(data)->loaded.emplace_back(uri ? uri : "");
    }
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class PagepeekWindow : public ::testing::Test {
protected:
    PagepeekWindow() {
        host::SettingsStore::Instance().UseFile((settings.Path() / "settings.ini").string());
        CApplication::SetProductName("Testprod");
    }
    host::testing::TempDir settings;
};

TEST_F(PagepeekWindow, ShowsThePlaceholderThenTheStartPageAndSendsOtherLinksAway) {
    LoopbackServer server(kPage);
    FakeBrowser browser;
    ObservedDialog dialog;
    dialog.m_URL = server.Address("/start/").c_str();
    const std::string start = server.Address("/start");

    RunDialogWith(dialog, [&] {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog.GetWindow())), "Testprod Start Page");

        ASSERT_TRUE(PumpUntil([&] { return dialog.HasLoaded(start); }, 20s)) << "the start page did not load";
        EXPECT_EQ(dialog.placeholderText, "Live update in progress...");
        // The placeholder went first; the start page was asked for once, without its trailing "/".
        ASSERT_GE(dialog.notified.size(), 2u);
        EXPECT_EQ(dialog.notified[0], "about:blank");
        EXPECT_EQ(dialog.notified[1], start);
        const std::vector<std::string> paths = server.RequestedPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/start"), 1);
        EXPECT_FALSE(Contains(paths, "/start/"));
        EXPECT_FALSE(dialog.HasTimer(kStartTimerId));

        EXPECT_NE(EvaluateScript(dialog.GetView(), "document.body.innerText", 5s).find("Peek start text"),
                  std::string::npos);
        EXPECT_TRUE(PumpUntil([&] { return testing::SnapshotHasColour(dialog.GetView(), kRed, kGreen, kBlue, 3s); },
                              10s))
            << "the page's text does not show";

        // A link to another address opens in the system's browser; the view stays.
        EvaluateScript(dialog.GetView(), "document.getElementById('away').click(); 'clicked'", 5s);
        std::optional<std::vector<std::string>> args;
        PumpUntil([&] { return (args = browser.WaitForStart(0ms)).has_value(); }, 10s);
        ASSERT_TRUE(args) << "the system's browser was not started";
        EXPECT_EQ(*args, std::vector<std::string>{server.Address("/elsewhere?q=1")});
        PumpFor(300ms);
        EXPECT_EQ(dialog.ViewAddress(), start);
        EXPECT_FALSE(Contains(server.RequestedPaths(), "/elsewhere?q=1"));

        // The start address with a trailing "/" and in other case stays in the dialog.
        browser.Reset();
        const std::string self = server.Address("/START/");
        EvaluateScript(dialog.GetView(), "document.getElementById('self').click(); 'clicked'", 5s);
        EXPECT_TRUE(PumpUntil([&] { return dialog.HasLoaded(self); }, 10s));
        EXPECT_TRUE(Contains(server.RequestedPaths(), "/START/"));
        EXPECT_EQ(dialog.ViewAddress(), self);
        EXPECT_FALSE(browser.WasStarted());
    });
}

TEST_F(PagepeekWindow, APageCannotLeaveThroughAnAddressThatMentionsTheBlankPage) {
    const std::string page =
        "<html><body><a id=\"sly\" href=\"http://elsewhere.test/?about:blank\">sly</a>"
        "<a id=\"custom\" href=\"x-helper-open:run?thing\">custom</a></body></html>";
    LoopbackServer server(page);
    FakeBrowser browser;
    ObservedDialog dialog;
    dialog.m_URL = server.Address("/start").c_str();
    const std::string start = server.Address("/start");

    RunDialogWith(dialog, [&] {
        ASSERT_TRUE(PumpUntil([&] { return dialog.HasLoaded(start); }, 20s));
        EvaluateScript(dialog.GetView(), "document.getElementById('sly').click(); 'clicked'", 5s);
        std::optional<std::vector<std::string>> args;
        PumpUntil([&] { return (args = browser.WaitForStart(0ms)).has_value(); }, 10s);
        ASSERT_TRUE(args);
        EXPECT_EQ(*args, std::vector<std::string>{"http://elsewhere.test/?about:blank"});
        EXPECT_EQ(dialog.ViewAddress(), start);

        // An address of a scheme of its own is neither opened by the view nor handed to the system.
        browser.Reset();
        EvaluateScript(dialog.GetView(), "document.getElementById('custom').click(); 'clicked'", 5s);
        EXPECT_TRUE(PumpUntil([&] { return Contains(dialog.notified, "x-helper-open:run?thing"); }, 5s));
        PumpFor(300ms);
        EXPECT_FALSE(browser.WasStarted());
        EXPECT_EQ(dialog.ViewAddress(), start);
    });
}

TEST_F(PagepeekWindow, TheWindowOpensAtTheSizeItHadWhenLastClosed) {
    int templateWidth = 0;
    int templateHeight = 0;
    {
        ObservedDialog first;
        first.m_URL = "about:blank";
        first.SetSizeRegistryKey(kWindowSizeKey);
        RunDialogWith(first, [&] {
            GtkWindow* window = GTK_WINDOW(first.GetWindow());
            ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(first.GetWindow()) != 0; }, 5s));
            gtk_window_get_size(window, &templateWidth, &templateHeight);
            gtk_window_resize(window, 640, 420);
            EXPECT_TRUE(PumpUntil(
                [&] {
                    int width = 0, height = 0;
                    gtk_window_get_size(window, &width, &height);
                    return width == 640 && height == 420;
                },
                5s));
        });
    }
    // The template's size in pixels when nothing was kept.
    EXPECT_EQ(templateWidth, framework::DluToPixelsX(559));
    EXPECT_EQ(templateHeight, framework::DluToPixelsY(347));
    int keptWidth = 0;
    int keptHeight = 0;
    CAppRegistry registry(kWindowSizeKey);
    EXPECT_TRUE(registry.GetValue("Width", keptWidth));
    EXPECT_TRUE(registry.GetValue("Height", keptHeight));
    EXPECT_EQ(keptWidth, 640);
    EXPECT_EQ(keptHeight, 420);

    ObservedDialog second;
    second.m_URL = "about:blank";
    second.SetSizeRegistryKey(kWindowSizeKey);
    RunDialogWith(second, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(second.GetWindow()) != 0; }, 5s));
        PumpFor(100ms);
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(second.GetWindow()), &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 420);
    });
}

}  // namespace
}  // namespace pagepeek
