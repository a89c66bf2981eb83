// The small feature files and real boards' copper layers, imported whole
// with the single-file settings (tracks and pads on the top copper).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "design/design.h"
#include "design_counts.h"
#include "conduix/result.h"
#include "gerber/import_entry_points.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

using testing::Count;
using testing::DesignCounts;
using testing::Describe;

// Turns a name relative to the test data directory into a full path; the callers add "gerbers/" or
// "boards/" themselves.
std::string DataFile(const std::string& name) { return std::string(TESSELLAN_TEST_DATA) + "/" + name; }

// Adds nothing to the host fixture but gives these tests a suite name of their own.
class FeatureFileTest : public host::testing::HostTest {};

struct FeatureCase {
    const char* file;
    // Filled by position, so the order given here has to match the order of the fields in
    // DesignCounts.
    DesignCounts expected;  // pads, tracks, arcs, copper, filled, holes, circles, nets
};

TEST_F(FeatureFileTest, EachFileImportsWithTheItemsItsPictureShows) {
    // The counts are exact, so a stray extra item fails as much as a missing one. The full circle,
    // for example, must give two copper items and two circles but no arc, track or net, while the
    // zero-length strokes must leave nothing at all.
    const FeatureCase cases[] = {
        {"strokes/circle-tool-single-segment.gbr", {0, 1, 0, 0, 0, 0, 0, 1}},
        {"strokes/circle-tool-multi-segment.gbr", {0, 4, 0, 0, 0, 0, 0, 1}},
        {"strokes/rect-tool-multi-segment.gbr", {0, 4, 0, 0, 0, 0, 0, 1}},
        {"strokes/rect-tool-zero-length.gbr", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"arc-strokes/multi-quadrant-I-to-II.gbr", {0, 2, 2, 0, 0, 0, 0, 2}},
        {"arc-strokes/multi-quadrant-IV-to-III.gbr", {0, 2, 2, 0, 0, 0, 0, 2}},
        {"arc-strokes/single-quadrant-I-to-II.gbr", {0, 2, 2, 0, 0, 0, 0, 2}},
        {"arc-strokes/full-circle.gbr", {0, 0, 0, 2, 0, 0, 2, 0}},
        {"arc-strokes/zero-length.gbr", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"pads/circle.gbr", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"pads/rectangle-with-hole.gbr", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"pads/polygon.gbr", {10, 0, 0, 0, 0, 0, 0, 0}},
        {"regions/region-with-lines.gbr", {0, 0, 0, 1, 1, 0, 0, 0}},
        {"regions/region-with-arcs.gbr", {0, 0, 0, 1, 1, 0, 0, 0}},
        {"regions/region-with-arc-cut-in.gbr", {0, 0, 0, 1, 1, 0, 0, 0}},
        {"macro-primitives/circle-primitive.gbr", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"macro-primitives/moire-primitive.gbr", {2, 0, 0, 0, 0, 0, 0, 0}},
        {"macros/multiple-exposures.gbr", {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const FeatureCase& c : cases) {
        // A fresh design for each file keeps the items of one import out of the next one's counts.
        CPcbDesign design;
        // A failed import ends the whole test here, as counts of a partly filled design would say
        // little. A wrong count below lets the remaining files run.
        ASSERT_EQ(Import(CString(DataFile(std::string("gerbers/") + c.file)), &design), ConduixCompleted) << c.file;
        const DesignCounts counts = Count(design);
        EXPECT_EQ(counts, c.expected) << c.file << ": " << Describe(counts);
    }
}

TEST_F(FeatureFileTest, PadShapesFollowTheirApertures) {
    struct Case {
        const char* file;
        // Compared with the number GetShape returns: the table expects 0 for the circle, 2 for
        // both rectangles and 3 for the obround.
        int shape;
    };
    const Case cases[] = {{"pads/circle.gbr", 0}, {"pads/rectangle.gbr", 2}, {"pads/obround.gbr", 3},
                          {"macro-primitives/center-rect-primitive.gbr", 2}};
    for (const Case& c : cases) {
        CPcbDesign design;
        ASSERT_EQ(Import(CString(DataFile(std::string("gerbers/") + c.file)), &design), ConduixCompleted) << c.file;
        POSITION pos = nullptr;
        // Just the first pad is examined. The null check has to come before its style is read.
        CFreePad* pad = design.FirstPad(pos);
        ASSERT_NE(pad, nullptr) << c.file;
        EXPECT_EQ(pad->GetStyle()->GetShape(), c.shape) << c.file;
    }
}

TEST_F(FeatureFileTest, EveryFeatureFileImportsToItsEnd) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFile("gerbers"))) {
        // The comparison is case-sensitive, so a file ending in ".GBR" would be passed over and
        // not counted.
        if (entry.path().extension() != ".gbr") continue;
        ++files;
        CPcbDesign design;
        EXPECT_EQ(Import(CString(entry.path().string()), &design), ConduixCompleted) << entry.path();
    }
    // Guards the loop itself: with no matching files it would check nothing and still pass.
    EXPECT_GT(files, 60);
}

TEST_F(FeatureFileTest, BoardCopperLayersImportCompletely) {
    struct Case {
        const char* file;
        // Lower bounds, not exact counts: the test is about whole layers arriving, so a few items
        // more do not fail it.
        int minPads;
        int minTracks;
    };
    const Case cases[] = {{"boards/usbvil/pic18f14k50.gtl", 80, 150},
                          {"boards/usbvil/pic18f14k50.gbl", 40, 50},
                          {"boards/core/core.GTL", 170, 1000},
                          {"boards/core/core.GBL", 150, 800},
                          {"boards/8bit-mixtape/mixtape.gtl", 200, 1100}};
    for (const Case& c : cases) {
        CPcbDesign design;
        ASSERT_EQ(Import(CString(DataFile(c.file)), &design), ConduixCompleted) << c.file;
        const DesignCounts counts = Count(design);
        EXPECT_GE(counts.pads, c.minPads) << c.file << ": " << Describe(counts);
        EXPECT_GE(counts.tracks, c.minTracks) << c.file << ": " << Describe(counts);
        // Every track ends on a node of its own net.
        POSITION pos = nullptr;
        // FirstNet sets the position and NextNet moves it on until null comes back. The
        // connections need a position of their own, or the inner loop would disturb the outer one.
        for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
            POSITION cpos = nullptr;
            for (CConnection* connection = net->FirstConnection(cpos); connection; connection = net->NextConnection(cpos)) {
                // Stops the test before the lines below would follow a null track.
                ASSERT_NE(connection->GetTrack(), nullptr);
                // The points must be equal without tolerance, so a track end moved without its
                // node shows up here, as does a node moved without its track.
                EXPECT_EQ(connection->GetTrack()->GetStart(), connection->GetStartNode()->GetPosition()) << c.file;
                EXPECT_EQ(connection->GetTrack()->GetEnd(), connection->GetEndNode()->GetPosition()) << c.file;
            }
        }
    }
}

}  // namespace
}  // namespace tessellan
