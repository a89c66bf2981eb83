// Library parts of converted libraries, and the two passes that the
// registry section "Open" switches for DOS files.
#include <gtest/gtest.h>

#include "design/design.h"
#include "import/import_entry_points.h"
#include "import_support.h"
#include "utility/settings.h"

namespace vlmport::testing {
namespace {

// Runs short transfer texts through the import and checks the design that results. One test builds
// a component from a two-entry library part. The other two import the same text twice under a DOS
// header, first with no setting made and then with an "Open" value set to 0, so the difference
// between the two designs is the work of one pass. Each import gets a fresh design.
class ImportLibraryDosTest : public ImportTest {
protected:
    int ImportText(CDesign& design, const std::string& text) {
        return Import(WriteTransfer(Dir() / "test.qtx", text), &design);
    }
};

const char kLibrary[] =
    "pic\n__version 4\n__units 0.00000010\n__name lib\n"
    "__definition SO8\n0 0\n__pads 2\n"
    "0 0 0 0 0 0 0 0 1 60 20 0 1 0\n100 0 0 0 0 0 0 0 1 60 20 0 1 0\n"
    "__libpart OPAMP\n__defref U\n__desc Dual amplifier\n__entries 2\n"
    "__entry SO8\n__package SO8\n__gates 2\n__values 1\n*v=Value:LM358\n__library lib1.pic\n__symbol SO8\n"
    "__pinnames 2\n1 0 1 IN\n2 0 2 OUT\n"
    "__entry SCH\n__library sym.sic\n__symbol AMP\n__pinnames 2\n1 0 7 IN\n2 0 8 OUT\n"
    "__end\n";

TEST_F(ImportLibraryDosTest, LibraryPartMatchesSchematicPinsToFootprintPinsPerGate) {
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, kLibrary), ConduixCompleted);
    EXPECT_EQ(design.CountComponents(), 1);  // the attribute holder is gone
    CComponent* part = design.FindComponent("OPAMP", "SO8");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetPcbSymbol(), "SO8");
    // The library and the footprint come from the SO8 entry, not from the SCH entry with its
    // sym.sic; that one gives the gates their symbol, AMP.
    EXPECT_EQ(part->GetLibrary(), "lib1.pic");
    EXPECT_EQ(part->GetDefaultPackage(), "SO8");
    EXPECT_EQ(part->GetDefaultReference(), "U");
    EXPECT_EQ(part->GetDescription(), "Dual amplifier");
    const CAttribute* value = part->FindAttribute("Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), "LM358");
    EXPECT_TRUE(value->GetDisplayed());
    ASSERT_EQ(part->CountGates(), 2);
    // Gate 1 takes IN from footprint pin 1, gate 2 OUT from pin 2; a pin
    // not matched keeps what the gate before gave it.
    EXPECT_EQ(part->GetPinNum(0, 0), "1");
    // 8 is the SCH entry's own number for OUT, which the first gate leaves unmatched. The pair
    // goes from 7, 8 in the file to 1, 8 at the first gate and 1, 2 at the second.
    EXPECT_EQ(part->GetPinNum(0, 1), "8");
    EXPECT_EQ(part->GetPinNum(1, 0), "1");
    EXPECT_EQ(part->GetPinNum(1, 1), "2");
    EXPECT_EQ(part->FindGate(1)->GetSymbolName(), "AMP");
}

std::string DosHeader() { return TranslatedHeader("pcb", "XFER04 VELMORA"); }

// A free pad in no net where two tracks of net N end on two layers.
const char kWeld[] =
    "__design\n__references 0\n__freepads 1\n1000 1000 6 200 200 100 A 0\n__nets 0\n"
    "__coppertracks 2\n"
    "__segments 1 N\n3000 1000 1000 1000 20 1 0 1 0\n"
    "__segments 1 N\n1000 1000 1000 3000 20 2 0 1 0\n"
    "__end\n";

TEST_F(ImportLibraryDosTest, DosWeldJoinsLoosePadsAndMakesViasOfThemUnlessSwitchedOff) {
    {
        CPcbDesign design;
        ASSERT_EQ(ImportText(design, DosHeader() + kWeld), ConduixCompleted);
        EXPECT_EQ(design.CountPads(), 0);
        CNet* net = design.FindNet("N");
        ASSERT_NE(net, nullptr);
        int vias = 0;
        POSITION pos = nullptr;
        // The net may also have nodes at the far ends of its tracks, so the loop looks at vias
        // alone; the count after it catches a net with none.
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
            if (node->GetItem()->IsKindOf(RUNTIME_CLASS(CVia))) {
                ++vias;
                EXPECT_EQ(node->GetPosition(), CPoint(1000, 1000));
                // One connection per track: the layer 1 track from (3000,1000) and the layer 2
                // track to (1000,3000) meet here.
                EXPECT_EQ(node->CountConnections(), 2);
            }
        EXPECT_EQ(vias, 1);
    }
    // Set only after the first import, which must run with the pass on. With it off the pad stays
    // a free pad without a node, although both tracks end on it.
    CAppRegistry("Open").SetValue("OpenDosWeldNoNetPads", 0);
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, DosHeader() + kWeld), ConduixCompleted);
    ASSERT_EQ(design.CountPads(), 1);
    POSITION pos = nullptr;
    EXPECT_EQ(design.FirstPad(pos)->GetNode(), nullptr);
}

const char kMirrored[] =
    "__definition F\n0 0\n__pads 1\n100 0 0 0 0 0 0 0 6 50 50 20 A 0\n"
    "__pinnameindex 1\n__pinnames 1\n1 1\n__parts 1\n__part P-F\nF 1 1 1\n"
    "__design\n__references 2\n"
    "__reference R1\nP-F\n5000 5000 0 0 1 0\n5000 5000 0 1\n"
    "__reference R2\nP-F\n9000 5000 0 0 1 0\n9000 5000 0 1\n"
    "__nets 0\n__end\n";

TEST_F(ImportLibraryDosTest, DosFootprintsOfMirroredPartsAreMirroredOnceUnlessSwitchedOff) {
    {
        CPcbDesign design;
        ASSERT_EQ(ImportText(design, DosHeader() + kMirrored), ConduixCompleted);
        // The pad is defined at x 100, and R1 and R2 share F. Mirrored once it stands at -100;
        // mirrored once per reference it would be back at 100, the same as not at all.
        EXPECT_EQ(design.FindSymbol("F")->FindPad(1)->GetPosition(), CPoint(-100, 0));
        ASSERT_NE(LayerNamed(design, "Bottom Documentation"), nullptr);
    }
    CAppRegistry("Open").SetValue("OpenDosMirrorFootprint", 0);
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, DosHeader() + kMirrored), ConduixCompleted);
    EXPECT_EQ(design.FindSymbol("F")->FindPad(1)->GetPosition(), CPoint(100, 0));
}

}  // namespace
}  // namespace vlmport::testing
