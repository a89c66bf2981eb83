// The routing report's lines and the fixing of routed tracks.
#include <gtest/gtest.h>

#include "design/design.h"
#include "design/net.h"
#include "design/workspace.h"
#include "run_end.h"
#include "testing/host_fixture.h"
#include "two_parts.h"

namespace {

class RoutingReportTest : public host::testing::HostTest {};

// Both nets span the same distance, 500000 units, so one length string serves for the routed and
// the unrouted part of the report. With A routed and B not, the second line counts one connection.
TEST_F(RoutingReportTest, CountsRoutedLengthViasAndUnroutedConnections) {
    host::testing::DesignBuilder b = orviktest::TwoParts();
    CNet* routed = b.Net("A", {{"U1", 1}, {"U2", 1}});
    b.Net("B", {{"U1", 2}, {"U2", 2}});
    b.Route(routed, {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    CDesign& design = b.Design();
    const std::string length = design.LengthToString(500000).GetString();
    EXPECT_EQ(routerrun::RoutingReportText(&design),
              "Routed length " + length + ", 0 vias\n1 unrouted connections, length " + length);

    // Everything routed: one line.
    host::testing::DesignBuilder all = orviktest::TwoParts();
    all.Route(all.Net("A", {{"U1", 1}, {"U2", 1}}), {"U1", 1}, {"U2", 1}, all.Layer("Top"));
    EXPECT_EQ(routerrun::RoutingReportText(&all.Design()), "Routed length " + length + ", 0 vias");
}

// The slot works as a filter: only nets holding a value in it have their tracks fixed, so B's
// track is fixed and A's is not.
TEST_F(RoutingReportTest, FixesOnlyTheMarkedNetsTracks) {
    host::testing::DesignBuilder b = orviktest::TwoParts();
    CNet* first = b.Net("A", {{"U1", 1}, {"U2", 1}});
    CNet* second = b.Net("B", {{"U1", 2}, {"U2", 2}});
    CConnection* a = b.Route(first, {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    CConnection* c = b.Route(second, {"U1", 2}, {"U2", 2}, b.Layer("Top"));
    int slot = CWorkspace::Allocate();
    second->SetValue(slot, 1);
    routerrun::FixRoutedTracks(&b.Design(), slot);
    EXPECT_FALSE(a->GetTrack()->GetSegment(0).GetFixed());
    EXPECT_TRUE(c->GetTrack()->GetSegment(0).GetFixed());
    // With -1 in place of a slot there is no filter, and A's track is fixed as well.
    routerrun::FixRoutedTracks(&b.Design(), -1);
    EXPECT_TRUE(a->GetTrack()->GetSegment(0).GetFixed());
    // The slot was allocated from the workspace by this test, so it has to be given back here.
    CWorkspace::Free(slot);
}

}  // namespace
