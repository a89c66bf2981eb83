// gerbv, an independent reader, against our import: gerbv's normalised
// export of each file ("gerbv -x rs274x") flashes as many times with each
// aperture, and draws as many strokes of the same length in all, as our
// import makes pads and tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "gerber/import_entry_points.h"
#include "gerbv_program.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

std::string DataFile(const std::string& name) { return std::string(TESSELLAN_TEST_DATA) + "/" + name; }

struct Operations {
    std::vector<int> flashesPerAperture;  // sorted
    int draws = 0;                        // outside regions
    int regions = 0;
    double drawnLength = 0;  // of the strokes outside regions, design units
    // gerbv writes some single-quadrant arcs back with a centre that is not
    // equally far from both ends: their length cannot be read from its export.
    bool lengthKnown = true;
};

using testing::Gerbv;

// Reads gerbv's normalised export (every command one operation with its
// coordinates and D code). Flashes are counted per aperture definition once
// per place, with the last aperture flashed there: ours finds the pad
// already standing there and gives it the new aperture. Draws that do not
// move are not counted: our import drops segments without length. gerbv
// writes arcs in multi-quadrant mode: I and J carry their signs, and an arc
// whose ends meet is a whole circle.
Operations ReadNormalised(const std::string& text) {
    Operations result;
    std::map<int, std::string> definitions;
    std::map<std::pair<long, long>, std::string> flashed;
    int aperture = 0;
    int interpolation = 1;  // 1 straight, 2 clockwise, 3 counter-clockwise
    bool region = false;
    long x = 0, y = 0;
    double perUnit = 254000.0;  // design units per inch or millimetre
    int decimals = 6;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("%MOMM", 0) == 0) perUnit = 10000.0;
        if (line.rfind("%FSLAX", 0) == 0 && line.size() > 7) decimals = line[7] - '0';
        if (line.rfind("G0", 0) == 0 && line.size() > 2 && line[2] >= '1' && line[2] <= '3') interpolation = line[2] - '0';
        if (line.rfind("%ADD", 0) == 0) {
            std::size_t end = 4;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
            definitions[std::atoi(line.c_str() + 4)] = line.substr(end);
            continue;
        }
        if (line.rfind("G04", 0) == 0 || line.empty() || line[0] == '%') continue;
        if (line.find("G36") != std::string::npos) {
            region = true;
            ++result.regions;
        }
        if (line.find("G37") != std::string::npos) region = false;
        const long startX = x, startY = y;
        if (std::size_t at = line.find('X'); at != std::string::npos) x = std::atol(line.c_str() + at + 1);
        if (std::size_t at = line.find('Y'); at != std::string::npos) y = std::atol(line.c_str() + at + 1);
        const bool arc = line.find('I') != std::string::npos || line.find('J') != std::string::npos;
        const std::size_t d = line.rfind('D');
        if (d == std::string::npos) continue;
        const int code = std::atoi(line.c_str() + d + 1);
        if (code >= 10) aperture = code;
        else if (code == 3) flashed[{x, y}] = definitions[aperture];
        else if (code == 1 && !region && (arc || x != startX || y != startY)) {
            ++result.draws;
            double length = std::hypot(double(x - startX), double(y - startY));
            if (arc && interpolation != 1) {
                long i = 0, j = 0;
                if (std::size_t at = line.find('I'); at != std::string::npos) i = std::atol(line.c_str() + at + 1);
                if (std::size_t at = line.find('J'); at != std::string::npos) j = std::atol(line.c_str() + at + 1);
                const double cx = double(startX + i), cy = double(startY + j);
                const double radius = std::hypot(double(i), double(j));
                if (std::abs(std::hypot(x - cx, y - cy) - radius) > 0.1 * radius) result.lengthKnown = false;
                const double from = std::atan2(startY - cy, startX - cx), to = std::atan2(y - cy, x - cx);
                double sweep = interpolation == 3 ? to - from : from - to;
                while (sweep <= 0) sweep += 2 * M_PI;
                length = radius * sweep;
            }
            result.drawnLength += length * perUnit * std::pow(10.0, -decimals);
        }
    }
    std::map<std::string, int> flashes;
    for (const auto& [place, definition] : flashed) ++flashes[definition];
    for (const auto& [definition, count] : flashes) result.flashesPerAperture.push_back(count);
    std::sort(result.flashesPerAperture.begin(), result.flashesPerAperture.end());
    return result;
}

Operations ReadOurs(const CDesign& design) {
    Operations result;
    // What a pad looks like stands for its aperture: a rectangle turned a
    // quarter is one style turned, and a round pad has no second dimension
    // (a flash that makes a pad round keeps the old style's length).
    std::map<std::tuple<int, int, int, int>, int> pads;
    POSITION pos = nullptr;
    for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) {
        const CPadStyle* style = pad->GetStyle();
        const int shape = style->GetShape();
        ++pads[{shape, style->GetSize(), CPadStyle::HasSecondDimension(shape) ? style->GetLength() : 0,
                pad->GetRotation().ThouDegrees()}];
    }
    for (const auto& [style, count] : pads) result.flashesPerAperture.push_back(count);
    std::sort(result.flashesPerAperture.begin(), result.flashesPerAperture.end());
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        result.draws += net->CountTracks();
        POSITION cpos = nullptr;
        for (CConnection* connection = net->FirstConnection(cpos); connection; connection = net->NextConnection(cpos))
            if (const CTrack* track = connection->GetTrack())
                for (int i = 0; i < track->GetSegmentCount(); ++i) result.drawnLength += track->GetSegment(i).Length();
    }
    for (CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos)) {
        if (copper->GetFilled()) {
            ++result.regions;
        } else {
            ++result.draws;  // a whole circle stroked
            result.drawnLength += copper->GetShape().Length();
        }
    }
    return result;
}

std::string Describe(const std::vector<int>& counts) {
    std::string text;
    for (int count : counts) text += std::to_string(count) + " ";
    return text;
}

class GerbvComparisonTest : public host::testing::HostTest {
protected:
    void Compare(const std::string& file) {
        const std::string out = m_temp.File("normalised.gbr").str();
        std::filesystem::remove(out);
        const host::testing::ProgramRun run = host::testing::RunProgram({Gerbv(), "-x", "rs274x", "-o", out, file});
        ASSERT_EQ(run.exitCode, 0) << file << run.err;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const Operations theirs = ReadNormalised(text.str());

        CPcbDesign design;
        ASSERT_EQ(Import(CString(file), &design), ConduixCompleted) << file;
        const Operations ours = ReadOurs(design);
        EXPECT_EQ(ours.flashesPerAperture, theirs.flashesPerAperture)
            << file << "\nours: " << Describe(ours.flashesPerAperture) << "\ngerbv: " << Describe(theirs.flashesPerAperture);
        EXPECT_EQ(ours.draws, theirs.draws) << file;
        EXPECT_EQ(ours.regions, theirs.regions) << file;
        // Our coordinates snap to the file's grid, and an arc whose two radii
        // differ a little runs through both its ends where gerbv keeps the
        // first radius: a few units per stroke, and a little on such arcs.
        if (theirs.lengthKnown) {
            EXPECT_NEAR(ours.drawnLength, theirs.drawnLength, 0.02 * theirs.drawnLength + 4.0 * theirs.draws) << file;
        }
    }
};

TEST_F(GerbvComparisonTest, FeatureFilesFlashAndDrawAsGerbvReadsThem) {
    if (Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    // Step-and-repeat, layer polarity and macros aside: gerbv flattens those differently.
    int compared = 0;
    for (const char* folder : {"gerbers/strokes", "gerbers/arc-strokes", "gerbers/pads", "gerbers/regions"}) {
        for (const auto& entry : std::filesystem::directory_iterator(DataFile(folder))) {
            const std::string name = entry.path().filename().string();
            // Polygons of odd corner counts share one round pad style in our import;
            // gerbv turns a single-quadrant arc whose ends meet into a whole circle.
            if (entry.path().extension() != ".gbr" || name == "polygon.gbr" || name == "zero-length.gbr") continue;
            Compare(entry.path().string());
            ++compared;
        }
    }
    EXPECT_GE(compared, 35);
}

TEST_F(GerbvComparisonTest, OtherWritersCommandsAndArcsReadAsGerbvReadsThem) {
    if (Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    const std::string header = "%FSLAX23Y23*%\n%MOIN*%\n%ADD10C,0.010*%";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a comment ending in several asterisks", header + "\nG04 comment ***\nD10*\nX0Y0D03*\nM02*\n"},
        {"a lone asterisk between commands", header + "\nD10*\n*\nX0Y0D03*\n**\nM02*\n"},
        {"a blank after a block", header + " \n%ADD11C,0.020*%\nD10*\nX0Y0D03*\nD11*\nX100Y0D03*\nM02*\n"},
        {"blanks and line ends between blocks", header + " \t\r\n \r\n%ADD11C,0.020*% %ADD12C,0.030*%\r\n"
                                                "D11*\nX0Y0D03*\nD12*\nX100Y0D03*\nM02*\n"},
        {"an arc that nearly closes", header + "\nD10*\nG75*\nX1000Y1000D02*\nG03X1000Y1001I150J0D01*\nM02*\n"},
        {"a short arc whose radii differ", header + "\nD10*\nG75*\nX1958Y3162D02*\nG03X1959Y3167I-38J5D01*\nM02*\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_temp.File("writer.gbr").str();
        std::ofstream(file, std::ios::binary) << c.text;
        Compare(file);
    }
}

TEST_F(GerbvComparisonTest, BoardCopperLayersFlashAndDrawAsGerbvReadsThem) {
    if (Gerbv().empty()) GTEST_SKIP() << "gerbv is not installed (scripts/install-deps.sh installs it)";
    // The other boards' layers hold macros or clear polarity.
    Compare(DataFile("boards/usbvil/pic18f14k50.gtl"));
}

}  // namespace
}  // namespace tessellan
