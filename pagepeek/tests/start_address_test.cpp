/*
 * Two tables pin down the address rules: how a trailing "/" is removed, and which navigations
 * remain in the dialog rather than leave it. Each row is checked on its own and a failure prints
 * its address, so one bad row does not hide the others.
 */
#include "src/start_address.h"

#include <gtest/gtest.h>

namespace pagepeek {
namespace {

// Exactly one "/" goes, so "start//" keeps one, while a lone "/" becomes empty.
TEST(StartAddress, OneTrailingSlashIsRemoved) {
    struct Case {
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/start/", "http://127.0.0.1:8080/start"},
        {"http://127.0.0.1:8080/start//", "http://127.0.0.1:8080/start/"},
        {"http://127.0.0.1:8080/start", "http://127.0.0.1:8080/start"},
        {"/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(WithoutTrailingSlash(c.address).GetString(), c.expected) << c.address;
}

// The start address has a capital S, so the rows in other case match only if case is ignored.
// "Star" and "Start/more" show that sharing a beginning is not enough.
TEST(StartAddress, WhichNavigationsStayInTheDialog) {
    const CString start = "http://example.test/Start";
    struct Case {
        const char* address;
        bool stays;
    };
    const Case cases[] = {
        {"", true},
        {"about:blank", true},
        {"ABOUT:Blank", true},
        {"about:blank#top", true},
        {"about:blank?x=1", true},
        {"http://example.test/Start", true},
        {"HTTP://EXAMPLE.TEST/START", true},
        {"http://example.test/start/", true},
        // Only one "/" is dropped before comparing.
        {"http://example.test/Start//", false},
        {"http://example.test/Start/more", false},
        {"http://example.test/Star", false},
        {"http://elsewhere.test/", false},
        // Mentioning the blank page does not make an address the blank page.
        {"http://elsewhere.test/?about:blank", false},
        {"http://elsewhere.test/#about:blank", false},
        {"about:blankety", false},
        {"javascript:about:blank", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StaysInDialog(c.address, start), c.stays) << c.address;
}

}  // namespace
}  // namespace pagepeek
