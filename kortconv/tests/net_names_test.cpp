// Net and symbol names as the translation writes them: every net reads
// back as a net of its own through the real importer, a name that needs no
// change keeps it, and no name outgrows what the reader takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "design_fixtures.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "transfer_names.h"
#include "translation.h"

namespace kortconv::testing {
namespace {

const std::string kHostrun = std::string(SUITE_TEST_BIN_DIR) + "/hostrun";

// One routed copper track per entry, each on a row of its own; an empty
// entry is a track without a label.
FFile BoardOfTracks(const std::vector<std::string>& labels) {
    FSymbol design = Design();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        int label = 0;
        if (!labels[i].empty()) {
            design.texts.push_back(Label(labels[i]));
            label = static_cast<int>(design.texts.size());
        }
        const int y = 100 + 10 * static_cast<int>(i % 3000);
        const int x = 1000 * static_cast<int>(i / 3000);
        FNode from = Node(x + 100, y, 1);
        FNode to = Node(x + 900, y, 1);
        from.routed = to.routed = true;
        design.tracks.push_back(Track(1, {from, to}, static_cast<int>(i + 1), label));
    }
    return PcbFile(design);
}

struct Imported {
    std::string stats;
    std::string dump;
};

// The board translated by kortconv and imported by hostrun.
Imported Import(const FFile& board) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(board).bytes);
    const host::testing::ProgramRun stats = host::testing::RunProgram({kHostrun, "stats", input.string()});
    EXPECT_EQ(stats.exitCode, 0) << stats.out << stats.err;
    EXPECT_NE(stats.err.find("result: Completed"), std::string::npos) << stats.err;
    const host::testing::ProgramRun dump = host::testing::RunProgram({kHostrun, "dump", input.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    return {stats.out + stats.err, dump.out};
}

std::string Count(const char* what, std::size_t n) { return std::string(what) + ": " + std::to_string(n) + "\n"; }

TEST(NetNamesTest, EveryNetReadsBackAsANetOfItsOwn) {
    const std::string long30(30, 'L');
    const struct {
        const char* what;
        std::vector<std::string> labels;
        std::vector<std::string> netsRead;  // names the import must hold
    } cases[] = {
        // Labels were cut to 31 characters, and then were one net.
        {"labels alike in their first 31 characters", {long30 + "A-one", long30 + "A-two"}, {long30 + "A"}},
        // A label and the name made up for an unlabelled track were one net.
        {"a label and a made-up name alike", {"N0001", ""}, {"N0001"}},
        // "clk" became "clk_", which the importer takes for "CLK_".
        {"labels equal but for case, and one with '_'", {"CLK", "clk", "CLK_"}, {"CLK", "CLK_"}},
    };
    for (const auto& c : cases) {
        const Imported imported = Import(BoardOfTracks(c.labels));
        EXPECT_NE(imported.stats.find(Count("nets", c.labels.size())), std::string::npos) << c.what << "\n" << imported.stats;
        EXPECT_NE(imported.stats.find(Count("tracks", c.labels.size())), std::string::npos) << c.what << "\n" << imported.stats;
        for (const std::string& name : c.netsRead)
            EXPECT_NE(imported.dump.find("net \"" + name + "\""), std::string::npos) << c.what << ": " << name << "\n" << imported.dump;
    }
}

// Names made distinct by one '_' per clash outgrew the reader's line from
// some 460 labels on, and the import lost nets or ended early.
TEST(NetNamesTest, ManyLabelsEqualButForCaseImportWhole) {
    std::vector<std::string> labels;
    for (unsigned variant = 0; variant < 600; ++variant) {
        std::string label = "clocksigna";
        for (std::size_t bit = 0; bit < label.size(); ++bit)
            if (variant & (1u << bit)) label[bit] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[bit])));
        labels.push_back(label);
    }
    const Imported imported = Import(BoardOfTracks(labels));
    EXPECT_NE(imported.stats.find(Count("nets", labels.size())), std::string::npos) << imported.stats;
    EXPECT_NE(imported.stats.find(Count("tracks", labels.size())), std::string::npos) << imported.stats;
}

TEST(NetNamesTest, DistinctNamesKeepWhatNeedsNoChange) {
    const std::string long40 = std::string(30, 'x') + "0123456789";
    const struct {
        std::vector<std::string> names;
        std::vector<bool> madeUp;
        std::vector<std::string> written;
    } cases[] = {
        {{"CLK", "clk", "CLK_"}, {}, {"CLK", "clk_2", "CLK_"}},
        {{"A B", "A_B"}, {}, {"A_B_2", "A_B"}},
        {{"N0001", "N0001"}, {true, false}, {"N0001_2", "N0001"}},
        {{"X", "x", "X", "x_2"}, {}, {"X", "x_3", "X_4", "x_2"}},
        {{long40, long40 + "!"}, {}, {long40.substr(0, 31), long40.substr(0, 29) + "_2"}},
        {{"GND", "VCC", "D0"}, {}, {"GND", "VCC", "D0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(vlmport::DistinctTransferNames(c.names, kMaxNetName, c.madeUp), c.written);
}

// The names of many clashing labels: apart without regard to case, within
// the length, and those that need no change as they were.
TEST(NetNamesTest, ClashingNamesStayApartWithinTheirLength) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name = i % 3 == 0 ? std::string(35, 'n') : "net";
        if (i % 5 == 0) name += "_" + std::to_string(i % 40);
        // Every other name in capitals.
        if (i % 2) std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        names.push_back(name);
    }
    const std::vector<std::string> written = vlmport::DistinctTransferNames(names, kMaxNetName);
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::set<std::string> writtenFolded;
    std::set<std::string> keptFolded;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(writtenFolded.insert(lower(written[i])).second) << written[i];
        EXPECT_LE(written[i].size(), kMaxNetName) << written[i];
        // The first name of its kind that fits is kept.
        if (names[i].size() <= kMaxNetName && keptFolded.insert(lower(names[i])).second) {
            EXPECT_EQ(written[i], names[i]);
        }
    }
}

}  // namespace
}  // namespace kortconv::testing
