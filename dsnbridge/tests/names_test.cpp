/*
 * Checks how names become tokens of the file, first on plain strings and then on layers, pad
 * styles, nets, classes and symbols of a small design. A name is either wrapped in quotes or has
 * its special characters replaced by # and an octal code, which UnscrambleName turns back. One
 * flag shared by the whole library asks for quotes around all names, so tests that depend on it
 * set it through a guard that restores it. The tests on design objects expect the same quoting,
 * applied after suffixes and joined parts are in place.
 */
#include <gtest/gtest.h>

#include "design/design.h"
#include "names.h"

using namespace dsnbridge;

namespace {

// Leaves the library's flag as every test found it.
class QuoteAllFlag {
public:
    // The old value is read in the initialiser list, before the body changes the flag. The
    // destructor puts it back even when a failed assertion leaves the test early.
    explicit QuoteAllFlag(bool on) : m_before(GetQuoteAllNames()) { SetQuoteAllNames(on); }
    ~QuoteAllFlag() { SetQuoteAllNames(m_before); }

private:
    bool m_before;
};

struct QuoteCase {
    const char* name;
    bool quoteAll;
    bool onlyWhenNeeded;
    const char* quoted;
};

TEST(DsnNamesTest, QuoteNameWrapsOnlyWhatTheRouterWouldSplit) {
    // A double quote cannot stand inside a quoted name, so it becomes two underscores, and that
    // alone does not call for quotes: A"B gives A__B. The reserved word counts in any case but
    // only as the whole name, so NETWORKS stays bare. onlyWhenNeeded overrides the flag, and an
    // empty name gets its pair of quotes from the flag alone.
    const QuoteCase cases[] = {
        {"GND", false, false, "GND"},
        {"A B", false, false, "\"A B\""},
        {"R(1)", false, false, "\"R(1)\""},
        {"R)", false, false, "\"R)\""},
        {"U1-3", false, false, "\"U1-3\""},
        {"network", false, false, "\"network\""},
        {"NETWORK", false, true, "\"NETWORK\""},
        {"NETWORKS", false, false, "NETWORKS"},
        {"A\"B", false, false, "A__B"},
        {"\"\"", false, false, "____"},
        {"A\"B C", false, false, "\"A__B C\""},
        {"", false, false, ""},
        {"GND", true, false, "\"GND\""},
        {"", true, false, "\"\""},
        {"GND", true, true, "GND"},
        {"A B", true, true, "\"A B\""},
    };
    for (const QuoteCase& c : cases) {
        QuoteAllFlag flag(c.quoteAll);
        EXPECT_EQ(QuoteName(c.name, c.onlyWhenNeeded), c.quoted)
            << c.name << " all=" << c.quoteAll << " onlyWhenNeeded=" << c.onlyWhenNeeded;
    }
}

struct EscapeCase {
    const char* name;
    int count;
    const char* escaped;
};

TEST(DsnNamesTest, EscapeNameReplacesTheFourSpecialCharacters) {
    // The escape is # and three octal digits: blank 040, ( 050, ) 051 and - 055. In R#0501 the 1
    // is therefore the name's own digit. The count says how often the escape is written for one
    // character, so 2 doubles it and 0 drops the character. The reserved word has nothing to
    // replace and gets an escaped blank at its end.
    const EscapeCase cases[] = {
        {"R(1) A-B", 1, "R#0501#051#040A#055B"},
        {"NETWORK", 1, "NETWORK#040"},
        {"Network", 1, "Network#040"},
        {"NETWORKS", 1, "NETWORKS"},
        {"A B", 2, "A#040#040B"},
        {"A B", 0, "AB"},
        {"U1 2", 1, "U1#0402"},
        {"U1 2", 2, "U1#040#0402"},
        {"plain", 3, "plain"},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(EscapeName(c.name, c.count), c.escaped) << c.name << " x" << c.count;
    EXPECT_EQ(EscapeCharacter("a-b-c", '-', 1), "a#055b#055c");
    EXPECT_EQ(EscapeCharacter("a-b", '(', 1), "a-b");
}

struct UnscrambleCase {
    const char* name;
    const char* plain;
};

TEST(DsnNamesTest, UnscrambleNameReversesEscapesAndCopiesTheRest) {
    // An escape needs a 0 and two more digits after the #. A#04 is too short, #1234 does not start
    // with 0 and #0A1 has a letter, so they are copied as they are. In #078 the 8 is not octal:
    // the code read is 7 and the 8 is used up with it. In A##055 the first # is copied and the
    // second starts the escape.
    const UnscrambleCase cases[] = {
        {"R#0501#051", "R(1)"},
        {"NETWORK#040", "NETWORK "},
        {"R#0501#051#040A#055B", "R(1) A-B"},
        {"A#04", "A#04"},
        {"#1234", "#1234"},
        {"#0A1", "#0A1"},
        {"#078", "\a"},
        {"#", "#"},
        {"A##055", "A#-"},
        {"no escapes", "no escapes"},
    };
    for (const UnscrambleCase& c : cases) EXPECT_EQ(UnscrambleName(c.name), c.plain) << c.name;
}

TEST(DsnNamesTest, EscapedNamesReadBackToTheirOriginals) {
    // The way back works for a count of 1; a count of 2 would bring each special character back
    // twice.
    for (const char* name : {"R(1) A-B", "(((", "a - b", "NET-1(x)"})
        EXPECT_EQ(UnscrambleName(EscapeName(name, 1)), name);
    // The blank that keeps NETWORK from being the reserved word stays.
    EXPECT_EQ(UnscrambleName(EscapeName("NETWORK", 1)), "NETWORK ");
}

TEST(DsnNamesTest, NeedsQuotesAsksForSpecialCharactersAndTheReservedWord) {
    EXPECT_TRUE(NeedsQuotes("a b"));
    EXPECT_TRUE(NeedsQuotes("a("));
    EXPECT_TRUE(NeedsQuotes("a)"));
    EXPECT_TRUE(NeedsQuotes("a-"));
    EXPECT_TRUE(NeedsQuotes("NetWork"));
    EXPECT_FALSE(NeedsQuotes("NETWORKS"));
    // A double quote needs no quoting because QuoteName replaces it with underscores.
    EXPECT_FALSE(NeedsQuotes("A\"B"));
    EXPECT_FALSE(NeedsQuotes(""));
}

TEST(DsnNamesTest, DesignNameStaysOneBareTokenWhateverTheFlag) {
    // With the flag on, an ordinary name would be quoted. The design name is escaped instead, a
    // double quote becomes two underscores, and the byte outside ASCII becomes one.
    QuoteAllFlag flag(true);
    EXPECT_EQ(SpecctraDesignName("My Board"), "My#040Board");
    EXPECT_EQ(SpecctraDesignName("Board(1)"), "Board#0501#051");
    EXPECT_EQ(SpecctraDesignName("Plain"), "Plain");
    EXPECT_EQ(SpecctraDesignName("Say\"hi"), "Say__hi");
    EXPECT_EQ(SpecctraDesignName("Caf\xe9"), "Caf_");
}

class DsnLayerNamesTest : public ::testing::Test {
protected:
    CPcbDesign m_design;
    CLayer* Find(const char* name) { return m_design.FindLayer(name); }
};

TEST_F(DsnLayerNamesTest, LayerTokensFollowUsageAndSide) {
    m_design.AddLayer("Top Copper", nullptr, UsageElectrical, SideTop);
    m_design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    m_design.AddLayer("PLACEMENT", nullptr, UsageElectrical, SideInner);
    m_design.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
    QuoteAllFlag flag(false);
    EXPECT_EQ(SpecctraLayerName(Find("Top Copper")), "\"Top Copper\"");
    // A layer with this reserved name is written in lower case with $$ after a blank, and the
    // blank then brings the quotes.
    EXPECT_EQ(SpecctraLayerName(Find("PLACEMENT")), "\"placement $$\"");
    EXPECT_EQ(SpecctraLayerName(Find("Silk")), "Silk");
    // Generic copper layers stand for the electrical layer of their side.
    EXPECT_EQ(SpecctraLayerName(Find("Top Pads")), "\"Top Copper\"");
    EXPECT_EQ(SpecctraLayerName(Find("Bottom Pads")), "Bottom");
    EXPECT_EQ(SpecctraLayerName(Find("All Layers")), "signal");
    // The flag is changed here within the guard's life, so the value from before the test still
    // returns. The word signal stays bare even now, being a keyword and not a layer's name.
    SetQuoteAllNames(true);
    EXPECT_EQ(SpecctraLayerName(Find("Bottom")), "\"Bottom\"");
    EXPECT_EQ(SpecctraLayerName(Find("All Layers")), "signal");
}

TEST_F(DsnLayerNamesTest, GenericCopperLayerWithoutElectricalLayerKeepsItsOwnName) {
    QuoteAllFlag flag(false);
    // No electrical layer has been added on the top side, so there is nothing for Top Pads to
    // stand for.
    EXPECT_EQ(SpecctraLayerName(Find("Top Pads")), "\"Top Pads\"");
}

TEST_F(DsnLayerNamesTest, PadStackNamesCarryTheSideSuffix) {
    QuoteAllFlag flag(false);
    CPadStyle* style = m_design.AddPadStyle("P1", CPadStyleValues{});
    CPadStyle* spaced = m_design.AddPadStyle("P 2", CPadStyleValues{});
    EXPECT_EQ(SpecctraPadStackName(style, SideTop), "P1___TOP");
    EXPECT_EQ(SpecctraPadStackName(style, SideBottom), "P1___BOTTOM");
    EXPECT_EQ(SpecctraPadStackName(style, SideInner), "P1");
    EXPECT_EQ(SpecctraPadStackName(style, SideAll), "P1");
    // The suffix is added before quoting and so lies inside the quotes. Inner and all-layer
    // padstacks carry no suffix.
    EXPECT_EQ(SpecctraPadStackName(spaced, SideTop), "\"P 2___TOP\"");
    EXPECT_EQ(SpecctraSuffixedPadStackName(style, "VLMSpan1"), "P1VLMSpan1");
    EXPECT_EQ(SpecctraSidedName("U1 1", SideBottom), "\"U1 1___BOTTOM\"");
    EXPECT_EQ(SpecctraJoinedName("A", "Inner 1"), "\"AInner 1\"");
    EXPECT_EQ(SpecctraStringName("x"), "x");
}

TEST_F(DsnLayerNamesTest, NetClassAndSymbolNamesAreQuotedLikeAnyName) {
    QuoteAllFlag flag(false);
    CNet* net = m_design.AddNet("+5V");
    CNet* dashed = m_design.AddNet("-5V");
    CNetClass* netClass = m_design.AddNetClass("Power Nets", 0, nullptr, nullptr, nullptr);
    CSymbol* symbol = m_design.AddSymbol("SO-8");
    EXPECT_EQ(SpecctraNetName(net), "+5V");
    // The hyphen is one of the characters that need quotes and the plus sign is not.
    EXPECT_EQ(SpecctraNetName(dashed), "\"-5V\"");
    EXPECT_EQ(SpecctraNetClassName(netClass), "\"Power Nets\"");
    EXPECT_EQ(SpecctraSymbolName(symbol), "\"SO-8\"");
}

}  // namespace
