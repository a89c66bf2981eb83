// Undo levels copy every kind of item with every reference between items;
// a reference the copy forgets to point at its own copies is left pointing
// into the dropped content. These tests fill each kind, undo, and check that
// every reference the restored design holds lands on one of its own items.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

using host::DumpDesign;
using host::testing::DesignBuilder;

// Every reference an item of the design holds, checked against the set of
// items the design owns; the problems found, one text each.
class ReferenceCheck {
public:
    // All addresses are gathered before the first check, since an item may refer to one that the
    // walk reaches later. With a half-filled set, such a forward reference would be reported as
    // foreign.
    explicit ReferenceCheck(const CDesign& design) : m_Design(design) {
        design.ForEachItem([this](CDesignItem& item) { m_Items.insert(&item); });
    }

    // Problems add up in m_Problems, so a second run on the same object would list the earlier
    // ones again.
    std::vector<std::string> Run() {
        m_Design.ForEachItem([this](CDesignItem& item) { Check(item); });
        return m_Problems;
    }

private:
    // A null target passes, because an unset reference is legal. The target is compared by address
    // and not read here, so a pointer to a dropped item can be reported without touching its
    // memory.
    void Expect(const CDesignItem& from, const void* target, const char* what) {
        // The cast back from void* is right only if the caller passed the address of the
        // CDesignItem part. Both callers see to that: Ref converts first, and the list of defaults
        // holds base pointers.
        if (target && !m_Items.count(static_cast<const CDesignItem*>(target)))
            m_Problems.push_back(std::string(from.GetRuntimeClass()->m_lpszClassName) + " " + what);
    }
    template <class T>
    void Ref(const CDesignItem& from, T* target, const char* what) {
        // Converting to the base before the pointer becomes void* matters: where a class has
        // several bases, its own address and that of its CDesignItem part may differ, and the
        // lookup in m_Items would miss.
        Expect(from, static_cast<const CDesignItem*>(target), what);
    }

    // The casts stand in separate ifs and not in an else chain, so an item that fits several of
    // the classes is checked under each of them. A reference that gets no line here goes
    // unnoticed, so a new kind of item or reference needs one.
    void Check(CDesignItem& item) {
        if (item.GetDesign() != &m_Design) m_Problems.push_back("item of another design");
        Ref(item, item.GetLayer(), "layer");
        POSITION pos;
        for (const CValuePosition* v = item.FirstValuePosition(pos); v; v = item.NextValuePosition(pos)) {
            Ref(item, v->GetStyle(), "value style");
            Ref(item, v->GetLayer(), "value layer");
            // The owner is compared with this very item, not looked up in the set: a position
            // copied from one item but still owned by another item of the same design would pass
            // the set test.
            if (v->GetOwner() != &item) m_Problems.push_back("value position of another owner");
        }
        if (auto* layer = dynamic_cast<CLayer*>(&item)) {
            Ref(item, layer->GetType(), "type");
            Ref(item, layer->GetNet(), "net");
        }
        if (auto* span = dynamic_cast<CLayerSpan*>(&item)) {
            Ref(item, span->GetFirstLayer(), "first layer");
            Ref(item, span->GetLastLayer(), "last layer");
        }
        if (auto* style = dynamic_cast<CPadStyle*>(&item)) {
            Ref(item, style->GetOwnerPad(), "owner pad");
            // The layers are the keys of the exceptions, so a copy has to replace the keys too and
            // not just the values.
            for (const auto& [layer, exception] : style->Exceptions()) Ref(item, layer, "exception layer");
        }
        if (auto* netClass = dynamic_cast<CNetClass*>(&item)) {
            Ref(item, netClass->GetNominalStyle(), "nominal style");
            Ref(item, netClass->GetMinimumStyle(), "minimum style");
            Ref(item, netClass->GetViaStyle(), "via style");
        }
        if (auto* d = dynamic_cast<CDefaults*>(&item)) {
            // The casts give the braced list one element type, without which the loop would not
            // compile. The entries are base pointers already and go straight to Expect.
            for (const CDesignItem* style : {static_cast<const CDesignItem*>(d->GetViaStyle()),
                                             static_cast<const CDesignItem*>(d->GetJunctionStyle()),
                                             static_cast<const CDesignItem*>(d->GetPadStyle()),
                                             static_cast<const CDesignItem*>(d->GetTrackStyle()),
                                             static_cast<const CDesignItem*>(d->GetLineStyle()),
                                             static_cast<const CDesignItem*>(d->GetTextStyle()),
                                             static_cast<const CDesignItem*>(d->GetNetClass())})
                Expect(item, style, "default style");
            Ref(item, d->GetPadLayer(), "default pad layer");
            Ref(item, d->GetTrackLayer(), "default track layer");
            Ref(item, d->GetNameLayer(), "default name layer");
        }
        if (auto* net = dynamic_cast<CNet*>(&item)) Ref(item, net->GetNetClass(), "class");
        if (auto* node = dynamic_cast<CNode*>(&item)) {
            Ref(item, node->GetNet(), "net");
            Ref(item, node->GetItem(), "item");
            Ref(item, node->GetNetNameStyle(), "net name style");
            // Membership is not enough here: the item may belong to the design and yet name a
            // different node. The link has to hold in both directions.
            if (node->GetItem() && node->GetItem()->GetNode() != node) m_Problems.push_back("node item not back-linked");
            POSITION cpos;
            for (CConnection* c = node->FirstConnection(cpos); c; c = node->NextConnection(cpos))
                Ref(item, c, "connection");
        }
        if (auto* node = dynamic_cast<CNodeItem*>(&item)) Ref(item, node->GetNode(), "node");
        if (auto* pad = dynamic_cast<CPadItem*>(&item)) Ref(item, pad->GetStyle(), "pad style");
        if (auto* pad = dynamic_cast<CFreePad*>(&item)) Ref(item, pad->GetOwner(), "owner");
        if (auto* pad = dynamic_cast<CPadInstance*>(&item)) {
            Ref(item, pad->GetSymbolInstance(), "symbol instance");
            Ref(item, pad->GetSourcePad(), "source pad");
            Ref(item, pad->GetOwnStyle(), "own style");
        }
        if (auto* s = dynamic_cast<CSymbolInstance*>(&item)) {
            Ref(item, s->GetComponentInstance(), "component instance");
            Ref(item, s->GetSymbol(), "symbol");
        }
        if (auto* c = dynamic_cast<CComponentInstance*>(&item)) Ref(item, c->GetComponent(), "component");
        if (auto* connection = dynamic_cast<CConnection*>(&item)) {
            Ref(item, connection->GetNet(), "net");
            Ref(item, connection->GetStartNode(), "start");
            Ref(item, connection->GetEndNode(), "end");
        }
        if (auto* track = dynamic_cast<CTrack*>(&item)) {
            Ref(item, track->GetConnection(), "connection");
            Ref(item, track->GetDefaultStyle(), "style");
            for (const CTrackSegment& s : track->Segments()) Ref(item, s.GetStyle(), "segment style");
        }
        if (auto* text = dynamic_cast<CFreeText*>(&item)) Ref(item, text->GetStyle(), "style");
        if (auto* shape = dynamic_cast<CShapeItem*>(&item)) Ref(item, shape->GetStyle(), "style");
        if (auto* copper = dynamic_cast<CFreeCopper*>(&item)) Ref(item, copper->GetNet(), "net");
        if (auto* terminal = dynamic_cast<CCopperTerminal*>(&item)) Ref(item, terminal->GetCopper(), "copper");
        if (auto* area = dynamic_cast<CArea*>(&item)) {
            Ref(item, area->GetNet(), "net");
            POSITION apos;
            for (CFreeCopper* c = area->FirstCopper(apos); c; c = area->NextCopper(apos)) Ref(item, c, "copper");
        }
    }

    const CDesign& m_Design;
    // Addresses of the items as they stood when the checker was built. Adding or deleting items
    // makes the set stale.
    std::set<const CDesignItem*> m_Items;
    std::vector<std::string> m_Problems;
};

// Builds a new checker for each call, because the tests change the design between calls and the
// set of items has to be taken afresh.
std::vector<std::string> BadReferences(const CDesign& design) { return ReferenceCheck(design).Run(); }

// An outline that ends where it starts. Square(0, 1000) runs from (0, 0) to (1000, 0), to (1000,
// 1000) and back to (0, 0), which makes three segments.
CShape Square(int x, int size) {
    CShape shape;
    shape.Start(CPoint(x, 0));
    shape.InsertSegmentAfterEnd(CPoint(x + size, 0));
    shape.InsertSegmentAfterEnd(CPoint(x + size, size));
    shape.InsertSegmentAfterEnd(CPoint(x, 0));
    return shape;
}

// Every kind of item the design holds, with every kind of reference between them.
DesignBuilder EveryKind() {
    DesignBuilder b = DesignBuilder::Pcb(1);
    CDesign& d = b.Design();
    CLayer* top = b.Layer("Top");
    CLayer* bottom = b.Layer("Bottom");
    CLayer* silk = b.Layer("Top Silk");

    CLayerType* planeType = d.AddLayerType("Plane", UsageElectrical);
    CNet* power = d.AddNet("PWR");
    // The layer is added with UsageDocumentation while its type says UsageElectrical. The test
    // later expects UsageElectrical from the restored layer, which it can get only through the
    // type. The layer also refers to a net, which in turn refers to a net class.
    CLayer* plane = d.AddLayer("Power", planeType, UsageDocumentation, SideInner, power);
    CLayerSpan* span = d.AddLayerSpan("TopToPower", top, plane);
    d.AddThroughHoleSpan();

    CTrackStyle* wide = d.AddTrackStyle("T20", 5080);
    CLineStyle* line = d.AddLineStyle("L5", 1270);
    CTextStyle* textStyle = d.AddTextStyle("Label", 10000, 1000);
    CPadStyle* square = d.AddPadStyle("Sq", PadSquare, 20000, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
    // These go in as Top, Bottom, Power. The dump test below moves the layers into another order,
    // so a listing in the order of insertion would fail it.
    b.m_pPadStyle->SetException(top, CPadException{PadSquare, 400, 0, 0, 0});
    b.m_pPadStyle->SetException(bottom, CPadException{PadRound, 500, 0, 0, 0});
    b.m_pPadStyle->SetException(plane, CPadException{PadRound, 600, 0, 0, 0});
    // Three different styles fill the class, so no two of its references share a target.
    CNetClass* netClass = d.AddNetClass("Power", 1, wide, b.m_pTrackStyle, square);
    power->SetNetClass(netClass);

    CDefaults* defaults = d.GetDefaults();
    // References left null pass the check and prove nothing, so the defaults are pointed at real
    // items. The three layers set below differ from one another for the same reason as the class
    // styles.
    defaults->SetViaStyle(square);
    defaults->SetTrackStyle(wide);
    defaults->SetLineStyle(line);
    defaults->SetTextStyle(textStyle);
    defaults->SetNetClass(netClass);
    defaults->SetPadLayer(top);
    defaults->SetTrackLayer(bottom);
    defaults->SetNameLayer(silk);

    // A footprint with pads, a text and copper; a part with a gate; two placed instances.
    CSymbol* symbol = b.RowSymbol("DIP2", 2, 25400);
    symbol->AddAttribute("Height", "3");
    CFreeText symbolText("REF", CPoint(0, 5000), textStyle);
    symbolText.SetLayer(silk);
    symbol->AddText(symbolText);
    CFreeCopper symbolCopper;
    symbolCopper.SetShape(Square(0, 1000));
    symbolCopper.SetLayer(top);
    symbolCopper.SetStyle(line);
    symbol->AddCopper(symbolCopper);
    CComponent* part = b.Part("RES", "DIP2");
    part->AddGate(0, "A", "", 2, {CString("IN"), CString("OUT")}, std::vector<int>{1, 2});
    part->AddAttribute("Value", "10k");
    CComponentInstance* r1 = b.Place("R1", "RES", CPoint(100000, 100000));
    b.Place("R2", "RES", CPoint(300000, 100000), CAngle(90000), true);
    r1->AddAttribute("Tolerance", "5%");
    CValuePosition* name = r1->FindValuePosition(ValueName, true);
    // Style and layer are both set, as Check reads both from a value position. The pin name below
    // does the same for a position owned by a pad instead of a component instance.
    name->SetStyle(textStyle);
    name->SetLayer(silk);
    CPadInstance* ownStyled = r1->GetSymbolInstance(0)->FindPad(1);
    // Fills the pad's own style, a separate reference from the source pad it also holds.
    ownStyled->SetStyle(square);
    CValuePosition* pinName = ownStyled->FindValuePosition(ValuePinName, true);
    pinName->SetStyle(textStyle);
    pinName->SetLayer(silk);

    // Free pads: one owned by a drill table and owning its own style.
    CFreePad* freePad = d.AddPad(square, CPoint(5000, 5000), top);
    freePad->SetOwner(d.AddDrillTable());
    freePad->FindValuePosition(ValuePinNumber, true)->SetStyle(textStyle);
    // This closes a circle: the pad uses the style and the style names the pad. Whichever of the
    // two is copied first refers to an item whose copy does not exist yet, so copying in a clever
    // order cannot replace a later pass over the references.
    square->SetOwnerPad(freePad);
    d.AddLayerStack();

    // A routed net with a via, a junction, a copper terminal and a free pad.
    CNet* net = b.Net("N1", {{"R1", 2}, {"R2", 1}});
    CConnection* routed = b.Route(net, {"R1", 2}, {"R2", 1}, top);
    // The added segment gets a style of its own, so the track holds a segment style beside its
    // default style.
    routed->GetTrack()->InsertSegmentAfterEnd(CPoint(310000, 110000), CAngle(), true, wide);
    CVia localVia(b.m_pPadStyle, CPoint(200000, 0), span);
    CNode* via = net->AddNode(&localVia);
    CJunction localJunction(d.GetDefaults()->GetJunctionStyle(), CPoint(210000, 0));
    CNode* junction = net->AddNode(&localJunction);
    // Gives the node a net name style, a reference that the nodes added without this call do not
    // get here.
    junction->SetNetName(CPoint(210000, 100), textStyle, CAngle(90000));
    net->AddConnection(via, junction);
    net->AddConnection(junction, b.NodeOf({"R2", 1}));
    CNode* padNode = net->AddNode(freePad);
    net->AddConnection(padNode, via);

    CFreeCopper* copper = d.AddCopper();
    copper->SetShape(Square(400000, 20000));
    copper->SetLayer(bottom);
    copper->SetStyle(line);
    copper->SetNet(net);
    // Another circle: the copper names the net, the net holds the node, the node holds the
    // terminal, and the terminal names the copper.
    CNode* terminalNode = net->AddNode(copper->AddTerminal(CPoint(400000, 0)));
    net->AddConnection(terminalNode, padNode);

    CFreeText text("Hello", CPoint(5, 6), textStyle);
    text.SetLayer(silk);
    d.AddText(text);
    CBoard* board = d.AddBoard();
    board->SetShape(Square(0, 500000));
    board->SetStyle(line);
    CArea* area = d.AddArea();
    area->SetShape(Square(390000, 40000));
    area->SetLayer(bottom);
    area->SetNet(net);
    // The area lists the same copper that the design holds directly, so after an undo both ways
    // must lead to one item.
    area->AddCopper(copper);
    COverlay* overlay = d.AddOverlay();
    overlay->SetShape(Square(0, 10));
    overlay->SetLayer(silk);
    overlay->SetStyle(line);

    // Plain numbers and no references; a loss of these shows in the comparison of dumps.
    d.GetRoutingParameters()->SetValue(4, 12);
    d.GetDesignSpacings()->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingPad, 3000);
    return b;
}

// Two levels are opened on top of each other and undone one by one. The dumps taken before each
// level say what each undo must bring back, and BadReferences looks for pointers that a dump might
// print correctly although they lead to the wrong copy.
TEST(UndoReferencesTest, EveryReferenceOfTheRestoredDesignPointsAtItsOwnItems) {
    DesignBuilder b = EveryKind();
    CDesign& d = b.Design();
    // Stops the test if the built design is already at fault, since the later checks would then
    // say nothing about undo.
    ASSERT_EQ(BadReferences(d), std::vector<std::string>{});
    int slot = CWorkspace::Allocate(nullptr, 0);
    // One value is a pointer into the design and the other, set next, a plain number on a pad deep
    // inside an instance. The pointer has to follow its style through the undo.
    d.FindNet("N1")->SetValue(slot, d.FindPadStyle("Sq"));
    d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(2)->SetValue(slot, 7);
    const std::string before = DumpDesign(d);
    CDesign* same = &d;

    d.StartUndoLevel(1);
    d.FindNet("N1")->SetName("Changed");
    d.FindPadStyle("Round60")->SetException(d.FindLayer("Inner1"), CPadException{PadFinger, 1, 2, 3, 4});
    // The state between the levels: the net is renamed and Round60 has one more exception. The
    // first undo must stop here and not go back to the start.
    const std::string middle = DumpDesign(d);
    d.StartUndoLevel(2);
    // Take away one of everything that can go.
    d.DeleteComponentInstance(d.FindComponentInstance("R1"));
    // The net goes by its new name since the first level; N1 would find nothing.
    d.DeleteNet(d.FindNet("Changed"));
    d.DeleteSymbol(d.FindSymbol("DIP2"));
    d.DeleteComponent(d.FindComponent("RES", ""));
    POSITION pos;
    // Each First call sets pos anew, so one variable serves all these deletes.
    d.DeleteCopper(d.FirstCopper(pos));
    d.DeleteArea(d.FirstArea(pos));
    d.DeletePad(d.FirstPad(pos));
    d.DeleteText(d.FirstText(pos));
    d.DeleteBoard(d.FirstBoard(pos));
    d.DeleteOverlay(d.FirstOverlay(pos));
    // Top and Power are named by the span and by exceptions of Round60, and Top is also the
    // default pad layer. The check below shows whether those holders let go of the deleted layers.
    d.DeleteLayer(d.FindLayer("Power"));
    d.DeleteLayer(d.FindLayer("Top"));
    EXPECT_EQ(BadReferences(d), std::vector<std::string>{}) << "deleting leaves references behind";
    DumpDesign(d);  // reads every reference: a dangling one shows under the address sanitizer

    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), middle);
    EXPECT_EQ(BadReferences(d), std::vector<std::string>{});
    d.UndoCurrentLevel();
    EXPECT_EQ(&b.Design(), same);
    EXPECT_EQ(DumpDesign(d), before);
    EXPECT_EQ(BadReferences(d), std::vector<std::string>{});
    CPadStyle* held = nullptr;
    // Net and style are looked up again by name, since pointers taken before the undo may not be
    // items of the restored design.
    ASSERT_TRUE(d.FindNet("N1")->GetValue(slot, held));
    EXPECT_EQ(held, d.FindPadStyle("Sq"));
    int value = 0;
    ASSERT_TRUE(d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(2)->GetValue(slot, value));
    EXPECT_EQ(value, 7);
    CWorkspace::Free(slot);

    // The restored design keeps working: finds, walks, deletes and another level.
    EXPECT_EQ(d.FindNet("PWR")->GetNetClass(), d.FindNetClass("Power"));
    EXPECT_EQ(d.FindLayer("Power")->GetNet(), d.FindNet("PWR"));
    EXPECT_EQ(d.FindLayer("Power")->GetUsage(), UsageElectrical);
    // Looking for a match of Round60 has to end at Round60 itself, so the search must reach the
    // restored style.
    EXPECT_EQ(d.FindPadStyleMatch(d.FindPadStyle("Round60")), d.FindPadStyle("Round60"));
    d.StartUndoLevel(3);
    // This round takes Bottom and R2, which the first round left in place, so that restored items
    // of both rounds have been deleted once.
    d.DeleteNet(d.FindNet("N1"));
    d.DeleteLayer(d.FindLayer("Bottom"));
    d.DeleteComponentInstance(d.FindComponentInstance("R2"));
    EXPECT_EQ(BadReferences(d), std::vector<std::string>{});
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), before);
    // No level is open any more, so these deletes are final. Of the two nets, N1 and PWR, one
    // remains.
    d.DeleteComponentInstance(d.FindComponentInstance("R1"));
    d.DeleteNet(d.FindNet("N1"));
    EXPECT_EQ(BadReferences(d), std::vector<std::string>{});
    EXPECT_EQ(d.CountNets(), 1);
}

TEST(UndoReferencesTest, ADumpListsPadStyleExceptionsInLayerOrder) {
    // Two designs with the same content print the same text, whatever the
    // addresses of their layers.
    DesignBuilder b = EveryKind();
    CDesign& d = b.Design();
    // The order becomes Power, Bottom and then Top somewhere behind them, unlike the order in
    // which the layers were made or their exceptions set.
    d.SetLayerInOrder(d.FindLayer("Power"), 0);
    d.SetLayerInOrder(d.FindLayer("Bottom"), 1);
    const std::string before = DumpDesign(d);
    // Nothing is changed inside the level, so a difference can come only from the copying. Several
    // rounds give the layers more chances to stand at other addresses, where a listing sorted by
    // address would change.
    for (int i = 0; i < 4; ++i) {
        d.StartUndoLevel(i);
        d.UndoCurrentLevel();
        ASSERT_EQ(DumpDesign(d), before) << "after undo " << i;
    }
    std::size_t power = before.find("exception \"Power\"");
    std::size_t bottom = before.find("exception \"Bottom\"");
    std::size_t top = before.find("exception \"Top\"");
    // A failed find gives npos, the largest value of its type. Once top is known to be found, the
    // two comparisons below also prove that the others were: a missing bottom would not be less
    // than top, nor a missing power less than bottom.
    ASSERT_NE(top, std::string::npos);
    EXPECT_LT(power, bottom);
    EXPECT_LT(bottom, top);
}

}  // namespace
