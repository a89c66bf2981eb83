// Dsnbridge as a user drives it through hostrun: export a board to DSN with
// the router dialog, route it with a stand-in router, read the session back
// into the board, and the three design commands with their file dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "afx/file_dialog.h"
#include "design/design.h"
#include "runtime/plugin.h"
#include "testing/design_builder.h"
#include "testing/not_a_file.h"
#include "testing/run_program.h"
#include "testing/shapes.h"
#include "testing/temp_dir.h"

using host::testing::DesignBuilder;
using host::testing::ProgramRun;

namespace {

constexpr long kPitch = 25400;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class HostrunDsnbridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The board goes to a transfer file through the transfer plug-in, as a user would have it.
        DesignBuilder b = DesignBuilder::Pcb();
        CDesign& d = b.Design();
        d.SetUnits(UnitsThou);
        CBoard outline;
        outline.SetShape(host::testing::Rectangle(-kPitch, -kPitch, 12 * kPitch, 8 * kPitch));
        d.AddBoard(outline);
        // The transfer export wants an area beside the board.
        CArea area;
        area.SetShape(host::testing::Rectangle(10 * kPitch, 6 * kPitch, 11 * kPitch, 7 * kPitch));
        area.SetLayer(b.Layer("Top Silk"));
        d.AddArea(area);
        b.RowSymbol("RES", 2, kPitch);
        b.Part("R", "RES");
        b.Place("R1", "R", CPoint(0, 0));
        b.Place("R2", "R", CPoint(0, 3 * kPitch));
        b.Place("R3", "R", CPoint(5 * kPitch, 0));
        b.Net("GND", {{"R1", 1}, {"R2", 1}, {"R3", 1}});
        b.Net("SIG 1", {{"R1", 2}, {"R2", 2}});
        std::string error;
        auto vlmport = host::PluginLibrary::Load(std::string(SUITE_TEST_PLUGIN_DIR) + "/libvlmport.so", &error);
        ASSERT_TRUE(vlmport) << error;
        auto* exportFn = vlmport->Function<int(const CString&, CObject*)>("Export");
        ASSERT_TRUE(exportFn);
        ASSERT_EQ(exportFn(CString(Path("board.qtx")), &d), 2);
    }
    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }
    std::string Write(const char* name, const std::string& text) {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    ProgramRun Hostrun(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {},
                       const host::testing::RunLimits& limits = {}) {
        args.insert(args.begin(), std::string(SUITE_TEST_BIN_DIR) + "/hostrun");
        args.insert(args.end(), {"--settings", Path("settings.ini")});
        env.emplace_back("SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR);
        return host::testing::RunProgram(args, env, limits);
    }
    // Exports the board, routes it with the stand-in router; the session's path.
    std::string RoutedSession() {
        const ProgramRun exported = Hostrun({"export", "--plugin", "dsnbridge", Path("board.qtx"), Path("board.dsn")});
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        RemoveDoFile(exported.err);
        const ProgramRun routed =
            host::testing::RunProgram({STRAIGHT_ROUTER_PATH, Path("board.dsn"), Path("board.ses")});
        EXPECT_EQ(routed.exitCode, 0) << routed.err;
        return Path("board.ses");
    }
    static void RemoveDoFile(const std::string& err) {
        const std::size_t at = err.find("-do \"");
        if (at == std::string::npos) return;
        const std::size_t end = err.find('"', at + 5);
        std::filesystem::remove(err.substr(at + 5, end - at - 5));
    }

    host::testing::TempDir m_dir;
};

TEST_F(HostrunDsnbridgeTest, ExportRouteAndImportTheSessionLeavesNothingUnrouted) {
    // A session without routes leaves every net planned and unrouted.
    const ProgramRun before =
        Hostrun({"stats", Write("empty.ses", "(session empty (routes))"), "--plugin", "dsnbridge", "--into",
                 Path("board.qtx")});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    EXPECT_NE(before.out.find("\nunrouted: 3\n"), std::string::npos) << before.out;

    const ProgramRun exported = Hostrun({"export", "--plugin", "dsnbridge", Path("board.qtx"), Path("board.dsn")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "Completed\n");
    // The router's parameters: the DSN file, the do-file, the status file, quit.
    EXPECT_NE(exported.err.find("export arguments: \"" + Path("board.dsn") + "\" -do \""), std::string::npos)
        << exported.err;
    EXPECT_NE(exported.err.find("-s \"" + Path("board.sts") + "\" -quit"), std::string::npos) << exported.err;
    RemoveDoFile(exported.err);

    const std::string session = RoutedSession();
    const ProgramRun imported = Hostrun({"stats", session, "--plugin", "dsnbridge", "--into", Path("board.qtx")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The summary's keys stay as they were; the new one comes last.
    EXPECT_EQ(imported.out.substr(imported.out.rfind("copper:")), "copper: 0\nunrouted: 0\n") << imported.out;
    EXPECT_NE(imported.out.find("tracks: 3\n"), std::string::npos) << imported.out;

    // A session cut short changes nothing and says so.
    const std::string text = ReadFile(session);
    const std::string cut = Write("cut.ses", text.substr(0, text.size() / 2));
    const ProgramRun refused = Hostrun({"import", cut, "--plugin", "dsnbridge", "--into", Path("board.qtx")});
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_EQ(refused.out, "Aborted\n");
    EXPECT_NE(refused.err.find("ends inside a form"), std::string::npos) << refused.err;
}

// A wire of GND that leaves its first pad and comes back to it, straight
// out and back or round a small triangle, joins the pad to itself: each is
// left out with its line named, and every other wire is read.
TEST_F(HostrunDsnbridgeTest, AWireBackToItsOwnPadIsLeftOutAndTheRestIsRead) {
    std::string text = ReadFile(RoutedSession());
    // The loops start where the router's first GND wire starts: on a pad.
    const std::size_t net = text.find("(net \"GND\"");
    ASSERT_NE(net, std::string::npos) << text;
    const std::size_t path = text.find("(path \"", net);
    ASSERT_NE(path, std::string::npos) << text;
    const std::size_t layerEnd = text.find('"', path + 7);
    const std::string layer = text.substr(path + 6, layerEnd + 1 - (path + 6));
    std::istringstream fields(text.substr(layerEnd + 1));
    long width = 0, x = 0, y = 0;
    fields >> width >> x >> y;
    ASSERT_TRUE(fields) << text.substr(path);
    auto wire = [&](std::initializer_list<CPoint> points) {
        std::string line = "\n    (wire (path " + layer + " " + std::to_string(width);
        for (const CPoint& p : points) line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
        return line + "))";
    };
    const CPoint pad(x, y);
    const std::size_t netLineEnd = text.find('\n', net);
    text.insert(netLineEnd, wire({pad, pad + CPoint(1000, 0), pad}) +
                                wire({pad, pad + CPoint(50, 0), pad + CPoint(0, 50), pad}));
    const int netLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(net), '\n'));

    const ProgramRun run = Hostrun({"stats", Write("loops.ses", text), "--plugin", "dsnbridge", "--into", Path("board.qtx")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("tracks: 3\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(run.out.rfind("unrouted:")), "unrouted: 0\n") << run.out;
    for (int line : {netLine + 1, netLine + 2})
        EXPECT_NE(run.err.find("Net GND: a wire that leaves a point and comes back to it is left out (line " +
                               std::to_string(line) + ")."),
                  std::string::npos)
            << run.err;
}

// A routed board as plain transfer text (its first byte says it is not
// scrambled), as the suite's benchmarks make it: `parts` resistors in rows of ten, each
// pair of neighbours joined by a routed net; every tenth net runs up in
// short steps on the top layer to a via and back down on the bottom layer.
std::string RoutedBoardText(int parts) {
    constexpr int kStep = 254000;
    constexpr int kRise = 5080;
    constexpr int kHalf = 10;
    auto pad = [](int part, int pin) {
        return CPoint((part % 10) * kStep + (pin == 1 ? -50800 : 50800), (part / 10) * kStep);
    };
    std::ostringstream t;
    t << ".pcb\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name routed\n"
         "__viadef 6 12700 12700 7620\n__stdtext 12700 1270\n__layers 2\n1 X Top\n2 Y Bottom\n"
         "__definition R\n0 -25400\n__pads 2\n-50800 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n"
         "50800 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n__pinnameindex 1\n__pinnames 2\n1 1\n2 2\n"
         "__parts 1\n__part RES-R\nR 1 1 1\n__design\n__references "
      << parts << "\n";
    for (int i = 0; i < parts; ++i)
        t << "__reference R" << i + 1 << "\nRES-R\n" << (i % 10) * kStep << " " << (i / 10) * kStep << " 0 0 0 0\n"
          << (i % 10) * kStep << " " << (i / 10) * kStep + 30000 << " 0 1\n";
    const int nets = parts - 1;
    t << "__nets " << nets << "\n";
    for (int n = 0; n < nets; ++n) {
        const bool rises = n % 10 == 0;
        t << "__net N" << n << " " << (rises ? 3 : 2) << "\n__widths 2540 2540 1 0 0\n__con R" << n + 1
          << " 2\n__con R" << n + 2 << " 1\n";
        if (rises) t << "__via 1 " << pad(n, 2).x << " " << pad(n, 2).y + kHalf * kRise << "\n";
    }
    const std::string edge = std::to_string(11 * kStep);
    t << "__outlines 2\n";
    for (const char* name : {"OUTLINE", "AREA"})
        t << "__segments 4 " << name << "\n-254000 -254000 " << edge << " -254000 1270 1 0 1 1\n"
          << edge << " -254000 " << edge << " " << edge << " 1270 1 0 1 1\n"
          << edge << " " << edge << " -254000 " << edge << " 1270 1 0 1 1\n"
          << "-254000 " << edge << " -254000 -254000 1270 1 0 1 1\n";
    t << "__coppertracks " << nets << "\n";
    for (int n = 0; n < nets; ++n) {
        CPoint at = pad(n, 2);
        const CPoint to = pad(n + 1, 1);
        if (n % 10 != 0) {
            t << "__segments 1 N" << n << "\n" << at.x << " " << at.y << " " << to.x << " " << to.y << " 2540 1 0 1 0\n";
            continue;
        }
        t << "__segments " << 2 * kHalf + 1 << " N" << n << "\n";
        for (int s = 0; s < kHalf; ++s, at.y += kRise)
            t << at.x << " " << at.y << " " << at.x << " " << at.y + kRise << " 2540 1 0 1 0\n";
        for (int s = 0; s < kHalf; ++s, at.y -= kRise)
            t << at.x << " " << at.y << " " << at.x << " " << at.y - kRise << " 2540 2 0 1 0\n";
        t << at.x << " " << at.y << " " << to.x << " " << to.y << " 2540 2 0 1 0\n";
    }
    t << "__end\n";
    return t.str();
}

// A session cut anywhere into a routed board is taken back whole: the board
// reads exactly as it did before, down to every connection's nodes.
TEST_F(HostrunDsnbridgeTest, ASessionCutAnywhereLeavesARoutedBoardAsItWas) {
    Write("board.qtx", RoutedBoardText(40));
    const ProgramRun before = Hostrun({"dump", Path("board.qtx")});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_NE(before.out.find(" track "), std::string::npos) << before.out;
    const std::string text = ReadFile(RoutedSession());
    ASSERT_GT(text.size(), 100u);
    for (int eighth = 1; eighth < 8; ++eighth) {
        SCOPED_TRACE(eighth);
        const std::string cut = Write("cut.ses", text.substr(0, text.size() * eighth / 8));
        const ProgramRun after = Hostrun({"dump", cut, "--plugin", "dsnbridge", "--into", Path("board.qtx")});
        EXPECT_EQ(after.exitCode, 1) << after.err;
        EXPECT_EQ(after.out, before.out);
    }
}

TEST_F(HostrunDsnbridgeTest, RestoreSpecctraReadsTheChosenSessionAndReportsAMissingStatusFile) {
    const std::string session = RoutedSession();
    const std::string answers =
        Write("answers.txt", "dialog 1536\ntext 1152 " + session + "\npress 1\n");
    const ProgramRun run = Hostrun({"command", "--plugin", "dsnbridge", "RestoreSpecctra", Path("board.qtx"),
                                    "--answers", answers});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.out, " track layer "), 3) << run.out;
    EXPECT_NE(run.err.find(Path("board.sts")), std::string::npos) << run.err;

    // Cancelled: nothing changes.
    const ProgramRun cancelled = Hostrun({"command", "--plugin", "dsnbridge", "RestoreSpecctra", Path("board.qtx"),
                                          "--answers", Write("cancel.txt", "dialog 1536\npress 2\n")});
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
    EXPECT_EQ(Count(cancelled.out, " track layer "), 0);
}

// The session file is chosen in a file dialog, so nothing checks it before
// the reader: a fifo held the command up for ever and /dev/zero was read
// without end. Each is refused at once, named with the reason, and the
// board keeps its routes as they were.
TEST_F(HostrunDsnbridgeTest, RestoreSpecctraRefusesASessionThatIsNoRegularFile) {
    const ProgramRun before = Hostrun({"dump", Path("board.qtx")});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    std::vector<std::pair<std::string, std::string>> sessions = {{"/dev/zero", "not a regular file"}};
    for (const host::testing::NotAFileCase& c : host::testing::NotAFileCases()) {
        if (c.kind == host::testing::NotAFile::LinkLoop) continue;  // no file at all: nothing waits
        const std::string path = Path((std::string("session-") + c.label + ".ses").c_str());
        if (host::testing::MakeNotAFile(path, c.kind)) sessions.emplace_back(path, c.reason);
    }
    for (const auto& [session, reason] : sessions) {
        SCOPED_TRACE(session);
        const ProgramRun run =
            Hostrun({"command", "--plugin", "dsnbridge", "RestoreSpecctra", Path("board.qtx"), "--answers",
                     Write("answers.txt", "dialog 1536\ntext 1152 " + session + "\npress 1\n")},
                    {}, host::testing::RunLimits{.timeoutSeconds = 30});
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Cannot read " + session + ": " + reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out, before.out);
    }
}

TEST_F(HostrunDsnbridgeTest, RestoreSpecctraShowsTheStatusFileInTheViewer) {
    const std::string session = RoutedSession();
    Write("board.sts", "routing done\n");
    // The viewer is the echo program under the viewer's name, in the host's program folder.
    const std::filesystem::path programs = m_dir.Path() / "programs";
    std::filesystem::create_directory(programs);
    std::filesystem::copy_file(std::string(SUITE_TEST_BIN_DIR) + "/fixtures/echo_args", programs / "notepad");
    const std::string echoed = Path("viewer.txt");
    const ProgramRun run = Hostrun({"command", "--plugin", "dsnbridge", "RestoreSpecctra", Path("board.qtx"), "--answers",
                                    Write("answers.txt", "dialog 1536\ntext 1152 " + session + "\npress 1\n")},
                                   {{"HOST_PROGRAM_DIR", programs.string()}, {"ECHO_ARGS_FILE", echoed}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string expected = std::to_string(Path("board.sts").size()) + ":" + Path("board.sts") + "\n";
    std::string got;
    for (int i = 0; i < 100 && got != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = ReadFile(echoed);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(HostrunDsnbridgeTest, WriteSpecctraDsnWritesTheChosenFileAndReportsAFailedWrite) {
    const std::string chosen = Path("chosen.dsn");
    ProgramRun run = Hostrun({"command", "--plugin", "dsnbridge", "WriteSpecctraDSN", Path("board.qtx"), "--answers",
                              Write("answers.txt", "dialog 8602\ntext 8646 " + chosen + "\npress 1\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(chosen).substr(0, 4), "(Pcb");

    // The browse button's file dialog puts its choice into the name.
    const std::string browsed = Path("browsed");
    run = Hostrun({"command", "--plugin", "dsnbridge", "WriteSpecctraDSN", Path("board.qtx"), "--answers",
                   Write("browse.txt", "dialog 8602\npress 8647\npress 1\ndialog 1536\ntext 1152 " + browsed +
                                           "\npress 1\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(browsed + ".dsn"));

    run = Hostrun({"command", "--plugin", "dsnbridge", "WriteSpecctraDSN", Path("board.qtx"), "--answers",
                   Write("bad.txt", "dialog 8602\ntext 8646 " + Path("no/such/folder/x.dsn") + "\npress 1\n")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("was not written"), std::string::npos) << run.err;
}

TEST_F(HostrunDsnbridgeTest, LaunchSpecctraAsksForTheRouterOnceAndStartsItWithWholeArguments) {
    const std::filesystem::path programs = m_dir.Path() / "my programs";
    std::filesystem::create_directory(programs);
    const std::string router = (programs / "router").string();
    std::filesystem::copy_file(std::string(SUITE_TEST_BIN_DIR) + "/fixtures/echo_args", router);
    const std::string echoed = Path("router-args.txt");
    const ProgramRun run =
        Hostrun({"command", "--plugin", "dsnbridge", "LaunchSpecctra", Path("board.qtx"), "--answers",
                 Write("answers.txt", "dialog 1536\ntext 1152 " + router + "\npress 1\n")},
                {{"ECHO_ARGS_FILE", echoed}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string got;
    for (int i = 0; i < 100 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = ReadFile(echoed);
    }
    std::vector<std::string> args;
    std::istringstream lines(got);
    for (std::string line; std::getline(lines, line);) args.push_back(line.substr(line.find(':') + 1));
    ASSERT_EQ(args.size(), 7u) << got;
    EXPECT_EQ(args[0], Path("board.dsn"));
    EXPECT_EQ(args[1], Path("board.dsn"));
    EXPECT_EQ(args[2], "-do");
    EXPECT_EQ(args[4], "-s");
    EXPECT_EQ(args[5], Path("board.sts"));
    EXPECT_EQ(args[6], "-quit");
    std::filesystem::remove(args[3]);
    // The choice is kept for the next launch.
    EXPECT_NE(ReadFile(Path("settings.ini")).find(router), std::string::npos);

    // Without a router chosen nothing starts and the user is told.
    std::filesystem::remove(Path("settings.ini"));
    const ProgramRun cancelled = Hostrun({"command", "--plugin", "dsnbridge", "LaunchSpecctra", Path("board.qtx"),
                                          "--answers", Write("cancel.txt", "dialog 1536\npress 2\n")});
    EXPECT_EQ(cancelled.exitCode, 0);
    EXPECT_NE(cancelled.err.find("No router program chosen"), std::string::npos) << cancelled.err;
}

}  // namespace
