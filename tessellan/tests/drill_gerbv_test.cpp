// gerbv against our drill reader: gerbv's normalised export of each drill
// file ("gerbv -x drill") drills as many holes with each tool size, at as
// many places, as our reader puts into the drill point list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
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

// A tool that drills: its diameter in inches, its hits and the places they are at.
struct Tool {
    double diameter = 0;
    int hits = 0;
    int places = 0;
    // Diameter decides first, then hits, then places, so two lists of the same tools sort alike
    // and can be compared index by index, even where two tools share a size.
    bool operator<(const Tool& other) const {
        return std::tie(diameter, hits, places) < std::tie(other.diameter, other.hits, other.places);
    }
};
using Tools = std::vector<Tool>;

Tools Sorted(Tools tools) {
    std::sort(tools.begin(), tools.end());
    return tools;
}

// gerbv writes every tool in the header ("T10C0.028") and each hit on a
// line of its own, X before Y, in its own fixed format.
Tools ReadGerbvExport(const std::string& text) {
    // The three maps share the tool number as key: sizes come from the header, hits and places
    // from the body.
    std::map<int, double> diameters;
    std::map<int, int> hits;
    std::map<int, std::set<std::string>> places;
    int tool = 0;
    bool body = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The first line holding just "%" ends the header, and nothing sets this back. The "%"
        // line itself then matches neither branch below.
        if (line == "%") body = true;
        if (line.empty()) continue;
        if (line[0] == 'T') {
            // atoi stops at the first character that is no digit, so "T10C0.028" gives tool 10. In
            // the body such a line selects the tool for the hits that follow.
            tool = std::atoi(line.c_str() + 1);
            // Sizes are taken from the header alone: "T10C0.028" stores 0.028 under 10.
            if (const std::size_t c = line.find('C'); !body && c != std::string::npos) diameters[tool] = std::atof(line.c_str() + c + 1);
        } else if (body && (line[0] == 'X' || line[0] == 'Y')) {
            ++hits[tool];
            // The text of the line stands for the place, which works because the export has one
            // fixed format. Two hits at one place count as two hits but one place.
            places[tool].insert(line);
        }
    }
    Tools tools;
    // Going by hits leaves out tools that the header declares but that never drill.
    for (const auto& [number, count] : hits)
        tools.push_back({diameters[number], count, static_cast<int>(places[number].size())});
    return Sorted(tools);
}

// Groups by the width's address, not its diameter, so two widths of equal size stay two tools.
// Each point must have a width, as it is dereferenced below.
Tools ReadOurs(const CDrillPoints& list) {
    std::map<const CDrillWidth*, int> hits;
    std::map<const CDrillWidth*, std::set<std::pair<std::int32_t, std::int32_t>>> places;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const CDrillPoint& point = list.GetAt(i);
        ++hits[point.m_pWidth];
        places[point.m_pWidth].emplace(point.m_Point.x, point.m_Point.y);
    }
    Tools tools;
    // The list counts 254000 units to the inch: a diameter of 8890 becomes 0.035.
    for (const auto& [width, count] : hits)
        tools.push_back({width->m_Diameter / 254000.0, count, static_cast<int>(places[width].size())});
    return Sorted(tools);
}

std::string Describe(const Tools& tools) {
    std::ostringstream text;
    for (const Tool& tool : tools) text << tool.diameter << "in x" << tool.hits << " at " << tool.places << ", ";
    return text.str();
}

class DrillGerbvTest : public host::testing::HostTest {
protected:
    // Returns the holes compared.
    int Compare(const std::string& file, const std::string& name) {
        const std::string out = m_temp.File("normalised.drl").str();
        // Several comparisons in one test share this path. An export left by the previous file
        // would otherwise be read again if gerbv wrote nothing.
        std::filesystem::remove(out);
        const host::testing::ProgramRun run = host::testing::RunProgram({testing::Gerbv(), "-x", "drill", "-o", out, file});
        // The checks here are EXPECT ones because the ASSERT macros return without a value, which
        // a function returning int cannot do.
        EXPECT_EQ(run.exitCode, 0) << name << run.err;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const Tools theirs = ReadGerbvExport(text.str());

        const std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(CString(file));
        if (!entry) {
            ADD_FAILURE() << name << " is no drill file to us";
            return 0;
        }
        CDrillPoints list;
        CPcbDesign design;
        CImportNCDrill importer(list);
        EXPECT_EQ(importer.ImportDrillFile(CString(file), &design, *entry, nullptr, CPoint(0, 0)), ConduixCompleted) << name;
        const Tools ours = ReadOurs(list);

        EXPECT_EQ(ours.size(), theirs.size()) << name << "\nours: " << Describe(ours) << "\ngerbv: " << Describe(theirs);
        // The shorter list sets the end, so a missing tool is reported by the size check above and
        // not read out of range.
        for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
            // gerbv writes sizes to the thousandth of an inch.
            EXPECT_NEAR(ours[i].diameter, theirs[i].diameter, 0.0006) << name << " tool " << i;
            EXPECT_EQ(ours[i].hits, theirs[i].hits) << name << "\nours: " << Describe(ours) << "\ngerbv: " << Describe(theirs);
            EXPECT_EQ(ours[i].places, theirs[i].places) << name << "\nours: " << Describe(ours) << "\ngerbv: " << Describe(theirs);
        }
        // Callers check this number, since two empty lists would agree with each other.
        return static_cast<int>(list.GetCount());
    }
};

TEST_F(DrillGerbvTest, DrillFilesDrillAsGerbvReadsThem) {
    if (testing::Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    const std::string data = TESSELLAN_TEST_DATA;
    const char* files[] = {
        "gerbers/drill/hit.drl", "gerbers/drill/slot.drl", "gerbers/drill/linear-route.drl",
        "gerbers/drill/arc-route.drl", "boards/usbvil/pic18f14k50.txt", "boards/core/core.TXT",
        "boards/8bit-mixtape/mixtape.txt",
    };
    int holes = 0;
    for (const char* name : files) holes += Compare(data + "/" + name, name);
    EXPECT_GE(holes, 200);  // the boards' holes were compared, not empty lists
}

TEST_F(DrillGerbvTest, HitsWithTheirYFirstDrillAsGerbvReadsThem) {
    if (testing::Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    const std::string file = m_temp.File("y-first.drl").str();
    // The temporary stream closes at the end of the statement, so the file is complete before both
    // readers open it.
    std::ofstream(file, std::ios::binary) << "M48\nINCH,TZ\nT01C0.035\n%\nT01\nY01000X01000\nY01000X02000\n"
                                             "Y01500X03000\nX04000Y01000\nY-0500X-0250\nM30\n";
    EXPECT_EQ(Compare(file, "y-first.drl"), 5);
}

TEST_F(DrillGerbvTest, ToolsOfAHeaderWithoutUnitsTakeTheUnitsOfTheBodyAsGerbvReadsThem) {
    if (testing::Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    // The units come after the header, before or after the first hit.
    const char* texts[] = {"M48\nT01C.864\n%\nG90\nM71\nT01\nX40500Y6270\nY3730\nM30\n",
                           "M48\nT01C.864\nT02C1.0\n%\nT01\nX40500Y6270\nM71\nT02\nY3730\nM30\n"};
    for (const char* text : texts) {
        const std::string file = m_temp.File("units-after-header.drl").str();
        std::ofstream(file, std::ios::binary) << text;
        // Each text drills twice, the second hit giving just a Y. Read as millimetres, .864 is
        // about 0.034 inch; read as inches it would fail the diameter check.
        EXPECT_GE(Compare(file, text), 2);
    }
}

}  // namespace
}  // namespace tessellan
