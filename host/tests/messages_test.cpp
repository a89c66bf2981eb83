/*
 * Checks the path of a message from its number to the text a user would read. Numbers are looked
 * up in tables that plug-ins may register over the host's own, numbered placeholders are filled
 * from a list of inserts, and CAppError records the finished text as an error in the journal. The
 * tests read the journal back, so those that count entries need it free of errors when they start.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cerrno>
#include <cstring>

#include "runtime/journal.h"
#include "testing/host_fixture.h"
#include "utility/app_error.h"
#include "utility/messages.h"

namespace {

struct InsertCase {
    const char* text;
    std::vector<std::string> inserts;
    const char* expected;
};

// Names the case in test listings.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class InsertArguments : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertArguments, ReplacesNumberedPlaceholders) {
    EXPECT_EQ(host::InsertArguments(GetParam().text, GetParam().inserts), GetParam().expected);
}

// A placeholder is a percent sign with a digit: %2 with one insert becomes empty, while "% ", "%d"
// and a final percent sign are kept as they are. A number may be used twice or out of order.
INSTANTIATE_TEST_SUITE_P(Cases, InsertArguments,
                         ::testing::Values(InsertCase{"Net %1 not found.", {"GND"}, "Net GND not found."},
                                           InsertCase{"%2 before %1", {"a", "b"}, "b before a"},
                                           InsertCase{"missing %2.", {"a"}, "missing ."},
                                           InsertCase{"100% sure, %d stays", {"x"}, "100% sure, %d stays"},
                                           InsertCase{"ends with %", {}, "ends with %"},
                                           InsertCase{"%1%1", {"ab"}, "abab"},
                                           // An insert is not scanned again.
                                           InsertCase{"%1", {"%2"}, "%2"}));

class MessagesTest : public host::testing::HostTest {};

TEST_F(MessagesTest, APluginTableComesBeforeTheHostsAndLeavesWithIt) {
    // 8001 is also in the host's table and 4001 is not, so the test sees both an overridden and an
    // added message.
    const host::MessageEntry mine[] = {{8001, "plug-in text %1"}, {4001, "own message"}};
    // Only the address matters: it identifies the table when it is unregistered.
    int owner = 0;
    ASSERT_TRUE(host::FindMessage(8001).has_value());
    std::string hostText = *host::FindMessage(8001);
    host::RegisterMessages(&owner, mine, 2);
    EXPECT_EQ(host::MessageText(8001), "plug-in text %1");
    EXPECT_EQ(host::MessageText(4001), "own message");
    host::UnregisterMessages(&owner);
    EXPECT_EQ(host::MessageText(8001), hostText);
    EXPECT_FALSE(host::FindMessage(4001).has_value());
    // A number found in no table still gives a readable text, built from the number itself.
    EXPECT_EQ(host::MessageText(4001), "message 4001");
}

TEST_F(MessagesTest, ReportErrorRecordsTheTextWithInserts) {
    const host::MessageEntry mine[] = {{4002, "Cannot read %1 at line %2."}};
    int owner = 0;
    host::RegisterMessages(&owner, mine, 1);
    CAppError::ReportError(4002, "board.txt", "17");
    CAppError::ReportError("plain text");
    host::UnregisterMessages(&owner);

    // Read after the table has gone, so the entries must hold the finished text and not look it up
    // again.
    auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Cannot read board.txt at line 17.");
    EXPECT_EQ(errors[0].number, 4002);
    EXPECT_EQ(errors[1].text, "plain text");
    EXPECT_EQ(errors[1].number, 0);
}

TEST_F(MessagesTest, LastErrorIsReportedOnceThenTheSystemsErrorTakesOver) {
    CAppError::SetLastError(8610, "VCC");
    EXPECT_EQ(CAppError::GetLastErrorString(), host::InsertArguments(host::MessageText(8610), {"VCC"}).c_str());
    CAppError::ReportLastError();
    // Set between the reports: the first one uses up error 8610, so the second has only the
    // system's error left to give.
    host::KeepSystemError(ENOENT);
    CAppError::ReportLastError();

    auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].number, 8610);
    EXPECT_NE(errors[0].text.find("VCC"), std::string::npos);
    // Compared with strerror because the wording differs between platforms.
    EXPECT_EQ(errors[1].text, std::strerror(ENOENT));
}

TEST_F(MessagesTest, LoadStringFindsTheTextOrLeavesTheStringAlone) {
    CString text("unchanged");
    EXPECT_FALSE(text.LoadString(4999));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(text.LoadString(8016));
    EXPECT_EQ(text, "Preview");
}

TEST_F(MessagesTest, HostTableHasNoDuplicateNumbers) {
    const auto& table = host::HostMessages();
    // Each number must be greater than the one before, which rules out duplicates anywhere and
    // also keeps the table sorted.
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].id, table[i].id) << table[i].id;
}

}  // namespace
