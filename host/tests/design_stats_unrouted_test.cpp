// The summary's last key counts the connections still waiting for a track.
#include <gtest/gtest.h>

#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

TEST(DesignStatsTest, UnroutedCountsConnectionsWithoutATrackAndComesLast) {
    auto b = host::testing::DesignBuilder::Pcb();
    b.RowSymbol("DIP", 3, 25400);
    b.Part("P", "DIP");
    b.Place("U1", "P", CPoint(0, 0));
    b.Place("U2", "P", CPoint(0, 100000));
    // Three pins make two connections and the two pins of B make one, so the count starts at 3.
    CNet* a = b.Net("A", {{"U1", 1}, {"U2", 1}, {"U2", 2}});
    b.Net("B", {{"U1", 3}, {"U2", 3}});
    // The statistics are taken anew on each call, so each route made in between lowers the count
    // by one, and the key's last place is checked every time.
    auto unrouted = [&] {
        auto stats = host::DesignStats(b.Design());
        EXPECT_EQ(stats.back().first, "unrouted");
        return stats.back().second;
    };
    EXPECT_EQ(unrouted(), "3");
    b.Route(a, {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    EXPECT_EQ(unrouted(), "2");
    b.Route(a, {"U2", 1}, {"U2", 2}, b.Layer("Bottom"));
    EXPECT_EQ(unrouted(), "1");
}

}  // namespace
