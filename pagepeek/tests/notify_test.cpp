// The dialog's navigation decisions and the hand-over to the system's
// browser, without a window: OnNotify is what the embedded view calls.
#include <gtest/gtest.h>

#include <chrono>

#include "fake_browser.h"
#include "src/pagepeek_dlg.h"
#include "src/resource.h"
#include "utility/web_access.h"

namespace pagepeek {
namespace {

using namespace std::chrono_literals;
using testing::FakeBrowser;

// What OnNotify returned, and what it wrote through pResult. A navigation is cancelled only when
// result is 1.
struct Decision {
    BOOL handled;
    LRESULT result;
};

// Builds the notification the view would send and passes it straight to OnNotify, so no window or
// display is needed. The result starts at 0, which shows whether OnNotify wrote to it at all.
Decision Notify(CPagepeekDlg& dialog, const char* url, UINT code = CSimpleBrowser::kNavigateNotification,
                bool byUser = true) {
    CSimpleBrowser::Notification notification;
    notification.hdr.idFrom = IDC_BROWSER_PLACEHOLDER;
    notification.hdr.code = code;
    notification.url = url;
    notification.byUser = byUser;
    LRESULT result = 0;
    BOOL handled = dialog.OnNotify(IDC_BROWSER_PLACEHOLDER, reinterpret_cast<LPARAM>(&notification), &result);
    return {handled, result};
}

// Each test gets its own FakeBrowser, so PATH is redirected before the dialog can start anything
// and is restored after the test.
class PagepeekNotify : public ::testing::Test {
protected:
    PagepeekNotify() : dialog(IDC_BROWSER_PLACEHOLDER, IDD_PAGEPEEK_DIALOG) {
        // Given without a trailing slash, the form OnTimer leaves before it navigates.
        dialog.m_URL = "http://127.0.0.1:8080/start";
    }
    FakeBrowser browser;
    CPagepeekDlg dialog;
};

TEST_F(PagepeekNotify, OtherAddressesGoToTheSystemBrowserExactlyAndAreCancelled) {
    // The second only mentions the blank page, which keeps no one in the dialog.
    for (const char* address : {"http://127.0.0.1:8080/other page?a=\"1\"&b='2'", "http://elsewhere.test/?about:blank"}) {
        // Without this the second round would find the first round's file and return the wrong
        // address at once.
        browser.Reset();
        const Decision decision = Notify(dialog, address);
        EXPECT_TRUE(decision.handled) << address;
        EXPECT_EQ(decision.result, 1) << address;
        auto args = browser.WaitForStart(5s);
        ASSERT_TRUE(args) << address;
        // Exactly one argument, unchanged: a shell in between would have split the first address
        // at its space and at "&", and dropped the quotes.
        EXPECT_EQ(*args, std::vector<std::string>{address});
    }
}

TEST_F(PagepeekNotify, NavigationsThatOpenNothingInTheSystemBrowser) {
    struct Case {
        const char* address;
        UINT code;
        bool cancelled;
    };
    // The start address in capitals with a slash passes because StaysInDialog cuts the slash and
    // then ignores case. The row with code 7 is turned away on its code before its address is
    // looked at, so an outside address is not cancelled there.
    const Case cases[] = {
        // These stay in the dialog.
        {"", 0, false},
        {"about:blank", 0, false},
        {"about:blank#x", 0, false},
        {"HTTP://127.0.0.1:8080/START/", 0, false},
        {"http://127.0.0.1:8080/start", 0, false},
        // Not a navigation: left alone.
        {"http://elsewhere.test/", 7, false},
        // Refused schemes: cancelled, but not handed on.
        {"file:///etc/passwd", 0, true},
        {"javascript:alert(1)", 0, true},
        {"vlmdesk-open:thing", 0, true},
        {"data:text/html,x", 0, true},
        {"ftp://127.0.0.1/", 0, true},
    };
    for (const Case& c : cases) {
        const Decision decision = Notify(dialog, c.address, c.code);
        EXPECT_EQ(decision.handled, c.cancelled ? TRUE : FALSE) << c.address;
        EXPECT_EQ(decision.result, c.cancelled ? 1 : 0) << c.address;
    }
    // One wait after the loop covers all the rows, since a start by any of them would have left
    // the arguments file behind. That costs 300 ms once instead of once per row.
    EXPECT_FALSE(browser.WaitForStart(300ms));
}

// The same outside web address that would go to the system's browser after a click loads in the
// view here, because byUser is false. Only the scheme decides once StaysInDialog has said no.
TEST_F(PagepeekNotify, WhatThePageLoadsByItselfStaysUnlessItIsNoWebPage) {
    struct Case {
        const char* address;
        bool cancelled;
    };
    const Case cases[] = {
        // A redirect of the start address, a frame of the page.
        {"http://127.0.0.1:8080/home", false},
        {"HTTPS://elsewhere.test/frame", false},
        // Other schemes may not load in the view, and are not handed on either.
        {"file:///etc/passwd", true},
        {"mailto:someone@example.test", true},
        {"x-helper-open:run", true},
    };
    for (const Case& c : cases) {
        const Decision decision = Notify(dialog, c.address, CSimpleBrowser::kNavigateNotification, false);
        EXPECT_EQ(decision.handled, c.cancelled ? TRUE : FALSE) << c.address;
        EXPECT_EQ(decision.result, c.cancelled ? 1 : 0) << c.address;
    }
    // Even the cancelled mailto address must not arrive, although StartBrowser would accept it:
    // OnNotify returns before reaching that call when the user did not start the navigation.
    EXPECT_FALSE(browser.WaitForStart(300ms));
}

// Calls StartBrowser directly, without the dialog's own checks in front of it. The scheme must
// stand at the very start in any case, so a leading "-" or space is refused, as is an address with
// no scheme.
TEST(WebAccess, OnlyWebAndMailAddressesAreHandedToTheBrowser) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"http://127.0.0.1/", true},
        {"HTTPS://127.0.0.1/x", true},
        {"mailto:someone@example.test", true},
        {"file:///tmp/x", false},
        {"javascript:void(0)", false},
        {"custom-scheme://run", false},
        {"-http://127.0.0.1/", false},
        {" http://127.0.0.1/", false},
        {"127.0.0.1/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new one for each row starts with no arguments file, so no Reset is needed.
        FakeBrowser browser;
        EXPECT_EQ(CWebAccess::StartBrowser(c.address), c.opened) << c.address;
        // An expected start returns as soon as its file is complete, so 5 seconds is only the
        // upper limit. A refused address always uses up its whole wait, which is therefore kept to
        // 100 ms.
        auto args = browser.WaitForStart(c.opened ? 5000ms : 100ms);
        EXPECT_EQ(args.has_value(), c.opened) << c.address;
        if (args) {
            EXPECT_EQ(*args, std::vector<std::string>{c.address});
        }
    }
}

TEST(WebAccess, AMissingBrowserProgramIsReportedAsNotStarted) {
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    // Replaces PATH instead of extending it, so no xdg-open can be found, neither the system's nor
    // a fake one.
    setenv("PATH", "/nonexistent-folder", 1);
    const bool started = CWebAccess::StartBrowser("http://127.0.0.1/");
    // The environment belongs to the whole process, so later tests need the old value back.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(started);
}

}  // namespace
}  // namespace pagepeek
