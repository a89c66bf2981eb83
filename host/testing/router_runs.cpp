#include "testing/router_runs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "design/connect.h"
#include "design/design.h"
#include "design/dump.h"
#include "design/graphics.h"
#include "design/net.h"
#include "runtime/journal.h"
#include "runtime/plugin.h"
#include "testing/shapes.h"

namespace fs = std::filesystem;

namespace host::testing {

namespace {

// The variables the constructor sets, listed so that the destructor can unset them; one added
// there has to be added here too.
constexpr const char* kVariables[] = {"HOST_PROGRAM_DIR", "FAKE_ROUTER_SCRIPT", "FAKE_ROUTER_ARGS_FILE",
                                      "FAKE_ROUTER_DO_COPY", "TMPDIR"};

}  // namespace

DesignBuilder TwoPartsBoard() {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 2, 100000);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint(0, 0));
    b.Place("U2", "P", CPoint(0, 500000));
    return b;
}

DesignBuilder TwoPartsBoardWithOutline() {
    DesignBuilder b = TwoPartsBoard();
    CBoard outline;
    // Leaves room around the parts, which are placed at (0, 0) and (0, 500000).
    outline.SetShape(Rectangle(-100000, -100000, 600000, 700000));
    b.Design().AddBoard(outline);
    return b;
}

bool WriteTwoPartsTransferFile(const std::string& path, std::string* error) {
    DesignBuilder b = TwoPartsBoardWithOutline();
    // The transfer text needs a layer of each side's name; the silk layer comes with an item on it.
    CArea area;
    area.SetShape(Rectangle(400000, 500000, 450000, 550000));
    area.SetLayer(b.Layer("Top Silk"));
    b.Design().AddArea(area);
    b.Net("A", {{"U1", 1}, {"U2", 1}});
    b.Net("B", {{"U1", 2}, {"U2", 2}});
    auto vlmport = PluginLibrary::Load(std::string(SUITE_TEST_PLUGIN_DIR) + "/libvlmport.so", error);
    if (!vlmport) return false;
    auto* exportFn = vlmport->Function<int(const CString&, CObject*)>("Export");
    // Any result but 2 counts as a failed export, as does a library without the function.
    if (!exportFn || exportFn(CString(path.c_str()), &b.Design()) != 2) {
        if (error) *error = "the transfer plug-in did not write " + path;
        return false;
    }
    return true;
}

int RoutedConnections(const CDesign& design) {
    int routed = 0;
    POSITION netPos = nullptr;
    // netPos is the cursor of the walk: FirstNet sets it and NextNet moves it on. The connections
    // of each net are walked the same way with a cursor of their own.
    for (CNet* net = design.FirstNet(netPos); net; net = design.NextNet(netPos)) {
        POSITION pos = nullptr;
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) routed += c->IsTrack();
    }
    return routed;
}

std::vector<std::string> ErrorTexts() {
    std::vector<std::string> texts;
    for (const JournalEntry& entry : Journal::OfKind(JournalKind::Error)) texts.push_back(entry.text);
    return texts;
}

std::string DumpWithout(const CDesign& design, const std::string& prefix) {
    std::istringstream lines(DumpDesign(design));
    std::string text;
    // rfind from position 0 can match only at the start of a line, so a prefix found further along
    // does not drop the line. Each kept line ends in a newline, even if the dump's last one did
    // not.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) != 0) text += line + "\n";
    return text;
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

FakeRouterSetup::FakeRouterSetup(const fs::path& root, const char* programName)
    : m_programs(root / "programs"),
      m_tmp(root / "tmp"),
      m_script((root / "script.txt").string()),
      m_args((root / "args.txt").string()),
      m_doCopy((root / "copy.do").string()) {
    // Both folders must exist before the copy below and before a run puts files in the temporary
    // one.
    fs::create_directories(m_programs);
    fs::create_directories(m_tmp);
    InstallAt(m_programs / programName);
    setenv("HOST_PROGRAM_DIR", (m_programs.string() + "/").c_str(), 1);
    setenv("FAKE_ROUTER_SCRIPT", m_script.c_str(), 1);
    setenv("FAKE_ROUTER_ARGS_FILE", m_args.c_str(), 1);
    setenv("FAKE_ROUTER_DO_COPY", m_doCopy.c_str(), 1);
    // Sends the temporary files of a run to the folder that ExpectNothingLeft() inspects.
    setenv("TMPDIR", m_tmp.c_str(), 1);
}

FakeRouterSetup::~FakeRouterSetup() {
    for (const char* name : kVariables) unsetenv(name);
}

std::string FakeRouterSetup::FakeRouterPath() { return std::string(SUITE_TEST_BIN_DIR) + "/fixtures/fake_autorouter"; }

void FakeRouterSetup::InstallAt(const fs::path& to) {
    // Overwriting lets a test install over a program already there.
    fs::copy_file(FakeRouterPath(), to, fs::copy_options::overwrite_existing);
    // Replaces the copied rights with read, write and execute for the owner alone, so the copy can
    // be started whatever the source's mode was.
    fs::permissions(to, fs::perms::owner_all);
}

// Each call replaces the earlier script.
void FakeRouterSetup::Script(const std::string& text) const { std::ofstream(m_script) << text; }

// Before the first start there is no log; the text is then empty and Starts() gives no starts.
std::string FakeRouterSetup::Args() const { return ReadWholeFile(m_args); }

std::vector<std::vector<std::string>> FakeRouterSetup::Starts() const {
    // Begins with one open list; each "--" closes the current list and opens the next. The lines
    // a, b, --, c, -- give {a, b}, {c} and an empty list.
    std::vector<std::vector<std::string>> starts(1);
    std::istringstream lines(Args());
    for (std::string line; std::getline(lines, line);) {
        if (line == "--")
            starts.emplace_back();
        else
            starts.back().push_back(line);
    }
    // Drops the list still open at the end: the empty one after the last "--", or a start whose
    // arguments are not fully logged yet. WaitForStarts() thus counts finished entries only.
    starts.pop_back();
    return starts;
}

std::size_t FakeRouterSetup::WaitForStarts(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t logged = Starts().size();
    // The log is read once more after each pause, so the count returned is the latest one, also
    // when the deadline ends the wait.
    for (; logged < count && std::chrono::steady_clock::now() < deadline; logged = Starts().size())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return logged;
}

void FakeRouterSetup::ExpectNothingLeft() const {
    for (const auto& entry : fs::directory_iterator(m_tmp)) ADD_FAILURE() << "a run's file is left: " << entry.path();
    int status = 0;
    // waitpid gives -1 only when there is no child at all; 0 would mean one still running, and a
    // positive id one that had ended unreaped.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child is left";
}

}  // namespace host::testing
