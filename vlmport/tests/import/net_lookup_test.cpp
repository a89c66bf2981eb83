// The importer's net lookup finds what FindNetByFileName finds.
#include <gtest/gtest.h>

#include "design/design.h"
#include "import/net_lookup.h"
#include "net_names.h"

namespace vlmport {
namespace {

TEST(NetLookupTest, FindsWhatTheFileNameMatchFinds) {
    CPcbDesign design;
    CNetLookup lookup;
    lookup.SetDesign(&design);
    for (const char* name : {"clock in", "Data", "x y z", "DATA2"}) design.AddNet(name);
    const char* queries[] = {"clock_in", "clock_in_", "CLOCK_IN", "data", "DATA", "x_y_z", "X_Y_Z", "data2", "missing", ""};
    auto expectSame = [&] {
        for (const char* query : queries) {
            SCOPED_TRACE(query);
            EXPECT_EQ(lookup.Find(query), FindNetByFileName(design, query));
        }
    };
    expectSame();
    // A net named like another's file name changes that file name.
    lookup.Add("clock_in");
    lookup.Add("data");
    expectSame();
    EXPECT_EQ(lookup.Find("clock_in_")->GetName(), "clock in");
    EXPECT_EQ(lookup.Find("DATA")->GetName(), "Data");
    design.AddNet("Clock_In");  // added behind the lookup's back
    expectSame();
}

}  // namespace
}  // namespace vlmport
