// Nets by their names in the file: the wrapper's lookup and the free
// function find what a walk over the nets finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Enough nets that the lookup's table grows several times on the way, among
// them names that differ only in case (the first in the design's order is
// found), names that differ only in length, and nets with blanks between
// them; some are added behind the wrapper's back.
TEST(NetFileNameLookupTest, FindsTheFirstOfEachNameAsTheTableGrows) {
    CPcbDesign design;
    CVLMDesign wrapper(&design);
    std::vector<CString> queries;
    for (int i = 0; i < 120; ++i) {
        const CString number(std::to_string(i).c_str());
        const CString base = "net" + number;
        const CString upper = "NET" + number;
        const CString mixed = "Net" + number;
        switch (i % 5) {
        case 0:  // the name in capitals comes first
            wrapper.AddNet(upper);
            wrapper.AddNet(base);
            break;
        case 1:  // a net with blanks of the same file name comes first
            wrapper.AddNet(base + " x");
            wrapper.AddNet(upper + "_X");
            break;
        case 2:  // added behind the wrapper's back
            design.AddNet(base);
            break;
        case 3:  // a longer name beside a shorter
            wrapper.AddNet(base + "0");
            wrapper.AddNet(upper);
            break;
        default:
            wrapper.AddNet(base);
        }
        for (const char* suffix : {"", "0", "_x", "_X", "_x_"}) {
            queries.push_back(base + suffix);
            queries.push_back(upper + suffix);
            queries.push_back(mixed + suffix);
        }
    }
    queries.emplace_back("net");
    queries.emplace_back("Net3000");
    for (const CString& query : queries) {
        SCOPED_TRACE(query.view());
        const CNet* expected = WalkByFileName(design, query);
        EXPECT_EQ(wrapper.FindNetByFileName(query), expected);
        EXPECT_EQ(FindNetByFileName(design, query), expected);
    }
    EXPECT_EQ(wrapper.FindNetByFileName("Net0")->GetName(), "NET0");
    EXPECT_EQ(wrapper.FindNetByFileName("NET1_x")->GetName(), "net1 x");
    EXPECT_EQ(wrapper.FindNetByFileName("Net3")->GetName(), "NET3");
    EXPECT_EQ(wrapper.FindNetByFileName("Net30")->GetName(), "net30");
    EXPECT_EQ(wrapper.FindNetByFileName("net3000"), nullptr);
}

// A lookup that finds nothing among many nets ends (the table always has a
// free slot), and an empty name is found only as a net's own.
TEST(NetFileNameLookupTest, MissesEndWhenEveryNetHasBlanksOrNoneAreThere) {
    CPcbDesign design;
    CVLMDesign wrapper(&design);
    EXPECT_EQ(wrapper.FindNetByFileName("a"), nullptr);
    for (int i = 0; i < 40; ++i) wrapper.AddNet("a " + CString(std::to_string(i).c_str()));
    EXPECT_EQ(wrapper.FindNetByFileName("a"), nullptr);
    EXPECT_EQ(wrapper.FindNetByFileName("A_7")->GetName(), "a 7");
    EXPECT_EQ(wrapper.FindNetByFileName(""), nullptr);
}

// The table is built only once a name is not found as it is, then kept up
// with the nets added through it, and read afresh after nets added behind
// its back.
TEST(NetFileNameLookupTest, TableIsBuiltByTheFirstMissAndKeptUpAfter) {
    CPcbDesign design;
    CNetNameIndex index;
    for (const char* name : {"A", "b c"}) index.NoteAdded(design, design.AddNet(name));
    EXPECT_EQ(index.Find(design, "A")->GetName(), "A");
    EXPECT_FALSE(index.IsBuilt());
    EXPECT_EQ(index.Find(design, "a")->GetName(), "A");
    EXPECT_TRUE(index.IsBuilt());
    index.NoteAdded(design, design.AddNet("Dd"));
    EXPECT_TRUE(index.IsBuilt());
    EXPECT_EQ(index.Find(design, "DD")->GetName(), "Dd");
    EXPECT_EQ(index.Find(design, "B_C")->GetName(), "b c");
    design.AddNet("b_c");  // behind its back: "b c" now goes as "b_c_"
    index.NoteAdded(design, design.AddNet("E"));
    EXPECT_FALSE(index.IsBuilt());
    EXPECT_EQ(index.Find(design, "B_C")->GetName(), "b_c");
    EXPECT_EQ(index.Find(design, "B_C_")->GetName(), "b c");
    EXPECT_EQ(index.Find(design, "e")->GetName(), "E");
    EXPECT_TRUE(index.IsBuilt());
}

// Nets whose names differ only in case or blanks, in every order and every
// mix: the first in the design's order is found, whether it is in one case
// (found through the design), in mixed case (in the table) or has blanks.
TEST(NetFileNameLookupTest, TheFirstOfNetsDifferingInCaseWinsInEveryOrder) {
    const std::vector<const char*> names = {"ABC", "abc", "Abc", "a bc", "A_BC"};
    const char* queries[] = {"aBC", "ABc", "A_BC", "a_bc", "A_bc", "a_BC_", "abc_", "xyz"};
    for (unsigned mask = 1; mask < 32; ++mask) {
        std::vector<const char*> chosen;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (mask & (1u << i)) chosen.push_back(names[i]);
        std::sort(chosen.begin(), chosen.end());
        do {
            for (bool behindItsBack : {false, true}) {
                CPcbDesign design;
                CVLMDesign wrapper(&design);
                std::string order;
                for (const char* name : chosen) {
                    order += std::string(name) + "|";
                    if (behindItsBack)
                        design.AddNet(name);
                    else
                        wrapper.AddNet(name);
                }
                SCOPED_TRACE(order);
                for (const char* query : queries) {
                    SCOPED_TRACE(query);
                    EXPECT_EQ(wrapper.FindNetByFileName(query), WalkByFileName(design, query));
                    EXPECT_EQ(FindNetByFileName(design, query), WalkByFileName(design, query));
                }
            }
        } while (std::next_permutation(chosen.begin(), chosen.end()));
    }
}

// Names in one case are left to the design's own index: the table files
// only the names in mixed case until a lookup needs the order of two
// nets, and then every net.
TEST(NetFileNameLookupTest, NamesInOneCaseAreNotFiledUntilTheirOrderIsNeeded) {
    CPcbDesign design;
    CNetNameIndex index;
    for (int i = 0; i < 500; ++i) index.NoteAdded(design, design.AddNet(("N" + std::to_string(i)).c_str()));
    index.NoteAdded(design, design.AddNet("Mixed"));
    EXPECT_EQ(index.Find(design, "n7")->GetName(), "N7");
    EXPECT_EQ(index.Find(design, "MIXED")->GetName(), "Mixed");
    EXPECT_EQ(index.Find(design, "n500"), nullptr);
    EXPECT_EQ(index.FiledCount(), 1u);
    index.NoteAdded(design, design.AddNet("ab"));
    index.NoteAdded(design, design.AddNet("AB"));
    EXPECT_EQ(index.FiledCount(), 1u);
    EXPECT_EQ(index.Find(design, "Ab")->GetName(), "ab");
    EXPECT_EQ(index.FiledCount(), 502u);  // "AB" is filed under "ab" already
    // Kept up from then on, every net filed.
    index.NoteAdded(design, design.AddNet("cd"));
    EXPECT_EQ(index.FiledCount(), 503u);
    EXPECT_EQ(index.Find(design, "CD")->GetName(), "cd");
}

}  // namespace
}  // namespace vlmport
