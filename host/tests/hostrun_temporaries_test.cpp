// What a run makes for itself while hostrun exports a board: the file
// written beside the target is its owner's alone until its text is whole,
// and a run stopped at any moment (a user's Ctrl-C, a closed terminal)
// ends by the signal, or completes first, and leaves neither that file nor
// the import's report behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/run_program.h"
#include "testing/stopped_anywhere.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A board of `parts` resistors joined in pairs, as transfer text: large
// enough that the export spends a good part of the run writing.
std::string ManyPartsBoard(int parts) {
    std::string text =
        ".pcb\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name many\n"
        "__viadef 6 12700 12700 7620\n__stdtext 12700 1270\n__layers 2\n1 X Top\n2 Y Bottom\n"
        "__items 2\n__definition RES400\n0 -25400\n__text 0\n__pads 2\n"
        "-50800 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n50800 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n"
        "__tracks 0\n__pinnameindex 1\n__pinnames 2\n1 1\n2 2\n__parts 1\n__part RES-RES400\nRES400 1 1 1\n"
        "__design\n__text 0\n__references " +
        std::to_string(parts) + "\n";
    for (int i = 0; i < parts; ++i) {
        const int x = 254000 * (i % 100), y = 254000 * (i / 100);
        text += "__reference R" + std::to_string(i + 1) + "\nRES-RES400\n" + std::to_string(x) + " " +
                std::to_string(y) + " 0 0 0 0\n" + std::to_string(x) + " " + std::to_string(y + 26000) + " 0 1\n";
    }
    text += "__freepads 0\n__nets " + std::to_string(parts / 2) + "\n";
    for (int i = 0; i + 1 < parts; i += 2)
        text += "__net N" + std::to_string(i) + " 2\n__widths 2540 2540 1 0 0\n__con R" + std::to_string(i + 1) +
                " 1\n__con R" + std::to_string(i + 2) + " 1\n";
    // The board's outline and a routing area around them all.
    const int right = 254000 * 101, top = 254000 * (parts / 100 + 1);
    const auto square = [&](const char* name, int from, int to, int upper, const char* flags) {
        const int corners[5][2] = {{from, from}, {to, from}, {to, upper}, {from, upper}, {from, from}};
        text += std::string("__segments 4 ") + name + "\n";
        for (int i = 0; i < 4; ++i)
            text += std::to_string(corners[i][0]) + " " + std::to_string(corners[i][1]) + " " +
                    std::to_string(corners[i + 1][0]) + " " + std::to_string(corners[i + 1][1]) + " 1270 " + flags +
                    (i == 0 ? std::string(name) == "AREA" ? " 1 1" : " 0 0" : "") + "\n";
    };
    text += "__outlines 2\n";
    square("OUTLINE", -127000, right, top, "0 0");
    square("AREA", -100000, right - 27000, top - 27000, "1 0");
    text += "__coppertracks 0\n__polygons 0\n__silktracks 0\n__end\n";
    return text;
}

// Notes the rights and length of each file named `stem` and a tail made in
// a folder, every time it is made or written, as another user's watcher
// would try to open it.
class RightsWatcher {
public:
    RightsWatcher(const fs::path& folder, const std::string& stem)
        : m_inotify(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), m_folder(folder), m_stem(stem + ".") {
        EXPECT_GE(inotify_add_watch(m_inotify, folder.c_str(), IN_CREATE | IN_MODIFY), 0);
        m_thread = std::thread([this] { Watch(); });
    }
    ~RightsWatcher() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        close(m_inotify);
    }
    struct Sight {
        mode_t mode;
        off_t length;
    };
    // Once the run has ended: every sight.
    std::vector<Sight> Seen() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return m_seen;
    }

private:
    void Watch() {
        alignas(inotify_event) char buffer[16384];
        while (!m_stop) {
            pollfd ready{m_inotify, POLLIN, 0};
            if (poll(&ready, 1, 5) <= 0) continue;
            const ssize_t got = read(m_inotify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len ? event->name : "";
                struct stat status {};
                if (name.rfind(m_stem, 0) == 0 && lstat((m_folder / name).c_str(), &status) == 0)
                    m_seen.push_back({status.st_mode & 07777, status.st_size});
            }
        }
    }

    int m_inotify;
    fs::path m_folder;
    std::string m_stem;
    std::atomic<bool> m_stop{false};
    std::vector<Sight> m_seen;
    std::thread m_thread;
};

struct RightsCase {
    const char* label;
    bool existing;  // a private file of the user's is replaced; else a new one is made
    mode_t expected;
};

TEST(HostrunTemporariesTest, TheTextIsNeverReadableByOthersWhileWritten) {
    host::testing::TempDir dir;
    std::ofstream(dir.Path() / "board.qtx") << ManyPartsBoard(20000);
    const mode_t earlierMask = umask(022);
    for (const RightsCase& c : {RightsCase{"new", false, 0644}, RightsCase{"private", true, 0600}}) {
        SCOPED_TRACE(c.label);
        const fs::path out = dir.Path() / c.label;
        fs::create_directories(out);
        if (c.existing) {
            std::ofstream(out / "out.qtx") << "earlier";
            fs::permissions(out / "out.qtx", fs::perms::owner_read | fs::perms::owner_write);
        }
        RightsWatcher watcher(out, "out.qtx");
        const host::testing::ProgramRun run = host::testing::RunProgram(
            {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "export", "--plugin", "vlmport",
             (dir.Path() / "board.qtx").string(), (out / "out.qtx").string()},
            {{"HOST_SETTINGS", (dir.Path() / "settings.ini").string()}, {"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}},
            std::chrono::seconds(30));
        const std::vector<RightsWatcher::Sight> seen = watcher.Seen();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        struct stat status {};
        EXPECT_EQ(stat((out / "out.qtx").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.expected) << std::oct << status.st_mode;
        // Until the text is whole, nobody else may open it.
        int partial = 0;
        for (const RightsWatcher::Sight& sight : seen) {
            if (sight.length >= status.st_size) continue;
            ++partial;
            EXPECT_EQ(sight.mode & 077, 0u) << std::oct << sight.mode << " at " << std::dec << sight.length;
        }
        EXPECT_GT(partial, 0) << "the watcher never saw the file while it was written";
    }
    umask(earlierMask);
}

TEST(HostrunTemporariesTest, AnExportStoppedAnywhereLeavesNothingItMade) {
    host::testing::TempDir dir;
    const fs::path tmp = dir.Path() / "tmp", out = dir.Path() / "out";
    fs::create_directories(tmp);
    fs::create_directories(out);
    std::ofstream(dir.Path() / "board.qtx") << ManyPartsBoard(20000);
    host::testing::StoppedAnywhere road;
    road.argv = {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "export",    "--plugin",
                 "vlmport", (dir.Path() / "board.qtx").string(), (out / "out.qtx").string()};
    road.environment = {{"HOST_SETTINGS", (dir.Path() / "settings.ini").string()},
                        {"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR},
                        {"TMPDIR", tmp.string()}};
    road.watched = {tmp, out};
    road.results = {"out.qtx"};
    road.seed = 48;
    road.runs = 24;
    EXPECT_GT(host::testing::StopAtRandomMoments(road), 0);
}

}  // namespace
