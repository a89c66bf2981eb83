// The do-file for a table of settings, the net selection, names and paths
// that must not add commands, and the CR LF line ends of the written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "design/design.h"
#include "design/net.h"
#include "design/style.h"
#include "design/workspace.h"
#include "do_file.h"
#include "router_settings.h"
#include "testing/host_fixture.h"

namespace {

// Both slashes and dots pass into the quoted argument unchanged, so the expected texts below
// repeat this path literally.
constexpr const char* kSession = "/tmp/run/board.ses";

struct IdValue {
    int id;
    long value;
};

// Everything on the defaults' way, with the grids made plain numbers.
void PlainSettings(CDesign& design) {
    // Thou with one decimal makes the expected grids easy to read: ThouToDsu(10) is printed as
    // "10.0" and ThouToDsu(25) as "25.0".
    design.SetUnits(UnitsThou);
    design.SetPrecision(1);
    wirelink::RouterSettings settings(&design);
    settings.Set(wirelink::kTrackGrid, CDesign::ThouToDsu(10));
    settings.Set(wirelink::kViaGrid, CDesign::ThouToDsu(25));
}

// Builds the text for the cases that must succeed without a complaint; a test that expects a
// refusal or a problem calls DoFileText itself. Slot -1 stands for no marked net classes, so no
// select lines are written.
std::string Text(CDesign& design, int slot = -1, const char* session = kSession) {
    std::string text;
    std::string problems;
    EXPECT_TRUE(wirelink::DoFileText(&design, slot, session, text, problems));
    EXPECT_EQ(problems, "");
    return text;
}

// The lines between the autosave switch and the status-file request.
constexpr const char* kDefaultPasses = "bus diagonal\nfanout 5 \nroute 50\nfilter 5\nclean 4\nrecorner diagonal\n";

// An alias of the host fixture that gives the plain tests and the net selection fixture below one
// common base.
class WirelinkDoFileTest : public host::testing::HostTest {};

TEST_F(WirelinkDoFileTest, DefaultsGiveGridsAndPassesBetweenTheFixedLines) {
    CPcbDesign design;
    PlainSettings(design);
    EXPECT_EQ(Text(design), std::string("autosave on\ngrid wire 10.0\ngrid via 25.0\n") + kDefaultPasses +
                                "status_file\nwrite session \"/tmp/run/board.ses\"\n");
}

// The expected text is cut at "bus diagonal", so a case that changes only costs or limits can
// reuse kDefaultPasses for its second half.
struct CommandsCase {
    const char* name;
    std::initializer_list<IdValue> settings;
    const char* commands;  // the text before "bus diagonal"
    const char* passes;    // the text from "bus diagonal" on
};

// Tax factors are stored times 10000, so 15000 prints 1.500000, and a factor of exactly 10000 is
// left out. Levels are stored as 100, 50, 25, 8 and 0 for forbidden, high, medium, low and free.
// Two ids have a double use: 518 is the way level and the cross factor, and 535 is the squeeze
// level and the way limit's switch. That is why the level case, with 535 at 50, also gets "limit
// way 300.0", the default length, although its squeeze item is off.
const CommandsCase kCases[] = {
    {"tax mode, off items and neutral factors write nothing",
     {{516, 0}, {517, 20000}, {519, 1}, {518, 10000}, {521, 1}, {522, 10000}},
     "grid wire 10.0\ngrid via 25.0\n", kDefaultPasses},
    {"tax mode, each item on with its factor",
     {{516, 1}, {517, 15000}, {519, 1}, {518, 2500}, {521, 1}, {522, 30000}, {524, 1}, {525, 1},
      {527, 1}, {528, 5000}, {530, 1}, {531, 12345}, {533, 1}, {534, 0}},
     "tax way 1.500000\ntax cross 0.250000\ntax via 3.000000\ntax off_grid 0.000100\ntax off_centre 0.500000\n"
     "tax side_exit 1.234500\ntax squeeze 0.000000\ngrid wire 10.0\ngrid via 25.0\n",
     kDefaultPasses},
    {"level mode, every level word and -1 writing nothing",
     {{515, 0}, {516, 1}, {518, 100}, {519, 1}, {520, 50}, {521, 1}, {523, 25}, {524, 1}, {526, 8},
      {527, 1}, {529, 0}, {530, 1}, {532, -1}, {533, 0}, {535, 50}},
     "cost way forbidden\ncost cross high\ncost via medium\ncost off_grid low\ncost off_centre free\n"
     "limit way 300.0\ngrid wire 10.0\ngrid via 25.0\n",
     kDefaultPasses},
    {"level mode, a level that is no table entry writes nothing",
     {{515, 0}, {516, 1}, {518, 10000}}, "grid wire 10.0\ngrid via 25.0\n", kDefaultPasses},
    {"every limit on",
     {{535, 1}, {536, CDesign::ThouToDsu(120)}, {537, 1}, {538, 4}, {539, 1}, {540, 0}, {541, 1}, {542, 12}},
     "limit way 120.0\nlimit bend 4\nlimit cross 0\nlimit via 12\ngrid wire 10.0\ngrid via 25.0\n",
     kDefaultPasses},
    {"limits on with the count -1, and limits off",
     {{537, 1}, {539, 1}, {540, -1}, {541, 0}, {542, 3}}, "grid wire 10.0\ngrid via 25.0\n", kDefaultPasses},
    {"fanout direction in_out keeps no blank before the next part",
     {{543, 1}, {544, 0}, {545, 1}, {546, 1}, {547, 0}},
     "grid wire 10.0\ngrid via 25.0\n",
     "bus diagonal\nfanout 5 (direction in_out)(pin_share on) (via_share off) \nroute 50\nfilter 5\nclean 4\n"
     "recorner diagonal\n"},
    {"fanout direction in, sharing off-on, maximum length",
     {{502, 3}, {543, 1}, {544, 1}, {545, 1}, {546, 0}, {547, 1}, {548, 1}, {549, CDesign::ThouToDsu(80)}},
     "grid wire 10.0\ngrid via 25.0\n",
     "bus diagonal\nfanout 3 (direction in) (pin_share off) (via_share on) (max_len 80.0) \nroute 50\nfilter 5\n"
     "clean 4\nrecorner diagonal\n"},
    {"fanout direction out; options off leave the direction value unused",
     {{543, 1}, {544, 2}, {545, 0}, {546, 1}, {548, 0}},
     "grid wire 10.0\ngrid via 25.0\n",
     "bus diagonal\nfanout 5 (direction out) \nroute 50\nfilter 5\nclean 4\nrecorner diagonal\n"},
    {"every step off",
     {{500, 0}, {501, 0}, {503, 0}, {505, 0}, {507, 0}, {509, 0}, {543, 1}}, "grid wire 10.0\ngrid via 25.0\n", ""},
    {"passes of each step",
     {{501, 0}, {504, 999}, {506, 1}, {508, 5}}, "grid wire 10.0\ngrid via 25.0\n",
     "bus diagonal\nroute 999\nfilter 1\nclean 5\nrecorner diagonal\n"},
};

TEST_F(WirelinkDoFileTest, TableOfSettings) {
    for (const CommandsCase& c : kCases) {
        // A new design for every case, so that settings of one case cannot reach the next; an id
        // that a case does not set falls back to its default.
        CPcbDesign design;
        PlainSettings(design);
        wirelink::RouterSettings settings(&design);
        for (const IdValue& set : c.settings) settings.Set(set.id, set.value);
        EXPECT_EQ(Text(design), std::string("autosave on\n") + c.commands + c.passes +
                                    "status_file\nwrite session \"/tmp/run/board.ses\"\n")
            << c.name;
    }
}

// Gives a design with two net classes and a workspace slot in which classes are marked. A marked
// class is one to leave out of routing. The slot is freed in the destructor's body, which runs
// before the design member is destroyed.
class NetSelectionTest : public WirelinkDoFileTest {
protected:
    NetSelectionTest() : m_slot(CWorkspace::Allocate(nullptr, 0)) {
        PlainSettings(m_design);
        m_power = m_design.AddNetClass("Power", 0, nullptr, nullptr, nullptr);
        m_signal = m_design.AddNetClass("Signal", 0, nullptr, nullptr, nullptr);
    }
    ~NetSelectionTest() override { CWorkspace::Free(m_slot); }

    // A null class makes a net that belongs to no class.
    void AddNet(const char* name, CNetClass* netClass) { m_design.AddNet(name)->SetNetClass(netClass); }

    // The lines between "autosave on" and the router's commands.
    std::string Selection(std::string* problems = nullptr) {
        std::string text;
        std::string found;
        EXPECT_TRUE(wirelink::DoFileText(&m_design, m_slot, kSession, text, found));
        if (problems) *problems = found;
        // The cut starts after the first line break, behind "autosave on", and ends at "grid
        // wire". With the fixture's settings no cost or limit line comes in between, so what is
        // left are the selection lines alone.
        const std::size_t start = text.find('\n') + 1;
        return text.substr(start, text.find("grid wire") - start);
    }

    CPcbDesign m_design;
    int m_slot;
    CNetClass* m_power;
    CNetClass* m_signal;
};

TEST_F(NetSelectionTest, NoMarkedClassSelectsNothing) {
    AddNet("GND", m_power);
    AddNet("D0", m_signal);
    // With no class left out there is no need for a selection, and the file has not even the
    // "unselect all nets" line.
    EXPECT_EQ(Selection(), "");
    // A net marked on its own is no class left out.
    m_design.FindNet("GND")->SetValue(m_slot, 1);
    EXPECT_EQ(Selection(), "");
}

TEST_F(NetSelectionTest, NetsOfUnmarkedClassesInDesignOrder) {
    AddNet("D1", m_signal);
    AddNet("GND", m_power);
    AddNet("NOCLASS", nullptr);
    AddNet("D0 (bus)", m_signal);
    m_power->SetValue(m_slot, 1);
    // GND is missing because its class is marked, and NOCLASS because it has no class at all. The
    // other two keep the order in which they were added, and the blank and the parentheses in the
    // second name stay as they are.
    EXPECT_EQ(Selection(), "unselect all nets\nselect net \"D1\"\nselect net \"D0 (bus)\"\n");
}

TEST_F(NetSelectionTest, NamesCannotAddRouterCommands) {
    // A quote would end the argument and a line break the command.
    AddNet("A\" \nroute 1\nwrite session \"/x", m_signal);
    // Names with a line feed or carriage return are dropped from the selection, while a quote
    // alone is only replaced: Q"uote is selected as Q__uote.
    AddNet("B\"\nquit", m_signal);
    AddNet("C\rclean 9", m_signal);
    AddNet("Q\"uote", m_signal);
    AddNet("GND", m_power);
    // Without a marked class there would be no select lines, and the names would not be tried.
    m_power->SetValue(m_slot, 1);
    std::string problems;
    // Dropping a net does not fail the do-file: the rest is still written, and the caller learns
    // of the dropped nets through the problems text, where a line break is shown as "?".
    EXPECT_EQ(Selection(&problems), "unselect all nets\nselect net \"Q__uote\"\n");
    EXPECT_EQ(problems,
              "Net A\" ?route 1?write session \"/x is left out of the router's commands: its name cannot stand on one "
              "command line.\nNet B\"?quit is left out of the router's commands: its name cannot stand on one command "
              "line.\nNet C?clean 9 is left out of the router's commands: its name cannot stand on one command line.\n");
}

// A name the rules change into another net's name gets the design file's
// distinct form, so the router is never handed the other net.
TEST_F(NetSelectionTest, NetsAreNamedAsTheDesignFileNamesThem) {
    AddNet("G\"ND", m_signal);
    AddNet("G__ND", m_signal);
    AddNet("GND", m_power);
    m_power->SetValue(m_slot, 1);
    // G"ND turns into G__ND, which another net already has. The net truly called G__ND keeps the
    // name although it was added later, and the changed one gets the suffix "#2".
    EXPECT_EQ(Selection(), "unselect all nets\nselect net \"G__ND#2\"\nselect net \"G__ND\"\n");
}

TEST_F(WirelinkDoFileTest, SessionPathsThatWouldChangeTheCommandAreRefused) {
    CPcbDesign design;
    PlainSettings(design);
    for (const char* path : {"/tmp/a\"b.ses", "/tmp/a\nquit\n.ses", "/tmp/a\r.ses", "/tmp/a\tb.ses"}) {
        // A non-empty start value, so the check below shows that a refusal clears the text and
        // does not merely leave it unwritten.
        std::string text = "stale";
        std::string problems;
        EXPECT_FALSE(wirelink::DoFileText(&design, -1, path, text, problems)) << path;
        EXPECT_EQ(text, "") << path;
        EXPECT_NE(problems.find("cannot be handed to the router"), std::string::npos) << path;
    }
    // Blanks and parentheses stay inside the quoted argument.
    EXPECT_NE(Text(design, -1, "/tmp/my boards (old)/b.ses").find("write session \"/tmp/my boards (old)/b.ses\"\n"),
              std::string::npos);
}

std::string ReadBytes(const std::filesystem::path& path) {
    // Binary mode keeps a platform from translating line ends, so the test sees the CR bytes that
    // were written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WirelinkDoFileTest, WrittenFileEndsEveryLineWithCrLf) {
    CPcbDesign design;
    PlainSettings(design);
    const std::filesystem::path path = m_temp.Path() / "board.do";
    // The text functions end lines with "\n" alone; the CR is added when the file is written. Each
    // line must have exactly one CR, the last one included.
    ASSERT_TRUE(wirelink::WriteDoFile(&design, -1, kSession, path.string().c_str()));
    EXPECT_EQ(ReadBytes(path), "autosave on\r\ngrid wire 10.0\r\ngrid via 25.0\r\nbus diagonal\r\nfanout 5 \r\n"
                               "route 50\r\nfilter 5\r\nclean 4\r\nrecorner diagonal\r\nstatus_file\r\n"
                               "write session \"/tmp/run/board.ses\"\r\n");
}

TEST_F(WirelinkDoFileTest, NothingIsWrittenForARefusedPathOrAMissingFolder) {
    CPcbDesign design;
    PlainSettings(design);
    const std::filesystem::path path = m_temp.Path() / "board.do";
    // The refusal has to come before the file is opened, or an empty board.do would be left in the
    // folder.
    EXPECT_FALSE(wirelink::WriteDoFile(&design, -1, "/tmp/a\"b.ses", path.string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The folder "none" does not exist, so the file cannot be opened, and the failure is returned
    // to the caller.
    EXPECT_FALSE(wirelink::WriteDoFile(&design, -1, kSession, (m_temp.Path() / "none" / "b.do").string().c_str()));
}

}  // namespace
