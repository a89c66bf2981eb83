/*
 * Checks how placed parts get their pads, copper, pin names and nets from the part and symbol they
 * are made of. The tests usually build a small design in the order symbol, part, instance, since
 * an instance can't be made without the other two. They then place, turn, mirror, rename, copy,
 * delete or undo, and look at the symbol instances and pad instances below the part. After an undo
 * the items are looked up again by name, and a text dump taken before is compared with one taken
 * after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design/dump.h"
#include "design/item_list.h"
#include "testing/design_builder.h"
#include "utility/app_error.h"

namespace {

using host::testing::DesignBuilder;

// One placement and where it must put pad 2. The name also becomes the test's name suffix, so it
// may hold only letters, digits and underscores.
struct PlacementCase {
    const char* name;
    CAngle rotation;
    bool mirrored;
    CPoint pad2;       // where the pad 10000 along x from the origin lands
    int padRotation;   // thousandths
    const char* padLayer;
    const char* silkLayer;
};

class InstanceTransformTest : public ::testing::TestWithParam<PlacementCase> {};

// The expected values come from mirroring first and turning second. For mirrored_turned, pad 2 at
// (10000, 0) goes to (-10000, 0), then by 90 degrees to (0, -10000), which lands at (100000,
// 40000). The mirror adds 180 degrees to the pad's own rotation, so 180 + 90 gives 270, and it
// moves pads and silk to the layers of the other side.
TEST_P(InstanceTransformTest, PadsAndCopperFollowThePlacement) {
    const PlacementCase& c = GetParam();
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CSymbol* symbol = b.RowSymbol("SMD", 2, 10000, d.FindLayer("Top Pads"));
    CFreeCopper* outline = symbol->AddCopper();
    outline->SetLayer(b.Layer("Top Silk"));
    outline->GetShape().Start(CPoint(0, 0));
    // The arc ends on pad 2, so the same expected point serves for the copper and the pad.
    outline->GetShape().InsertSegmentAfterEnd(CPoint(10000, 0), CAngle(90000), true);
    b.Part("CAP", "SMD");
    CComponentInstance* instance = b.Place("C1", "CAP", CPoint(100000, 50000), c.rotation, c.mirrored);
    ASSERT_NE(instance, nullptr);
    CSymbolInstance* placed = instance->GetSymbolInstance(0);
    EXPECT_EQ(placed->GetPosition(), CPoint(100000, 50000));
    EXPECT_EQ(placed->IsMirrored(), c.mirrored);

    CPadInstance* pad1 = placed->FindPad(1);
    CPadInstance* pad2 = placed->FindPad(2);
    EXPECT_EQ(pad1->GetPosition(), CPoint(100000, 50000));
    EXPECT_EQ(pad2->GetPosition(), c.pad2);
    EXPECT_EQ(pad2->GetRotation().ThouDegrees(), c.padRotation);
    EXPECT_EQ(pad2->GetLayer(), d.FindLayer(c.padLayer));
    EXPECT_EQ(pad2->GetStyle(), b.m_pPadStyle);
    // Pads that moved or changed layer along with the placement don't count as deviant.
    EXPECT_FALSE(placed->IsDeviant());

    POSITION pos;
    CFreeCopper* copper = placed->FirstCopper(pos);
    ASSERT_NE(copper, nullptr);
    EXPECT_EQ(copper->GetLayer(), d.FindLayer(c.silkLayer));
    EXPECT_EQ(copper->GetShape().GetSegment(0).GetEnd(), c.pad2);
    EXPECT_EQ(copper->GetShape().GetSegment(0).GetDirection(), !c.mirrored) << "a mirror turns arcs round";
}

INSTANTIATE_TEST_SUITE_P(
    Placements, InstanceTransformTest,
    ::testing::Values(PlacementCase{"plain", CAngle(0), false, CPoint(110000, 50000), 0, "Top Pads", "Top Silk"},
                      PlacementCase{"turned", CAngle(90000), false, CPoint(100000, 60000), 90000, "Top Pads", "Top Silk"},
                      PlacementCase{"mirrored", CAngle(0), true, CPoint(90000, 50000), 180000, "Bottom Pads",
                                    "Bottom Silk"},
                      PlacementCase{"mirrored_turned", CAngle(90000), true, CPoint(100000, 40000), 270000,
                                    "Bottom Pads", "Bottom Silk"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(InstanceTest, TurnsAndMirrorsAboutAGivenCentreOrTheirOwnPlace) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    CSymbolInstance* s = b.Place("R1", "RES", CPoint(100000, 0))->GetSymbolInstance(0);
    // Turns (100000, 0) about the origin to (0, 100000), and pad 2 from (110000, 0) to (0,
    // 110000).
    s->RotateBy(CAngle(90000), CPoint(0, 0));
    EXPECT_EQ(s->GetPosition(), CPoint(0, 100000));
    EXPECT_EQ(s->GetRotation().ThouDegrees(), 90000);
    EXPECT_EQ(s->FindPad(2)->GetPosition(), CPoint(0, 110000));
    // kUnsetPoint stands for the instance's own position, so the position stays and pad 2 swings
    // from above it to its right.
    s->RotateBy(CAngle(-90000), host::kUnsetPoint);
    EXPECT_EQ(s->GetPosition(), CPoint(0, 100000));
    EXPECT_EQ(s->FindPad(2)->GetPosition(), CPoint(10000, 100000));
    // Mirrors about x = 5000: x becomes 10000 - x, so 0 and 10000 change places and y stays.
    s->Mirror(true, CPoint(5000, 0));
    EXPECT_EQ(s->GetPosition(), CPoint(10000, 100000));
    EXPECT_EQ(s->FindPad(2)->GetPosition(), CPoint(0, 100000));
    // Undoing both turns and the mirror, as the DSN images do, gives the plain placement back.
    s->Mirror(false, host::kUnsetPoint);
    // Mirrored about its own x of 10000, the instance sends pad 2 from 0 to 20000.
    EXPECT_EQ(s->FindPad(2)->GetPosition(), CPoint(20000, 100000));
    EXPECT_EQ(s->FindPad(2)->GetRotation().ThouDegrees(), 0);
}

TEST(InstanceTest, MovedOrRestyledPadMakesTheInstanceDeviant) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    CSymbolInstance* s = b.Place("R1", "RES", CPoint(0, 0))->GetSymbolInstance(0);
    s->FindPad(1)->SetStyle(b.Design().AddPadStyle("Own", CPadStyleValues{}));
    EXPECT_TRUE(s->IsDeviant());
    EXPECT_EQ(s->FindPad(1)->GetStyle()->GetName(), "Own");
    CSymbolInstance* t = b.Place("R2", "RES", CPoint(0, 0))->GetSymbolInstance(0);
    t->FindPad(2)->SetPosition(CPoint(3, 3));
    EXPECT_TRUE(t->IsDeviant());
    t->Shift(CPoint(10, 0));
    EXPECT_EQ(t->FindPad(2)->GetPosition(), CPoint(13, 3)) << "a moved pad keeps its offset";
}

TEST(InstanceTest, PinTablesNameThePads) {
    // PCB tables list terminal numbers; schematic tables go by pin position.
    for (bool pcb : {true, false}) {
        DesignBuilder b = pcb ? DesignBuilder::Pcb() : DesignBuilder::Schematic();
        b.RowSymbol("SYM", 2, 10000);
        CComponent* part = b.Design().AddComponent("P", "PKG");
        part->SetPcbSymbol("SYM");
        // Terminal 1 is second in this table, so the two readings differ: the PCB part looks for
        // number 1 and finds B, the schematic part takes the first entry, A with number 2. The
        // vector type is spelled out since AddGate takes int numbers as well.
        part->AddGate(0, "", pcb ? "" : "SYM", 2, {"A", "B"}, std::vector<CString>{"2", "1"});
        CComponentInstance* instance = b.Design().AddComponentInstance("U1", "P", "", "10k", true, false, false);
        ASSERT_NE(instance, nullptr);
        // The package argument was empty, so the instance shows the package of its part.
        EXPECT_EQ(instance->GetPackage(), "PKG");
        CPadInstance* pad1 = instance->GetSymbolInstance(0)->FindPad(1);
        EXPECT_EQ(pad1->GetPinName(), pcb ? "B" : "A");
        EXPECT_EQ(pad1->GetPinNum(), pcb ? "1" : "2");
        EXPECT_EQ(instance->GetSymbolInstance(0)->FindPin(pcb ? "B" : "A"), pad1);
    }
}

TEST(InstanceTest, EveryGateGetsASymbolInstanceNamedWithItsLetter) {
    DesignBuilder b = DesignBuilder::Schematic();
    b.RowSymbol("NAND", 3, 10000);
    CComponent* part = b.Design().AddComponent("7400", "");
    part->AddGate(0, "A", "NAND", 3, {"A", "B", "Y"}, std::vector<int>{1, 2, 3});
    part->AddGate(1, "B", "NAND", 3, {"A", "B", "Y"}, std::vector<int>{4, 5, 6});
    CComponentInstance* u1 = b.Design().AddComponentInstance("U1", "7400", "", "", false, false, false);
    ASSERT_EQ(u1->CountSymbolInstances(), 2);
    // The suffix is the gate's letter in lower case.
    EXPECT_EQ(u1->GetSymbolInstance(1)->GetName(), "U1b");
    EXPECT_EQ(u1->GetSymbolInstance(1)->FindPad(3)->GetPinNum(), "6");
    EXPECT_EQ(u1->FirstUnplacedSymbolInstance(), u1->GetSymbolInstance(0));
    // Placing the part places both of its gates at once.
    u1->SetPlaced(true);
    EXPECT_EQ(u1->FirstUnplacedSymbolInstance(), nullptr);
}

TEST(InstanceTest, RefusedInstancesSayWhy) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    // The part exists but its symbol doesn't, which must give a different error from an unknown
    // part.
    d.AddComponent("GHOST", "")->SetPcbSymbol("MISSING");
    EXPECT_EQ(d.AddComponentInstance("X1", "NOPART", "", "", true, false, false), nullptr);
    EXPECT_EQ(d.GetLastError(), DesignErrorNoComponent);
    EXPECT_FALSE(CAppError::GetLastErrorString().IsEmpty());
    EXPECT_EQ(d.AddComponentInstance("X1", "GHOST", "", "", true, false, false), nullptr);
    EXPECT_EQ(d.GetLastError(), DesignErrorNoSymbol);
    ASSERT_NE(d.AddComponentInstance("R1", "RES", "", "", true, false, false), nullptr);
    EXPECT_EQ(d.AddComponentInstance("R1", "RES", "", "", true, false, false), nullptr);
    EXPECT_EQ(d.GetLastError(), DesignErrorNameInUse);
    // With the sixth argument true a name in use is accepted, so the design then holds two parts
    // named R1.
    EXPECT_NE(d.AddComponentInstance("R1", "RES", "", "", true, true, false), nullptr);
    EXPECT_EQ(d.CountComponentInstances(), 2);
    EXPECT_EQ(d.AddPad(CFreePad(nullptr, CPoint())), nullptr);
    EXPECT_EQ(d.GetLastError(), DesignErrorNoStyle);
}

TEST(InstanceTest, DeletingAnInstanceTakesItsPadsOutOfTheirNets) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    b.Place("R1", "RES", CPoint(0, 0));
    b.Place("R2", "RES", CPoint(50000, 0));
    CNet* net = b.Net("N", {{"R1", 1}, {"R2", 1}});
    ASSERT_EQ(net->CountConnections(), 1);
    // The net had one node from each part; with only R2's left there is nothing to connect, so the
    // connection must go as well.
    b.Design().DeleteComponentInstance(b.Design().FindComponentInstance("R1"));
    EXPECT_EQ(net->CountNodes(), 1);
    EXPECT_EQ(net->CountConnections(), 0);
}

// Every symbol instance of the part names the part as its component
// instance, and every pad its symbol instance.
void ExpectOwned(const CComponentInstance* part) {
    // The two nested walks need a position each, since the inner one would otherwise move the
    // outer.
    POSITION spos;
    for (CSymbolInstance* s = part->FirstSymbolInstance(spos); s; s = part->NextSymbolInstance(spos)) {
        EXPECT_EQ(s->GetComponentInstance(), part) << s->GetName().str();
        POSITION ppos;
        for (CPadInstance* pad = s->FirstPad(ppos); pad; pad = s->NextPad(ppos))
            EXPECT_EQ(pad->GetSymbolInstance(), s) << s->GetName().str() << " pin " << pad->GetTerminalNumber();
    }
}

TEST(InstanceTest, PadsAndGatesKnowTheirOwnersThroughCopiesAndUndo) {
    DesignBuilder b = DesignBuilder::Schematic();
    CDesign& d = b.Design();
    b.RowSymbol("NAND", 3, 10000);
    CComponent* part = d.AddComponent("7400", "");
    part->AddGate(0, "A", "NAND", 3, {"A", "B", "Y"}, std::vector<int>{1, 2, 3});
    part->AddGate(1, "B", "NAND", 3, {"A", "B", "Y"}, std::vector<int>{4, 5, 6});
    CComponentInstance* u1 = d.AddComponentInstance("U1", "7400", "", "", true, false, false);
    ASSERT_NE(u1, nullptr);
    ExpectOwned(u1);

    // A copy's gates and pads belong to the copy; the original's stay.
    std::unique_ptr<CComponentInstance> copy = host::CopyItem(*u1);
    ExpectOwned(copy.get());
    ExpectOwned(u1);
    EXPECT_EQ(copy->GetSymbolInstance(1)->GetName(), "U1b");
    // Gate names follow the part's name, so renaming the copy must reach the copy's gates and
    // leave the original's alone.
    copy->SetName("U7");
    EXPECT_EQ(copy->GetSymbolInstance(1)->GetName(), "U7b");
    EXPECT_EQ(u1->GetSymbolInstance(1)->GetName(), "U1b");

    // Undone changes and deletions bring back parts whose items know them.
    const std::string before = host::DumpDesign(d);
    d.StartUndoLevel(1);
    u1->SetName("U2");
    u1->GetSymbolInstance(1)->Shift(CPoint(100, 0));
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), before);
    // Looks the part up again instead of using the pointer from before the undo.
    u1 = d.FindComponentInstance("U1");
    ASSERT_NE(u1, nullptr);
    ExpectOwned(u1);
    EXPECT_EQ(u1->GetSymbolInstance(1)->GetName(), "U1b");
    d.StartUndoLevel(2);
    d.DeleteComponentInstance(u1);
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), before);
    u1 = d.FindComponentInstance("U1");
    ASSERT_NE(u1, nullptr);
    ExpectOwned(u1);
    EXPECT_EQ(u1->GetSymbolInstance(0)->FindPad(3)->GetSymbolInstance()->GetName(), "U1a");
}

TEST(InstanceTest, AnOwnPadStyleStandsApartFromTheSymbolPadsStyle) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    b.Place("R1", "RES", CPoint(0, 0));
    CPadStyle* own = d.AddPadStyle("Own", CPadStyleValues{});
    ASSERT_NE(own, nullptr);
    // Finds the pad anew on each call, so the checks after an undo or a deletion see the pad as it
    // is then.
    auto pad = [&](int terminal) { return d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(terminal); };
    // GetOwnStyle gives null while the pad follows its symbol pad, and GetStyle then answers with
    // that pad's style.
    EXPECT_EQ(pad(1)->GetOwnStyle(), nullptr);
    EXPECT_EQ(pad(1)->GetStyle(), b.m_pPadStyle);
    const std::string before = host::DumpDesign(d);

    d.StartUndoLevel(1);
    pad(1)->SetStyle(own);
    EXPECT_EQ(pad(1)->GetOwnStyle(), own);
    EXPECT_EQ(pad(1)->GetStyle(), own);
    EXPECT_EQ(pad(2)->GetOwnStyle(), nullptr);
    EXPECT_TRUE(pad(1)->GetSymbolInstance()->IsDeviant());
    // A copy keeps the own style, which lies outside it.
    std::unique_ptr<CComponentInstance> copy = host::CopyItem(*d.FindComponentInstance("R1"));
    // The copy must point at the same style object, not at a copy of it; pad 2 shows that a pad
    // without one still follows the symbol.
    EXPECT_EQ(copy->GetSymbolInstance(0)->FindPad(1)->GetOwnStyle(), own);
    EXPECT_EQ(copy->GetSymbolInstance(0)->FindPad(2)->GetStyle(), b.m_pPadStyle);
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), before);
    EXPECT_EQ(pad(1)->GetOwnStyle(), nullptr);
    EXPECT_EQ(pad(1)->GetStyle(), b.m_pPadStyle);

    // Dropping the own style goes back to the symbol pad's.
    pad(2)->SetStyle(own);
    pad(2)->SetStyle(nullptr);
    EXPECT_EQ(pad(2)->GetStyle(), b.m_pPadStyle);
    EXPECT_FALSE(pad(2)->GetSymbolInstance()->IsDeviant());

    // A deleted symbol leaves its pads their style as their own, until undone.
    d.StartUndoLevel(2);
    // With the symbol gone there is no source pad to ask, so each pad has to hold the style itself
    // for GetStyle to keep its answer.
    d.DeleteSymbol(d.FindSymbol("DIP"));
    EXPECT_EQ(pad(1)->GetSourcePad(), nullptr);
    EXPECT_EQ(pad(1)->GetOwnStyle(), b.m_pPadStyle);
    EXPECT_EQ(pad(2)->GetStyle(), b.m_pPadStyle);
    d.UndoCurrentLevel();
    // Setting and dropping the style of pad 2 cancelled out, so the dump from the start still
    // fits.
    EXPECT_EQ(host::DumpDesign(d), before);
    EXPECT_EQ(pad(1)->GetOwnStyle(), nullptr);
    EXPECT_NE(pad(1)->GetSourcePad(), nullptr);
}

}  // namespace
