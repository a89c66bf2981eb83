// Names a reader could misread or merge: a backslash before the closing
// quote, unnamed nets, the design using the writer's own names, and names
// outside printable ASCII. Every file written here passes the structural
// check (gencad_test_support), which finds open quotes, unprintable
// characters and names defined twice.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gencad_check.h"
#include "gencad_name_book.h"
#include "gencad_names.h"
#include "gencad_test_support.h"
#include "testing/design_builder.h"

namespace {

using gencadtest::LinesOf;
using gencadtest::Section;
using gencadtest::Write;
using host::testing::DesignBuilder;
using Lines = std::vector<std::string>;

// The second item of each line (the name after the keyword), as a reader splits it.
std::vector<std::string> NamesOf(const Lines& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        std::vector<std::string> items;
        EXPECT_TRUE(gencadtest::SplitItems(line, items)) << line;
        names.push_back(items.size() > 1 ? items[1] : "");
    }
    return names;
}

std::size_t Distinct(const std::vector<std::string>& names) {
    return std::set<std::string>(names.begin(), names.end()).size();
}

TEST(PrintableNameTest, KeepsPrintableAsciiAndNoBackslashBeforeAQuote) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"R1", "R1"},
        {"RES X \\", "RES X /"},
        {"a\\\"b", "a/\"b"},
        {"a\\b", "a\\b"},
        {"tab\there", "tab here"},
        {"R\xc3\xa4", "R_"},             // one stand-in for a two-byte character
        {"\xe2\x82\xac" "5", "_5"},      // and for a three-byte one
        {"bell\x07", "bell_"},
        {"\xff", "_"},
    };
    for (const Case& c : cases) EXPECT_EQ(sarnex::PrintableName(c.in), c.out) << c.in;
    EXPECT_STREQ(sarnex::QuoteName("RES X \\").GetString(), "\"RES X /\"");
}

// A name ending in a backslash once ran its quoted string on into the rest of the file.
TEST(HostileNamesTest, TrailingBackslashEndsWithItsQuotes) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("FP \\", 2, 20000);
    b.Part("RES X \\", "FP \\")->SetDescription("ends \\");
    b.Place("R 1\\", "RES X \\", CPoint(0, 0));
    b.Net("N \\", {{"R 1\\", 1}, {"R 1\\", 2}});
    const std::string text = Write(d);
    EXPECT_EQ(Section(text, "DEVICES"), (Lines{"DEVICE \"RES X /\"", "PART \"RES X /\"", "DESC \"ends /\""}));
    EXPECT_EQ(LinesOf(text, "COMPONENTS", "COMPONENT"), (Lines{"COMPONENT \"R 1/\""}));
    EXPECT_EQ(LinesOf(text, "SIGNALS", "SIGNAL"), (Lines{"SIGNAL \"N /\""}));
}

// Unnamed nets once all became SIGNAL "" and merged in a reader.
TEST(HostileNamesTest, UnnamedNetsGetDistinctNamesNoOtherNameHas) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("FP", 8, 20000);
    b.Part("CHIP", "FP");
    b.Place("U1", "CHIP", CPoint(0, 0));
    b.Net("", {{"U1", 1}, {"U1", 2}});
    b.Net("$$NET_1", {{"U1", 3}});
    b.Net(" ", {{"U1", 4}, {"U1", 5}});
    b.Net("", {{"U1", 6}});
    const std::string text = Write(d);
    const std::vector<std::string> signals = NamesOf(LinesOf(text, "SIGNALS", "SIGNAL"));
    ASSERT_EQ(signals.size(), 4u);
    EXPECT_EQ(Distinct(signals), 4u);
    EXPECT_EQ(signals[1], "$$NET_1");
    for (const std::string& name : signals) EXPECT_NE(name.find_first_not_of(' '), std::string::npos);
    // Each route names its own net's signal.
    EXPECT_EQ(NamesOf(LinesOf(text, "ROUTES", "ROUTE")), signals);
}

// The design's own "$$PAD_1" once gave a free pad's component, device and shape twice.
TEST(HostileNamesTest, MadeNamesStayClearOfTheDesignsNames) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("$$PAD_1", 2, 20000);
    b.Part("$$PAD_1", "$$PAD_1");
    b.Place("$$PAD_1", "$$PAD_1", CPoint(0, 0));
    // The track style T10 (0.254 mm) makes the track name TS0254.
    CNet* net = b.Net("TS0254", {{"$$PAD_1", 1}, {"$$PAD_1", 2}});
    b.Route(net, {"$$PAD_1", 1}, {"$$PAD_1", 2}, b.Layer("Top"));
    d.AddPad(b.m_pPadStyle, CPoint(50000, 0), b.AllLayers());
    const std::string text = Write(d);
    EXPECT_EQ(LinesOf(text, "COMPONENTS", "COMPONENT"), (Lines{"COMPONENT $$PAD_1", "COMPONENT $$PAD_1_1"}));
    EXPECT_EQ(LinesOf(text, "DEVICES", "DEVICE"), (Lines{"DEVICE $$PAD_1", "DEVICE $$PAD_1_1"}));
    EXPECT_EQ(LinesOf(text, "SHAPES", "SHAPE"), (Lines{"SHAPE $$PAD_1", "SHAPE $$PAD_1_1"}));
    EXPECT_EQ(LinesOf(text, "SIGNALS", "NODE"), (Lines{"NODE $$PAD_1 1", "NODE $$PAD_1 2"}));
    // Made names of other kinds keep clear of the design's too.
    EXPECT_EQ(LinesOf(text, "SIGNALS", "SIGNAL"), (Lines{"SIGNAL TS0254"}));
    EXPECT_EQ(NamesOf(LinesOf(text, "TRACKS", "TRACK")), (std::vector<std::string>{"TS0254_1"}));
}

// Names outside printable ASCII once went out as raw UTF-8; made printable
// they stay distinct.
TEST(HostileNamesTest, NonAsciiNamesArePrintableAndDistinct) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.SetDesignName("Platine \xc3\xbc" "ber");
    b.RowSymbol("FP\xc3\xa4", 2, 20000);
    b.RowSymbol("FP\xc3\xb6", 2, 25400);
    b.Part("W\xc3\xa4", "FP\xc3\xa4");
    b.Part("W\xc3\xb6", "FP\xc3\xb6");
    b.Place("R\xc3\xa4", "W\xc3\xa4", CPoint(0, 0));
    b.Place("R\xc3\xb6", "W\xc3\xb6", CPoint(100000, 0));
    b.Net("\xe2\x82\xac", {{"R\xc3\xa4", 1}});
    b.Net("\xc2\xa3", {{"R\xc3\xb6", 1}});
    const std::string text = Write(d);
    EXPECT_EQ(Section(text, "HEADER")[2], "DRAWING \"Platine _ber\"");
    for (const char* kind : {"COMPONENTS:COMPONENT", "DEVICES:DEVICE", "SHAPES:SHAPE", "SIGNALS:SIGNAL"}) {
        const std::string pair = kind;
        const std::string section = pair.substr(0, pair.find(':'));
        const std::vector<std::string> names = NamesOf(LinesOf(text, section, pair.substr(pair.find(':') + 1)));
        EXPECT_EQ(names.size(), 2u) << kind;
        EXPECT_EQ(Distinct(names), 2u) << kind;
    }
    EXPECT_EQ(LinesOf(text, "COMPONENTS", "COMPONENT"), (Lines{"COMPONENT R_", "COMPONENT R__1"}));
}

}  // namespace
