// The router, costs and rules dialogs driven by scripted answers: what OK
// stores and what the do-file then holds, what cancel and the refusals
// leave alone, which controls each choice enables, and the costs dialog's
// two modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "costs_dialog.h"
#include "design/design.h"
#include "design/net.h"
#include "design/parameters.h"
#include "design/style.h"
#include "design/workspace.h"
#include "router_dialogs.h"
#include "router_settings.h"
#include "rules_dialog.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/dialog_values.h"
#include "testing/host_fixture.h"
#include "utility/ui.h"

namespace {

using host::DialogStep;
using host::testing::Check;
using host::testing::DesignBuilder;
using host::testing::Select;
using host::testing::Text;
using wirelink::CCostsDialog;
using wirelink::CRouterDialog;
using wirelink::CRulesDialog;
using wirelink::RouterSettings;

constexpr const char* kSession = "/tmp/run/board.ses";
// Repeats the path of kSession inside a literal, so the two have to be changed together.
constexpr const char* kDoFileEnd = "status_file\nwrite session \"/tmp/run/board.ses\"\n";
// The passes of the default settings, as the do-file writes them.
constexpr const char* kDefaultPasses = "bus diagonal\nfanout 5 \nroute 50\nfilter 5\nclean 4\nrecorner diagonal\n";

// A setting's id in the design's routing parameters with the number stored or expected there.
struct IdValue {
    int id;
    long value;
};

std::string ReadBytes(const std::filesystem::path& path) {
    // Binary mode leaves the line ends as they are in the file; Lines below depends on seeing the
    // CR.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's text with its CR LF line ends made "\n"; a lone "\n" stays
// visible as "<LF>" so that a line written without its CR is caught.
std::string Lines(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The bound check comes first, so a CR as the last byte is not read past. For example
        // "a\r\nb\n" becomes "a\nb<LF>", which no expected text matches. A CR without a line feed
        // is copied as it is and shows up in the comparison too.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += '\n';
            ++i;
        } else if (bytes[i] == '\n') {
            text += "<LF>";
        } else {
            text += bytes[i];
        }
    }
    return text;
}

// Collects the numbers of the error entries in the host's journal, in journal order, so that a
// test can tell which refusal was given and that there was only one.
std::vector<long long> ErrorNumbers() {
    std::vector<long long> numbers;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error))
        numbers.push_back(entry.number);
    return numbers;
}

class WirelinkDialogTest : public host::testing::HostTest {
protected:
    WirelinkDialogTest() : m_builder(DesignBuilder::Pcb()), m_design(m_builder.Design()) {
        // The router dialog refuses OK on a design without a board outline, so the common design
        // needs one.
        m_design.AddBoard();
        // Lengths as plain numbers: thou with one decimal.
        m_design.SetUnits(UnitsThou);
        m_design.SetPrecision(1);
        m_doFile = m_temp.Path() / "board.do";
    }

    // Runs the router dialog on the design with the answer given.
    INT_PTR RunRouter(std::vector<DialogStep> steps, int* routeSet = nullptr) {
        // The answers have to be queued before DoModal, which plays them back. When they run out
        // and the dialog is still open, it is closed as cancelled; that is how a refused OK comes
        // back as IDCANCEL in these tests.
        host::Script::AnswerDialog(CRouterDialog::IDD, std::move(steps));
        CRouterDialog dialog(&m_design, m_doFile.string().c_str(), kSession);
        const INT_PTR result = dialog.DoModal();
        // TakeRouteSet hands over a workspace slot, or -1 when no net classes were left out. The
        // slot belongs to whoever takes it: a test that passes routeSet must free it, otherwise it
        // is freed here.
        int slot = dialog.TakeRouteSet();
        if (routeSet)
            *routeSet = slot;
        else if (slot != -1)
            CWorkspace::Free(slot);
        return result;
    }

    std::string DoFile() const { return Lines(ReadBytes(m_doFile)); }
    // Both lines use the track grid because, with no via grid set, the dialog takes the track grid
    // for both. It fits only tests that leave the two grid edits alone.
    std::string Grids() const {
        return "grid wire " + m_design.DsuToString(m_design.GetRoutingParameters()->GetTrackGrid()).str() +
               "\ngrid via " + m_design.DsuToString(m_design.GetRoutingParameters()->GetTrackGrid()).str() + "\n";
    }
    // Reads through the settings, which give the default for an id that is not stored. A test that
    // wants to know whether something was stored at all has to look at StoredCount.
    long Stored(int id) const { return RouterSettings(&m_design).Get(id); }
    // Counts the entries that are really in the design, without defaults.
    int StoredCount() const { return m_design.GetRoutingParameters()->GetCount(); }

    // The reference below is bound to the design inside this builder, so the builder has to be
    // declared first: members are initialized in the order of their declaration.
    DesignBuilder m_builder;
    CDesign& m_design;
    std::filesystem::path m_doFile;
};

// --- OK: the settings stored and the do-file written -------------------------------------------

TEST_F(WirelinkDialogTest, OkStoresExactlyTheRouterSettingsAndWritesTheDoFile) {
    wirelink::SetWantReport(true);
    EXPECT_EQ(RunRouter({DialogStep{{}, IDOK}}), IDOK);
    // Ids 0 and 551 are the track and via grid. With nothing set before, OK writes the same value
    // into both.
    const long grid = m_design.GetRoutingParameters()->GetTrackGrid();
    const IdValue expected[] = {{500, 1}, {501, 1}, {502, 5},   {503, 1},   {504, 50},  {505, 1},
                                {506, 5}, {507, 1}, {508, 4},   {509, 1},   {510, 1},   {552, 0},
                                {553, 1}, {511, 0}, {514, 0},   {0, grid},  {551, grid}};
    for (const IdValue& e : expected) {
        // A number no setting here has, so a lookup that reports success without filling in the
        // value is noticed.
        long value = -12345;
        EXPECT_TRUE(m_design.GetRoutingParameters()->GetValue(e.id, value)) << e.id;
        EXPECT_EQ(value, e.value) << e.id;
    }
    // Nothing else: the costs and rules are their dialogs' business.
    EXPECT_EQ(StoredCount(), static_cast<int>(std::size(expected)));
    // The dialog stored the defaults, so the passes are those of kDefaultPasses and no cost or
    // limit line is written.
    EXPECT_EQ(DoFile(), "autosave on\n" + Grids() + kDefaultPasses + kDoFileEnd);
    EXPECT_TRUE(ErrorNumbers().empty());
}

// One run of the router dialog, with the costs and rules dialogs opened from it when they have
// answers. An empty list for either leaves that dialog unopened.
struct OkCase {
    const char* name;
    std::vector<IdValue> before;                        // stored before the dialog opens
    std::vector<DialogStep> costs;                      // answer of the costs dialog, when opened
    std::vector<DialogStep> rules;                      // answer of the rules dialog, when opened
    std::vector<host::ControlValue> router;             // router dialog controls before OK
    std::vector<IdValue> stored;                        // stored afterwards
    std::string commands;                               // the do-file between "autosave on" and the passes
    std::string passes;                                 // the do-file from the passes to "status_file"
};

class WirelinkOkTest : public WirelinkDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(WirelinkOkTest, StoresTheSettingsAndWritesTheirCommands) {
    const OkCase& c = GetParam();
    RouterSettings settings(&m_design);
    // Set before the dialog opens so that its grid edits show round numbers and OK writes them
    // back as the two lines of kGrids.
    settings.Set(wirelink::kTrackGrid, CDesign::ThouToDsu(10));
    settings.Set(wirelink::kViaGrid, CDesign::ThouToDsu(25));
    // Comes after the grids, so a case could replace them as well.
    for (const IdValue& set : c.before) settings.Set(set.id, set.value);
    std::vector<DialogStep> steps;
    if (!c.costs.empty()) {
        // The inner dialog's answer is queued under its own dialog id and waits there until the
        // router dialog's step presses the button that opens it.
        host::Script::AnswerDialog(CCostsDialog::IDD, c.costs);
        steps.push_back(DialogStep{{}, CRouterDialog::IDC_COSTS});
    }
    if (!c.rules.empty()) {
        host::Script::AnswerDialog(CRulesDialog::IDD, c.rules);
        steps.push_back(DialogStep{{}, CRouterDialog::IDC_RULES});
    }
    // The router's own values go into the last step, after the inner dialogs have closed, together
    // with the OK that writes the do-file. A changed cost or rule must therefore have reached the
    // design by then.
    steps.push_back(DialogStep{c.router, IDOK});
    ASSERT_EQ(RunRouter(steps), IDOK);
    for (const IdValue& e : c.stored) EXPECT_EQ(Stored(e.id), e.value) << e.id;
    // The whole file is compared, so an extra command fails the case as well as a missing one.
    EXPECT_EQ(DoFile(), "autosave on\n" + c.commands + c.passes + kDoFileEnd);
}

// A std::string, because the cases join literals to it with "+", which two literals alone do not
// allow.
const std::string kGrids = "grid wire 10.0\ngrid via 25.0\n";

// Lengths may carry a unit: "0.5 mm" is stored as 5000 units, and 5000 / 254 prints as 19.7 thou.
// Factors are stored times 10000 and read from the start of the text, so "0.5x" gives 5000, while
// "1.00" gives the neutral 10000 and writes no line. The level lists hold, from entry 0 on, -1,
// 100, 50, 25, 8 and 0; entry 3 is therefore 25, medium. The squeeze level goes into id 535, which
// is the way limit's switch: 8 brings in "limit way 300.0" and 0 does not.
INSTANTIATE_TEST_SUITE_P(
    Settings, WirelinkOkTest,
    ::testing::Values(
        OkCase{"PassesAndSwitches",
               {},
               {},
               {},
               {Check(1000, 0), Text(1001, "7"), Text(1002, "120"), Check(1008, 0), Text(1011, "2"), Check(1010, 0),
                Check(1014, 0), Check(1015, 1), Check(1017, 1), Check(1018, 1)},
               {{500, 0}, {502, 7}, {504, 120}, {505, 0}, {506, 5}, {508, 2}, {509, 0}, {510, 0}, {552, 1}, {511, 1},
                {514, 1}},
               kGrids,
               "fanout 7 \nroute 120\nclean 2\n"},
        OkCase{"GridsInOtherUnits",
               {},
               {},
               {},
               {Text(1065, "0.5 mm"), Text(1066, "12.5")},
               {{0, 5000}, {551, CDesign::DsuFromUserUnits(12.5, UnitsThou)}},
               "grid wire 19.7\ngrid via 12.5\n",
               kDefaultPasses},
        OkCase{"TaxFactors",
               {{517, 30000}},
               {DialogStep{{Check(1030, 1), Text(1044, "1.5"), Check(1032, 1), Text(1046, "2.25"), Check(1036, 1),
                            Text(1050, "1.00"), Check(1034, 1), Text(1048, "0.5x")},
                           IDOK}},
               {},
               {},
               {{515, 1}, {516, 1}, {517, 15000}, {521, 1}, {522, 22500}, {533, 1}, {534, 10000}, {527, 1},
                {528, 5000}, {519, 0}},
               "tax way 1.500000\ntax via 2.250000\ntax off_centre 0.500000\n" + kGrids,
               kDefaultPasses},
        // Level mode; a squeeze level of 0 under the shared id leaves the way limit off.
        OkCase{"CostLevels",
               {{517, 30000}},
               {DialogStep{{Check(1028, 1), Check(1030, 1), Select(1037, 3), Check(1031, 1), Select(1038, 2),
                            Check(1033, 1), Select(1040, 0), Check(1036, 1), Select(1043, 5), Check(1035, 1),
                            Select(1042, 1)},
                           IDOK}},
               {},
               {},
               {{515, 0}, {518, 25}, {520, 50}, {526, -1}, {535, 0}, {532, 100}, {517, 30000}},
               "cost way medium\ncost cross high\ncost side_exit forbidden\ncost squeeze free\n" + kGrids,
               kDefaultPasses},
        // A squeeze level other than 0 is the way limit switched on in the do-file.
        OkCase{"SqueezeLevelSwitchesTheWayLimitOn",
               {},
               {DialogStep{{Check(1028, 1), Check(1036, 1), Select(1043, 4)}, IDOK}},
               {},
               {},
               {{535, 8}},
               "cost squeeze low\nlimit way 300.0\n" + kGrids,
               kDefaultPasses},
        OkCase{"EveryLimit",
               {},
               {},
               {DialogStep{{Check(1058, 1), Text(1054, "120"), Check(1055, 1), Text(1051, "4"), Check(1057, 1),
                            Text(1053, "0"), Check(1056, 1), Text(1052, " 12")},
                           IDOK}},
               {},
               {{535, 1}, {536, CDesign::ThouToDsu(120)}, {537, 1}, {538, 4}, {539, 1}, {540, 0}, {541, 1}, {542, 12}},
               "limit way 120.0\nlimit bend 4\nlimit cross 0\nlimit via 12\n" + kGrids,
               kDefaultPasses},
        OkCase{"LimitsOffKeepTheirValues",
               {{536, 1234}, {538, 6}},
               {},
               {DialogStep{{Text(1054, "1"), Text(1051, "9")}, IDOK}},
               {},
               {{535, 0}, {536, 1234}, {537, 0}, {538, 6}},
               kGrids,
               kDefaultPasses},
        OkCase{"FanoutInAndOut",
               {},
               {},
               {DialogStep{{Check(1059, 1), Select(1060, 0), Check(1061, 1), Check(1062, 1), Check(1063, 0)}, IDOK}},
               {},
               {{543, 1}, {544, 0}, {545, 1}, {546, 1}, {547, 0}},
               kGrids,
               "bus diagonal\nfanout 5 (direction in_out)(pin_share on) (via_share off) \nroute 50\nfilter 5\n"
               "clean 4\nrecorner diagonal\n"},
        OkCase{"FanoutInWithMaximumLength",
               {},
               {},
               {DialogStep{{Check(1059, 1), Select(1060, 1), Check(1064, 1), Text(1065, "80")}, IDOK}},
               {},
               {{543, 1}, {544, 1}, {548, 1}, {549, CDesign::ThouToDsu(80)}},
               kGrids,
               "bus diagonal\nfanout 5 (direction in) (max_len 80.0) \nroute 50\nfilter 5\nclean 4\n"
               "recorner diagonal\n"},
        OkCase{"FanoutOut",
               {},
               {},
               {DialogStep{{Check(1059, 1), Select(1060, 2), Check(1061, 1)}, IDOK}},
               {},
               {{544, 2}, {546, 0}, {547, 1}},
               kGrids,
               "bus diagonal\nfanout 5 (direction out) (pin_share off) (via_share on) \nroute 50\nfilter 5\n"
               "clean 4\nrecorner diagonal\n"}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

TEST_F(WirelinkDialogTest, NetClassesLeftOutSelectTheOthersAndMakeTheRouteSet) {
    CNetClass* power = m_design.AddNetClass("Power", 0, nullptr, nullptr, nullptr);
    CNetClass* signal = m_design.AddNetClass("Signal", 0, nullptr, nullptr, nullptr);
    CNet* d1 = m_design.AddNet("D1");
    d1->SetNetClass(signal);
    m_design.AddNet("GND")->SetNetClass(power);
    // Has no net class. Once a class is left out, only nets of the other classes are selected, so
    // this net is not routed either.
    CNet* loose = m_design.AddNet("LOOSE");
    CNet* d0 = m_design.AddNet("D0");
    d0->SetNetClass(signal);
    // Dialog 30010 chooses the net classes; the class typed into it is the one left out.
    host::Script::AnswerDialog(30010, {DialogStep{{Text(1001, "Power")}, IDOK}});
    int routeSet = -1;
    ASSERT_EQ(RunRouter({DialogStep{{}, CRouterDialog::IDC_NET_CLASSES}, DialogStep{{}, IDOK}}, &routeSet), IDOK);
    const std::string text = DoFile();
    // With default costs and limits the text before "grid wire" is just the first line and the
    // selection.
    EXPECT_EQ(text.substr(0, text.find("grid wire")),
              "autosave on\nunselect all nets\nselect net \"D1\"\nselect net \"D0\"\n");
    // A slot other than -1 was handed over, and it marks the same nets as the select lines: D1 and
    // D0, but neither GND nor the net without a class.
    ASSERT_NE(routeSet, -1);
    EXPECT_TRUE(d1->HasValue(routeSet));
    EXPECT_TRUE(d0->HasValue(routeSet));
    EXPECT_FALSE(m_design.FindNet("GND")->HasValue(routeSet));
    EXPECT_FALSE(loose->HasValue(routeSet));
    CWorkspace::Free(routeSet);

    // Nothing marked: every net is routed and none is selected.
    ASSERT_EQ(RunRouter({DialogStep{{}, IDOK}}, &routeSet), IDOK);
    EXPECT_EQ(routeSet, -1);
    // The search for "select" finds "unselect" too, so this also rules out the line that unselects
    // all nets. It holds because the class marks of the first run did not carry over to the second
    // dialog.
    EXPECT_EQ(DoFile().find("select"), std::string::npos);
}

// --- the ways out that store nothing, or not everything --------------------------------------

TEST_F(WirelinkDialogTest, CancelChangesNothing) {
    wirelink::SetWantReport(true);
    EXPECT_EQ(RunRouter({DialogStep{{Text(1002, "7"), Check(1000, 0), Check(1019, 0), Text(1065, "3")}, IDCANCEL}}),
              IDCANCEL);
    // Stored would not show a difference here, as it falls back to defaults; the count proves that
    // the design's parameters are still empty.
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_doFile));
    EXPECT_TRUE(wirelink::GetWantReport());

    // Nor do the costs and rules dialogs when cancelled.
    host::Script::AnswerDialog(CCostsDialog::IDD, {DialogStep{{Check(1028, 1), Check(1030, 1)}, IDCANCEL}});
    // Both inner answers are queued before the router dialog starts, and its first two steps then
    // open the dialogs one after the other.
    host::Script::AnswerDialog(CRulesDialog::IDD, {DialogStep{{Check(1058, 1), Text(1054, "5")}, IDCANCEL}});
    EXPECT_EQ(RunRouter({DialogStep{{}, CRouterDialog::IDC_COSTS}, DialogStep{{}, CRouterDialog::IDC_RULES},
                         DialogStep{{}, IDCANCEL}}),
              IDCANCEL);
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(WirelinkDialogTest, SaveAndCloseStoresWithoutTheDoFile) {
    // DoModal returns the button's own id, so a caller can tell saving alone from OK, after which
    // routing goes on.
    EXPECT_EQ(RunRouter({DialogStep{{Text(1002, "33"), Check(1019, 0)}, CRouterDialog::IDC_SAVE_AND_CLOSE}}),
              CRouterDialog::IDC_SAVE_AND_CLOSE);
    EXPECT_EQ(Stored(wirelink::kRoutingPasses), 33);
    EXPECT_FALSE(std::filesystem::exists(m_doFile));
    // The report box is left to the caller.
    EXPECT_TRUE(wirelink::GetWantReport());
}

TEST_F(WirelinkDialogTest, TheReportBoxIsHandedToTheCaller) {
    // Starts at the opposite of what the box is set to, so the two values can be told apart after
    // OK.
    wirelink::SetWantReport(false);
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Check(1019, 1)}, IDOK}});
    CRouterDialog dialog(&m_design, m_doFile.string().c_str(), kSession);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The box's state is kept in the dialog object after OK. The shared value is still false, as
    // it is up to the caller to pass the new state on.
    EXPECT_TRUE(dialog.GetWantReport());
    EXPECT_FALSE(wirelink::GetWantReport());
}

TEST_F(WirelinkDialogTest, NoBoardOutlineKeepsTheDialogOpen) {
    // A plain design without AddBoard, in place of the fixture's design, which has an outline.
    CPcbDesign design;
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1002, "44")}, IDOK}});
    CRouterDialog dialog(&design, m_doFile.string().c_str(), kSession);
    // The script has no step after the refused OK, so the host closes the dialog as cancelled and
    // journals it as left open. The journal entry is what tells a refusal from a pressed Cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ErrorNumbers(), std::vector<long long>{8741});
    // The outline is checked before anything is stored: the 44 passes must not reach the design.
    EXPECT_EQ(design.GetRoutingParameters()->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_doFile));
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::DialogLeftOpen).size(), 1u);
}

TEST_F(WirelinkDialogTest, SurfaceMountPartOnASideWithoutCopperKeepsTheDialogOpen) {
    // The symbol's pads lie on the top copper layer alone, so the part needs copper only on the
    // side it is placed on.
    m_builder.RowSymbol("SMD", 2, 25400, m_design.FindLayer(3, SideTop, UsageCopper, nullptr));
    m_builder.Part("P", "SMD");
    m_builder.Place("U1", "P", CPoint(), CAngle());
    // On top, with the bottom layer gone, the part is fine.
    m_design.DeleteLayer(m_builder.Layer("Bottom"));
    EXPECT_EQ(RunRouter({DialogStep{{}, IDOK}}), IDOK);
    std::filesystem::remove(m_doFile);
    // The first OK stored 50 passes. With the entry removed, the check after the second run sees
    // the default 50 if nothing was stored and 44 if the refused dialog did store its value.
    m_design.GetRoutingParameters()->DeleteValue(wirelink::kRoutingPasses);

    // Mirrored to the bottom it has no copper layer there.
    m_builder.Place("U2", "P", CPoint(0, 254000), CAngle(), true);
    EXPECT_EQ(RunRouter({DialogStep{{Text(1002, "44")}, IDOK}}), IDCANCEL);
    // The part on the wrong side has an error number of its own, other than the 8741 for a board
    // without an outline.
    EXPECT_EQ(ErrorNumbers(), std::vector<long long>{8743});
    EXPECT_EQ(Stored(wirelink::kRoutingPasses), 50);
    EXPECT_FALSE(std::filesystem::exists(m_doFile));
}

TEST_F(WirelinkDialogTest, UnreadableEntriesKeepTheDialogOpen) {
    // A passes edit and a grid edit that hold no number: the user is told,
    // nothing is stored and no do-file is written.
    for (const host::ControlValue& value : {Text(1002, "many"), Text(1065, "fine"), Text(1066, "10 furlong")}) {
        SCOPED_TRACE(value.value);
        // The journal goes on growing between runs, so it is emptied for the count of message
        // boxes to cover this value alone.
        host::Journal::Clear();
        EXPECT_EQ(RunRouter({DialogStep{{value}, IDOK}}), IDCANCEL);
        EXPECT_EQ(StoredCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(m_doFile));
        EXPECT_EQ(host::Journal::OfKind(host::JournalKind::MessageBox).size(), 1u);
    }
}

TEST_F(WirelinkDialogTest, ADoFileThatCannotBeWrittenKeepsTheDialogOpen) {
    // The folder is not created, so opening the do-file fails after the dialog's values have
    // passed their checks.
    m_doFile = m_temp.Path() / "no such folder" / "board.do";
    // Starts at 0 and not at -1, so the check below proves that the dialog reported no route set.
    int routeSet = 0;
    EXPECT_EQ(RunRouter({DialogStep{{}, IDOK}}, &routeSet), IDCANCEL);
    EXPECT_EQ(routeSet, -1);
    ASSERT_EQ(host::Journal::OfKind(host::JournalKind::Error).size(), 1u);
    // The user is told through an error entry, not a message box.
    EXPECT_NE(host::Journal::OfKind(host::JournalKind::Error)[0].text.find("could not be created"), std::string::npos);
}

// --- what each choice enables ------------------------------------------------------------------

struct ControlCase {
    const char* name;
    std::vector<host::ControlValue> values;
    std::vector<int> enabled;
    std::vector<int> disabled;
};

// Combines the design and dialog helpers with a table of choices; the enabled and disabled lists
// name the controls to look at, not the complete state of the dialog.
class WirelinkRouterControlTest : public WirelinkDialogTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(WirelinkRouterControlTest, ChoicesEnableTheirControls) {
    const ControlCase& c = GetParam();
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{c.values, IDCANCEL}});
    // The dialog object is built here and not through RunRouter, since its controls are asked for
    // their state after DoModal has returned, while the object still exists.
    CRouterDialog dialog(&m_design, m_doFile.string().c_str(), kSession);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    for (int id : c.enabled) EXPECT_TRUE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    for (int id : c.disabled) EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    // Control 1055 has to stay hidden whatever the choices are.
    EXPECT_FALSE(dialog.GetDlgItem(1055)->IsWindowVisible());
}

// Switching a step off locks the controls for its passes: 1003 goes with the fanout's 1001 and
// 1005 with the routing's 1002. Setting 1015, which keeps the existing tracks, locks 1016. The
// last case switches a step off and on in a single answer, so the controls have to follow each
// click and not only the state at opening.
INSTANTIATE_TEST_SUITE_P(
    Rules, WirelinkRouterControlTest,
    ::testing::Values(ControlCase{"Defaults", {}, {1001, 1004, 1002, 1006, 1007, 1009, 1011, 1013, 1016}, {}},
                      ControlCase{"StepsOff",
                                  {Check(1003, 0), Check(1005, 0), Check(1008, 0), Check(1012, 0)},
                                  {1016},
                                  {1001, 1004, 1002, 1006, 1007, 1009, 1011, 1013}},
                      ControlCase{"KeepTracksLocksTheArcs", {Check(1015, 1)}, {1015}, {1016}},
                      ControlCase{"StepOffAndOnAgain", {Check(1005, 0), Check(1005, 1)}, {1002, 1006}, {}}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(WirelinkDialogTest, RouterDialogLoadsTheStoredSettings) {
    RouterSettings settings(&m_design);
    // Values that differ from the defaults, so a control that shows its default is caught. The
    // grids are in design units: 2540 / 254 is shown as 10.0 and 1270 / 254 as 5.0.
    const IdValue stored[] = {{501, 0}, {502, 9}, {504, 321}, {507, 0}, {552, 1}, {511, 1}, {0, 2540}, {551, 1270}};
    for (const IdValue& set : stored) settings.Set(set.id, set.value);
    // The report box 1019 takes its opening state from this value and not from the stored
    // settings, hence the 0 expected for it.
    wirelink::SetWantReport(false);
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{}, IDCANCEL}});
    CRouterDialog dialog(&m_design, m_doFile.string().c_str(), kSession);
    dialog.DoModal();
    CString text;
    const std::pair<int, const char*> texts[] = {{1001, "9"}, {1002, "321"}, {1065, "10.0"}, {1066, "5.0"}};
    for (const auto& [id, expected] : texts) {
        dialog.GetDlgItemText(id, text);
        EXPECT_EQ(text.str(), expected) << id;
    }
    // 1005 and 1000 have no stored value above and show their default, on.
    const std::pair<int, UINT> checks[] = {{1003, 0}, {1005, 1}, {1012, 0}, {1015, 1}, {1017, 1}, {1019, 0}, {1000, 1}};
    for (const auto& [id, expected] : checks) EXPECT_EQ(dialog.IsDlgButtonChecked(id), expected) << id;
    // The enabling is worked out at opening too: the fanout step is stored as off, which locks
    // 1001, and keeping the tracks is stored as on, which locks 1016.
    EXPECT_FALSE(dialog.GetDlgItem(1001)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(1016)->IsWindowEnabled());
}

TEST_F(WirelinkDialogTest, DefaultsResetAllButTheBusRecornerOffGridLevelGridsAndSlot) {
    RouterSettings settings(&m_design);
    // The ids that the Defaults button leaves alone: the bus and recorner switches, the off-grid
    // level, both grids and id 554. All of them must still be there after the OK that follows.
    const IdValue kept[] = {{500, 0}, {509, 0}, {526, 25}, {551, 1270}, {554, 7}, {0, 2540}};
    for (const IdValue& set : kept) settings.Set(set.id, set.value);
    settings.Set(wirelink::kRoutingPasses, 7);
    settings.Set(wirelink::kCostMode, 0);
    settings.Set(wirelink::kWayLimitOn, 1);
    settings.Set(wirelink::kKeepExistingTracks, 1);
    // The 77 is typed and then replaced by Defaults in the same step. OK stores what the edit
    // shows afterwards, so 50 proves that the button refreshed the controls as well as the
    // settings.
    host::Script::AnswerDialog(CRouterDialog::IDD,
                               {DialogStep{{Text(1002, "77")}, CRouterDialog::IDC_DEFAULTS}, DialogStep{{}, IDOK}});
    // Taken before the inner block opens; the dialog's destructor at the end of that block has to
    // bring the help stack back to this depth.
    const std::size_t helpDepth = CHelpContext::Stack().size();
    {
        CRouterDialog dialog(&m_design, m_doFile.string().c_str(), kSession);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The router's help stands while the dialog lives.
        EXPECT_EQ(CHelpContext::Current(), 2428u);
        // The controls show the defaults again; the kept switches their stored values.
        EXPECT_EQ(dialog.IsDlgButtonChecked(1000), 0u);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1010), 0u);
    }
    EXPECT_EQ(CHelpContext::Stack().size(), helpDepth);
    for (const IdValue& e : kept) EXPECT_EQ(Stored(e.id), e.value) << e.id;
    EXPECT_EQ(Stored(wirelink::kRoutingPasses), 50);
    EXPECT_EQ(Stored(wirelink::kKeepExistingTracks), 0);
    // The mode was set to levels and the way limit switched on before; Defaults returns to tax
    // factors and switches the limit off.
    EXPECT_TRUE(RouterSettings(&m_design).GetTaxMode());
    EXPECT_FALSE(RouterSettings(&m_design).GetWayLimitOn());
}

// --- the costs dialog --------------------------------------------------------------------------

class WirelinkCostsTest : public WirelinkDialogTest {
protected:
    // Runs the costs dialog; `inspect` sees it while it still lives.
    template <class Inspect>
    INT_PTR RunCosts(std::vector<DialogStep> steps, Inspect inspect) {
        // Queues the answer, runs the dialog and then hands it to the inspector. The dialog is a
        // local object, so the inspector must not keep a pointer to it or its controls.
        host::Script::AnswerDialog(CCostsDialog::IDD, std::move(steps));
        CCostsDialog dialog(&m_design);
        const INT_PTR result = dialog.DoModal();
        inspect(dialog);
        return result;
    }
    // For tests that look only at the result and the stored settings.
    INT_PTR RunCosts(std::vector<DialogStep> steps) {
        return RunCosts(std::move(steps), [](CCostsDialog&) {});
    }
};

TEST_F(WirelinkCostsTest, ModeSwitchShowsTheControlsOfTheMode) {
    RouterSettings settings(&m_design);
    // This one stored entry is also what the count at the end of the test expects, as every run
    // here ends in Cancel.
    settings.Set(516, 1);  // way cost on
    for (const bool levels : {false, true}) {
        SCOPED_TRACE(levels);
        std::vector<host::ControlValue> values;
        // In the first round no mode is clicked, which tests the default, tax factors. In the
        // second round 1028 switches to levels.
        if (levels) values.push_back(Check(1028, 1));
        RunCosts({DialogStep{values, IDCANCEL}}, [&](CCostsDialog& dialog) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(1029), levels ? 0u : 1u);
            for (int item = 0; item < wirelink::kCostItemCount; ++item) {
                // The edit and the list of an item are found through the dialog's own mapping from
                // item number to control id, so the loop covers all items without a second table.
                CWnd* tax = dialog.GetDlgItem(CCostsDialog::TaxEditOf(item));
                CWnd* level = dialog.GetDlgItem(CCostsDialog::LevelComboOf(item));
                // Comparing with 0 turns the BOOL into a bool, so that any non-zero answer counts
                // as visible.
                EXPECT_EQ(tax->IsWindowVisible() != 0, !levels) << item;
                EXPECT_EQ(level->IsWindowVisible() != 0, levels) << item;
                // Only the way item is on: its control of the mode is the only one enabled.
                EXPECT_EQ(tax->IsWindowEnabled() != 0, !levels && item == 0) << item;
                EXPECT_EQ(level->IsWindowEnabled() != 0, levels && item == 0) << item;
            }
        });
    }
    // Back to tax factors, and an item switched on enables its edit.
    RunCosts({DialogStep{{Check(1028, 1), Check(1029, 1), Check(1033, 1)}, IDCANCEL}}, [](CCostsDialog& dialog) {
        // 1033 switches the off-grid item on, and 1047 is its factor edit. Its level list 1040
        // must be hidden again, although the same answer passed through level mode first.
        EXPECT_TRUE(dialog.GetDlgItem(1047)->IsWindowEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(1047)->IsWindowVisible());
        EXPECT_FALSE(dialog.GetDlgItem(1040)->IsWindowVisible());
    });
    EXPECT_EQ(StoredCount(), 1);
}

TEST_F(WirelinkCostsTest, TheHiddenControlsOfTheOtherModeTakeNoInput) {
    // In tax mode the level lists are hidden: a choice there stores nothing.
    EXPECT_EQ(RunCosts({DialogStep{{Check(1030, 1), Select(1037, 1), Text(1044, "2")}, IDOK}}), IDOK);
    // The default of the way level. Id 518 also holds the cross factor, but the cross item is off,
    // so nothing is written there.
    EXPECT_EQ(Stored(518), -1);
    // The factor "2" is stored times 10000.
    EXPECT_EQ(Stored(517), 20000);
    // In level mode the tax edits are hidden.
    EXPECT_EQ(RunCosts({DialogStep{{Check(1028, 1), Text(1044, "3"), Select(1037, 1)}, IDOK}}), IDOK);
    // The "3" typed into the hidden edit is ignored and the factor of the first run stays.
    EXPECT_EQ(Stored(517), 20000);
    // Entry 1 of the level list stands for 100. The way item needs no click in this run, because
    // the first run stored it as switched on.
    EXPECT_EQ(Stored(518), 100);
    EXPECT_EQ(Stored(515), 0);
}

TEST_F(WirelinkCostsTest, OpeningShowsTheStoredFactorsAndLevels) {
    RouterSettings settings(&m_design);
    // The way level 25 is also the cross factor: 0.0025, shown as 0.00.
    const IdValue stored[] = {{516, 1}, {518, 25}, {522, 12345}, {523, 8}, {526, 10000}, {529, -1}, {524, 1}};
    for (const IdValue& set : stored) settings.Set(set.id, set.value);
    // Level mode is stored, yet the factor edits are filled as well, so that a switch of the mode
    // shows the right numbers at once.
    settings.Set(wirelink::kCostMode, 0);
    RunCosts({DialogStep{{}, IDCANCEL}}, [](CCostsDialog& dialog) {
        EXPECT_EQ(dialog.IsDlgButtonChecked(1028), 1u);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1030), 1u);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1033), 1u);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1031), 0u);
        CString text;
        // 1044 shows the default factor, as id 517 is not stored; 12345 is shown with two decimals
        // as 1.23, so opening the dialog can show less than what is stored.
        const std::pair<int, const char*> texts[] = {{1044, "1.00"}, {1045, "0.00"}, {1046, "1.23"}};
        for (const auto& [id, expected] : texts) {
            dialog.GetDlgItemText(id, text);
            EXPECT_EQ(text.str(), expected) << id;
        }
        auto selection = [&](int id) { return dialog.GetDlgItem(id)->State().selection; };
        EXPECT_EQ(selection(1037), 3);   // 25
        EXPECT_EQ(selection(1039), 4);   // 8
        // Id 526 may hold a number that matches no entry of the list. The list then opens without
        // a choice instead of showing a wrong level.
        EXPECT_EQ(selection(1040), -1);  // 10000 is no level
        EXPECT_EQ(selection(1041), 0);   // -1, "Not set"
        // "Not set" and the five levels from 100 down to 0.
        EXPECT_EQ(dialog.GetDlgItem(1037)->State().items.size(), 6u);
    });
}

TEST_F(WirelinkCostsTest, OffItemsAndUnreadableEntriesKeepTheirStoredValues) {
    RouterSettings settings(&m_design);
    // No two of these values are equal, so a factor written under the wrong id would be seen.
    const IdValue stored[] = {{522, 40000}, {525, 30000}, {528, 7000}, {529, 50}};
    for (const IdValue& set : stored) settings.Set(set.id, set.value);
    // The via factor is readable, the off-grid factor is not: it keeps its own
    // value rather than taking the via's. The off-centre item is off.
    EXPECT_EQ(RunCosts({DialogStep{{Check(1032, 1), Text(1046, "2.5"), Check(1033, 1), Text(1047, "lots"),
                                    Check(1034, 1), Text(1048, "9"), Check(1034, 0)},
                                   IDOK}}),
              IDOK);
    // The text "2.5" times 10000.
    EXPECT_EQ(Stored(522), 25000);
    EXPECT_EQ(Stored(525), 30000);
    // The 9 was typed while the item was on, but the item was switched off again before OK, so its
    // edit is not read.
    EXPECT_EQ(Stored(528), 7000);
    EXPECT_EQ(Stored(524), 1);
    EXPECT_EQ(Stored(527), 0);
    // Factors too large for the setting and nonsense numbers are no factors.
    for (const char* text : {"1e300", "inf", "nan", "", "-", "300000"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RunCosts({DialogStep{{Check(1032, 1), Text(1046, text)}, IDOK}}), IDOK);
        EXPECT_EQ(Stored(522), 25000);
    }
    // Level mode with no entry chosen keeps the level.
    EXPECT_EQ(RunCosts({DialogStep{{Check(1028, 1), Check(1034, 1), Select(1041, 99)}, IDOK}}), IDOK);
    // Entry 99 does not exist, so the list has no choice and the stored 50 must not be replaced.
    EXPECT_EQ(Stored(529), 50);
}

TEST_F(WirelinkCostsTest, HelpContextLivesWithTheDialog) {
    // The depth is compared again after RunCosts has destroyed its dialog, so a help context that
    // is pushed but not taken off again is noticed.
    const std::size_t depth = CHelpContext::Stack().size();
    RunCosts({DialogStep{{}, IDCANCEL}}, [](CCostsDialog&) { EXPECT_EQ(CHelpContext::Current(), 2430u); });
    EXPECT_EQ(CHelpContext::Stack().size(), depth);
}

// --- the rules dialog --------------------------------------------------------------------------

class WirelinkRulesTest : public WirelinkDialogTest {
protected:
    template <class Inspect>
    INT_PTR RunRules(std::vector<DialogStep> steps, Inspect inspect) {
        // Works like RunCosts: the answer is queued first, and the inspector sees the dialog after
        // DoModal but before its destruction.
        host::Script::AnswerDialog(CRulesDialog::IDD, std::move(steps));
        CRulesDialog dialog(&m_design);
        const INT_PTR result = dialog.DoModal();
        inspect(dialog);
        return result;
    }
    INT_PTR RunRules(std::vector<DialogStep> steps) {
        return RunRules(std::move(steps), [](CRulesDialog&) {});
    }
};

TEST_F(WirelinkRulesTest, OpeningShowsTheStoredRulesAndEnablesWhatIsOn) {
    RouterSettings settings(&m_design);
    // Bends (537) and the fanout direction (543) are on. The crossing count and the via sharing
    // have values, but their switches are off.
    const IdValue stored[] = {{537, 1}, {538, 4}, {540, 17}, {543, 1}, {544, 2}, {545, 0}, {547, 1}};
    for (const IdValue& set : stored) settings.Set(set.id, set.value);
    RunRules({DialogStep{{}, IDCANCEL}}, [](CRulesDialog& dialog) {
        EXPECT_EQ(CHelpContext::Current(), 2433u);
        CString text;
        // The last three texts are defaults: -1 for no via limit, and 300 and 100 thou for the two
        // lengths.
        const std::pair<int, const char*> texts[] = {
            {1051, "4"}, {1053, "17"}, {1052, "-1"}, {1054, "300.0"}, {1065, "100.0"}};
        for (const auto& [id, expected] : texts) {
            dialog.GetDlgItemText(id, text);
            EXPECT_EQ(text.str(), expected) << id;
        }
        const host::ControlState& direction = dialog.GetDlgItem(1060)->State();
        ASSERT_EQ(direction.items.size(), 3u);
        EXPECT_EQ(direction.selection, 2);
        EXPECT_EQ(direction.items[0].first.str(), "In and out");
        EXPECT_EQ(direction.items[2].first.str(), "Out");
        // Only the controls whose own switch is on are enabled. 1063 is locked and still shows its
        // stored check mark, so a rule that is off keeps its value in view.
        for (int id : {1051, 1060}) EXPECT_TRUE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        for (int id : {1054, 1053, 1052, 1062, 1063, 1065}) EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_EQ(dialog.IsDlgButtonChecked(1063), 1u);
    });
    // Clicking a switch enables its controls.
    RunRules({DialogStep{{Check(1061, 1), Check(1055, 0)}, IDCANCEL}}, [](CRulesDialog& dialog) {
        EXPECT_TRUE(dialog.GetDlgItem(1062)->IsWindowEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(1063)->IsWindowEnabled());
        // The bend limit is on in the stored settings; clicking its switch off has to lock the
        // edit without waiting for OK.
        EXPECT_FALSE(dialog.GetDlgItem(1051)->IsWindowEnabled());
    });
    // Both runs were cancelled, so the count is still that of the entries set up here.
    EXPECT_EQ(StoredCount(), static_cast<int>(std::size(stored)));
}

TEST_F(WirelinkRulesTest, UnreadableCountsKeepTheirStoredValues) {
    RouterSettings settings(&m_design);
    // Three different counts, so a count stored under a neighbour's id would fail the checks.
    settings.Set(wirelink::kBendLimit, 6);
    settings.Set(wirelink::kCrossLimit, 3);
    settings.Set(wirelink::kViaLimit, 2);
    // The first number of the text counts; no number, or one too large, keeps the stored count.
    EXPECT_EQ(RunRules({DialogStep{{Check(1055, 1), Text(1051, "8 bends"), Check(1057, 1), Text(1053, "few"),
                                    Check(1056, 1), Text(1052, "99999999999")},
                                   IDOK}}),
              IDOK);
    EXPECT_EQ(Stored(wirelink::kBendLimit), 8);
    EXPECT_EQ(Stored(wirelink::kCrossLimit), 3);
    // 99999999999 does not fit an int. The old count stays and the number is not cut to something
    // that fits.
    EXPECT_EQ(Stored(wirelink::kViaLimit), 2);
}

TEST_F(WirelinkRulesTest, AnUnreadableLengthOfALimitThatIsOnKeepsTheDialogOpen) {
    // The lengths are stricter than the counts: with its switch on, an unreadable length gives a
    // message and holds the dialog open, and none of the rules is stored.
    EXPECT_EQ(RunRules({DialogStep{{Check(1058, 1), Text(1054, "far")}, IDOK}}), IDCANCEL);
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::MessageBox).size(), 1u);
    // With the limit off the length is not read.
    EXPECT_EQ(RunRules({DialogStep{{Check(1064, 1), Text(1065, "far"), Check(1064, 0)}, IDOK}}), IDOK);
    EXPECT_EQ(Stored(wirelink::kFanoutMaxLengthOn), 0);
    // The maximum length keeps its default of 100 thou. The text "far" was typed while the switch
    // was on, but the switch is off when OK is pressed.
    EXPECT_EQ(Stored(wirelink::kFanoutMaxLength), CDesign::ThouToDsu(100));
}

// --- numbers outside what the router takes ------------------------------------------------

struct RangeCase {
    const char* name;
    // The dialog's id, 1000 for the router, 1004 for the rules and 1003 for the costs; the test
    // builds the dialog that goes with it.
    UINT dialog;
    std::vector<host::ControlValue> values;
    const char* message;  // the range message shown; empty: taken
};

class WirelinkRangeTest : public WirelinkDialogTest, public ::testing::WithParamInterface<RangeCase> {};

// A value outside its range is refused with the host's range message: the
// dialog stays open, nothing is stored and no do-file is written.
TEST_P(WirelinkRangeTest, ValuesOutsideTheRangeKeepTheDialogOpen) {
    const RangeCase& c = GetParam();
    host::Script::AnswerDialog(c.dialog, {DialogStep{c.values, IDOK}});
    // Starts as refused, and each branch below replaces it with what DoModal returns.
    INT_PTR result = IDCANCEL;
    if (c.dialog == CRouterDialog::IDD) {
        CRouterDialog dialog(&m_design, m_doFile.string().c_str(), kSession);
        result = dialog.DoModal();
        // A successful OK may hand over a workspace slot, and the test then has to free it.
        if (int slot = dialog.TakeRouteSet(); slot != -1) CWorkspace::Free(slot);
    } else if (c.dialog == CRulesDialog::IDD) {
        CRulesDialog dialog(&m_design);
        result = dialog.DoModal();
    } else {
        CCostsDialog dialog(&m_design);
        result = dialog.DoModal();
    }
    const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    // An empty message marks a value at the edge of the range that must be accepted.
    if (*c.message) {
        EXPECT_EQ(result, IDCANCEL);
        // A single bad value must keep the other, valid settings of the dialog from being stored
        // as well.
        EXPECT_EQ(StoredCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(m_doFile));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        // The message is the whole answer: no error follows it.
        const auto errors = host::Journal::OfKind(host::JournalKind::Error);
        // Google Test evaluates the text after "<<" only when the check fails, so errors[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(errors.empty()) << errors[0].text;
    } else {
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
}

// The length range follows from the design's units: the smallest shown step is 0.1 thou, and the
// largest int, 2147483647, divided by 254 is 8454660.0 thou. The largest tax factor is the same
// int divided by 10000, 214748.36. A bend limit may go down to -1, which means no limit, so -3 is
// refused and -1 is taken.
INSTANTIATE_TEST_SUITE_P(
    Values, WirelinkRangeTest,
    ::testing::Values(
        RangeCase{"NegativeRoutingPasses", 1000, {Text(1002, "-3")}, "Enter an integer between 1 and 999."},
        RangeCase{"ZeroRoutingPasses", 1000, {Text(1002, "0")}, "Enter an integer between 1 and 999."},
        RangeCase{"MostRoutingPasses", 1000, {Text(1002, "999")}, ""},
        RangeCase{"TooManyFanoutPasses", 1000, {Text(1001, "11")}, "Enter an integer between 1 and 10."},
        RangeCase{"TooManyFilterPasses", 1000, {Text(1007, "6")}, "Enter an integer between 1 and 5."},
        RangeCase{"NoCleaningPasses", 1000, {Text(1011, "0")}, "Enter an integer between 1 and 5."},
        RangeCase{"NegativeTrackGrid", 1000, {Text(1065, "-1")}, "Enter a number between 0.1thou and 8454660.0thou."},
        RangeCase{"ZeroViaGrid", 1000, {Text(1066, "0")}, "Enter a number between 0.1thou and 8454660.0thou."},
        RangeCase{"SmallestGrid", 1000, {Text(1065, "0.1"), Text(1066, "0.1")}, ""},
        RangeCase{"NegativeWayLimit", 1004, {Check(1058, 1), Text(1054, "-5")},
                  "Enter a number between 0.1thou and 8454660.0thou."},
        RangeCase{"ZeroMaximumLength", 1004, {Check(1064, 1), Text(1065, "0")},
                  "Enter a number between 0.1thou and 8454660.0thou."},
        RangeCase{"NegativeBendLimit", 1004, {Check(1055, 1), Text(1051, "-3")},
                  "Enter an integer between -1 and 2147483647."},
        RangeCase{"NoBendLimit", 1004, {Check(1055, 1), Text(1051, "-1")}, ""},
        RangeCase{"NegativeTaxFactor", 1003, {Check(1029, 1), Check(1030, 1), Text(1044, "-0.5")},
                  "Enter a number between 0.00 and 214748.36."}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

}  // namespace
