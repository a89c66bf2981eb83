/*
 * Feeds whole command lines to host::SplitCommandLine and compares the argument vector it returns
 * with the expected one. One parameterized test runs over a table of lines, so a new rule needs
 * only a new row. The rows are C++ literals, so each backslash and quote the splitter sees is
 * written with an escape in front.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "utility/process.h"

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> args;
};

// Names the case in test listings.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, FollowsWindowsQuotingRules) {
    EXPECT_EQ(host::SplitCommandLine(GetParam().line), GetParam().args) << GetParam().line;
}

// After the program name, backslashes are special only before a quote: an even run is halved and
// the quote opens or closes, an odd run is halved and the quote is kept as text. So a\\\"b gives
// a\"b, while the three in a\\\b all stay. Shell characters such as ; and | are plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSplit,
    ::testing::Values(
        SplitCase{"prog a b  c", {"prog", "a", "b", "c"}},
        SplitCase{"prog\ta\t\tb", {"prog", "a", "b"}},
        SplitCase{"  prog   ", {"prog"}},
        SplitCase{"", {}},
        SplitCase{"kortconv \"/tmp/my design.pcb\"", {"kortconv", "/tmp/my design.pcb"}},
        SplitCase{"\"/opt/my tools/router\" \"x.dsn\" -do \"x.do\"", {"/opt/my tools/router", "x.dsn", "-do", "x.do"}},
        // The program name keeps its backslashes even before a quote.
        SplitCase{"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
        SplitCase{"prog \"ab\\\"c\" \"\\\\\" d", {"prog", "ab\"c", "\\", "d"}},
        SplitCase{"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
        SplitCase{"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
        SplitCase{"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
        SplitCase{"prog \"a\"\"b\"", {"prog", "a\"b"}},
        SplitCase{"prog \"\" x", {"prog", "", "x"}},
        SplitCase{"prog \"unterminated arg", {"prog", "unterminated arg"}},
        SplitCase{"prog a;b $(touch x) `y` |z", {"prog", "a;b", "$(touch", "x)", "`y`", "|z"}},
        // A doubled quote inside quotes is a quote and the quotes go on.
        SplitCase{"prog a\"b\"\" c d", {"prog", "ab\" c d"}},
        SplitCase{"prog \"\"\"\"", {"prog", "\""}},
        SplitCase{"prog \"a\\\\\"\" b\"", {"prog", "a\\\" b"}},
        SplitCase{"prog \"a\tb\"\tc", {"prog", "a\tb", "c"}},
        SplitCase{"prog a\\\\ b\\", {"prog", "a\\\\", "b\\"}},
        SplitCase{"\"my prog\"x\targ", {"my progx", "arg"}}));

}  // namespace
