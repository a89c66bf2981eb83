// Nets by their names in the file: the wrapper's lookup and the free
// function find what a walk over the nets finds.
#include <gtest/gtest.h>

#include "design/design.h"
#include "net_names.h"
#include "vlm_design.h"

namespace vlmport {
namespace {

CNet* WalkByFileName(const CDesign& design, const CString& name) {
    if (CNet* net = design.FindNet(name)) return net;
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos))
        if (FileNetName(design, net->GetName()).CompareNoCase(name) == 0) return net;
    return nullptr;
}

TEST(NetFileNameLookupTest, FindsWhatTheFileNameWalkFinds) {
    CPcbDesign design;
    CVLMDesign wrapper(&design);
    for (const char* name : {"clock in", "Data", "x y z", "DATA2"}) design.AddNet(name);
    const char* queries[] = {"clock_in", "clock_in_", "CLOCK_IN", "data", "DATA", "x_y_z", "X_Y_Z", "data2", "missing", ""};
    auto expectSame = [&] {
        for (const char* query : queries) {
            SCOPED_TRACE(query);
            EXPECT_EQ(wrapper.FindNetByFileName(query), WalkByFileName(design, query));
            EXPECT_EQ(FindNetByFileName(design, query), WalkByFileName(design, query));
        }
    };
    expectSame();
    // A net named like another's file name changes that file name.
    wrapper.AddNet("clock_in");
    wrapper.AddNet("data");
    expectSame();
    EXPECT_EQ(wrapper.FindNetByFileName("clock_in_")->GetName(), "clock in");
    EXPECT_EQ(wrapper.FindNetByFileName("DATA")->GetName(), "Data");
    design.AddNet("Clock_In");  // added behind the wrapper's back
    expectSame();
}

}  // namespace
}  // namespace vlmport
