// gerbv against our drill reader: gerbv's normalised export of each drill
// file ("gerbv -x drill") drills as many holes with each tool size as our
// reader puts into the drill point list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "drill/import_nc_drill.h"
#include "gerbv_program.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

// (diameter in inches, holes) per tool that drills any, by diameter then count.
using Tools = std::vector<std::pair<double, int>>;

Tools Sorted(Tools tools) {
    std::sort(tools.begin(), tools.end());
    return tools;
}

// gerbv writes every tool in the header ("T10C0.028") and each hit on a line of its own.
Tools ReadGerbvExport(const std::string& text) {
    std::map<int, double> diameters;
    std::map<int, int> hits;
    int tool = 0;
    bool body = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "%") body = true;
        if (line.empty()) continue;
        if (line[0] == 'T') {
            tool = std::atoi(line.c_str() + 1);
            if (const std::size_t c = line.find('C'); !body && c != std::string::npos) diameters[tool] = std::atof(line.c_str() + c + 1);
        } else if (body && (line[0] == 'X' || line[0] == 'Y')) {
            ++hits[tool];
        }
    }
    Tools tools;
    for (const auto& [number, count] : hits) tools.emplace_back(diameters[number], count);
    return Sorted(tools);
}

Tools ReadOurs(const CDrillPoints& list) {
    std::map<const CDrillWidth*, int> hits;
    for (std::size_t i = 0; i < list.GetCount(); ++i) ++hits[list.GetAt(i).m_pWidth];
    Tools tools;
    for (const auto& [width, count] : hits) tools.emplace_back(width->m_Diameter / 254000.0, count);
    return Sorted(tools);
}

std::string Describe(const Tools& tools) {
    std::ostringstream text;
    for (const auto& [diameter, count] : tools) text << diameter << "in x" << count << " ";
    return text.str();
}

class DrillGerbvTest : public host::testing::HostTest {};

TEST_F(DrillGerbvTest, DrillFilesDrillAsGerbvReadsThem) {
    if (testing::Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    const std::string data = TESSELLAN_TEST_DATA;
    const char* files[] = {
        "gerbers/drill/hit.drl", "gerbers/drill/slot.drl", "gerbers/drill/linear-route.drl",
        "gerbers/drill/arc-route.drl", "boards/usbvil/pic18f14k50.txt", "boards/core/core.TXT",
        "boards/8bit-mixtape/mixtape.txt",
    };
    int holes = 0;
    for (const char* name : files) {
        const std::string file = data + "/" + name;
        const std::string out = m_temp.File("normalised.drl").str();
        std::filesystem::remove(out);
        const host::testing::ProgramRun run = host::testing::RunProgram({testing::Gerbv(), "-x", "drill", "-o", out, file});
        ASSERT_EQ(run.exitCode, 0) << name << run.err;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const Tools theirs = ReadGerbvExport(text.str());

        const std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(CString(file));
        ASSERT_NE(entry, nullptr) << name;
        CDrillPoints list;
        CPcbDesign design;
        CImportNCDrill importer(list);
        ASSERT_EQ(importer.ImportDrillFile(CString(file), &design, *entry, nullptr, CPoint(0, 0)), ConduixCompleted) << name;
        const Tools ours = ReadOurs(list);
        holes += static_cast<int>(list.GetCount());

        ASSERT_EQ(ours.size(), theirs.size()) << name << "\nours: " << Describe(ours) << "\ngerbv: " << Describe(theirs);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // gerbv writes sizes to the thousandth of an inch.
            EXPECT_NEAR(ours[i].first, theirs[i].first, 0.0006) << name << " tool " << i;
            EXPECT_EQ(ours[i].second, theirs[i].second) << name << "\nours: " << Describe(ours) << "\ngerbv: " << Describe(theirs);
        }
    }
    EXPECT_GE(holes, 200);  // the boards' holes were compared, not empty lists
}

}  // namespace
}  // namespace tessellan
