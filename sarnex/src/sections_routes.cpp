// $ROUTES to $POWERPINS: tracks, vias and copper of each net, and the test
// pins on test-land pads and vias.
#include "export_gencad.h"
#include "gencad_names.h"
#include "layoutkit/complex_shape.h"

namespace sarnex {

// Plans the copper outlines and writes the routes and the test pins. PlanCopper runs before any
// section is written and gives each outline its name; WriteCopperLines later finds the plan
// through m_CopperPlanIndex, so $SIGNALS, $TRACKS and $ROUTES work from the same outlines.
// WriteRoute puts a net's tracks, vias and copper under one ROUTE line, and copper without a net
// follows with routes of its own. Test pins are gathered from the net nodes first and then from
// pads without a net.
int CExportGencad::SegmentWidth(const CTrack& track, const CTrackSegment& segment) {
    // A segment without a style of its own is drawn with the track's.
    if (segment.GetStyle()) return segment.GetStyle()->GetWidth();
    return track.GetWidth();
}

void CExportGencad::PlanCopperItem(const CFreeCopper* copper, int& counter) {
    const CShape& shape = copper->GetShape();
    // Copper that is empty or lies on a layer without a GenCAD name gets no plan, and for that
    // reason no signal, no width and no route later on.
    if (shape.IsEmpty() || GencadLayerName(copper->GetLayer()).IsEmpty()) return;
    CopperPlan plan;
    plan.copper = copper;
    // The counter is shared by the whole planning run and printed in hexadecimal, so the tenth
    // outline asks for the name COPPER_A.
    auto add = [&](const CShape& outline) {
        plan.outlines.push_back(
            CopperOutline{outline, CString(m_Names.Fresh(FormatString("COPPER_%X", static_cast<unsigned>(++counter)).GetString()))});
    };
    // WriteCopperLines writes only the segments of an outline, so cutouts would be lost there. The
    // shape is broken into parts first, and each part gets a name: three parts use up three
    // numbers.
    if (shape.GetCutoutCount() > 0) {
        CComplexShape complex;
        complex.AddShape(shape);
        complex.BreakCutouts();
        int pos = 0;
        for (const CShape* part = complex.FirstShape(pos); part; part = complex.NextShape(pos)) add(*part);
    } else {
        add(shape);
    }
    // The index is taken before the push, when the size equals the position the new plan will get.
    // Swapping the two lines would make each entry point one place too far.
    m_CopperPlanIndex[copper] = m_CopperPlans.size();
    m_CopperPlans.push_back(std::move(plan));
}

// Copper outlines are named before any section is written, in the order
// $ROUTES writes them, so that $SIGNALS can declare the unconnected ones.
void CExportGencad::PlanCopper() {
    if (!m_Dialog.m_Settings.IncludeCopper) return;
    int counter = 0;
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        if (!NetHasRoute(net)) continue;
        POSITION copperPos = nullptr;
        for (CFreeCopper* copper = net->FirstCopper(copperPos); copper; copper = net->NextCopper(copperPos))
            PlanCopperItem(copper, counter);
    }
    // Copper that belongs to a net is filtered out, since the loop over the nets has dealt with
    // it.
    for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos))
        if (!copper->GetNet()) PlanCopperItem(copper, counter);
}

void CExportGencad::WriteCopperLines(const CFreeCopper* copper) {
    auto found = m_CopperPlanIndex.find(copper);
    if (found == m_CopperPlanIndex.end()) return;
    const CString layer = GencadLayerName(copper->GetLayer());
    const CString track = TrackName(copper->GetWidth());
    const char* filled = copper->GetFilled() ? "YES" : "0";
    for (const CopperOutline& outline : m_CopperPlans[found->second].outlines) {
        // Copper on a net continues the ROUTE that WriteRoute has already opened; copper without
        // one has to open its own, under the name $SIGNALS declared.
        if (!copper->GetNet()) Line({"ROUTE", outline.name});
        Line({"TRACK", track});
        Line({"LAYER", layer});
        Line({"PLANE", outline.name});
        Line({"FILLED", filled});
        for (const CSegment& segment : outline.shape.Segments()) WriteSegment(segment, m_Origin);
    }
}

void CExportGencad::WriteRoute(CNet* net) {
    Write("ROUTE");
    WriteName(NameOf(NameKind::Signal, net));
    WriteLine();
    POSITION pos = nullptr;
    for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos)) {
        const CTrack* track = connection->GetTrack();
        if (!track) continue;
        const CString layer = GencadLayerName(track->GetLayer());
        if (layer.IsEmpty()) continue;
        Line({"LAYER", layer});
        // A TRACK line is written only when the width changes: widths 10, 10, 20 give one before
        // the first segment and one before the third. The flag is needed because a first segment
        // of width 0 would equal the starting value and get no TRACK line.
        bool announced = false;
        int width = 0;
        for (const CTrackSegment& segment : track->Segments()) {
            const int segmentWidth = SegmentWidth(*track, segment);
            if (!announced || segmentWidth != width) {
                Line({"TRACK", TrackName(segmentWidth)});
                width = segmentWidth;
                announced = true;
            }
            WriteSegment(segment, m_Origin);
        }
    }
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
        auto* via = dynamic_cast<CVia*>(node->GetItem());
        if (!via) continue;
        // A via whose style has no padstack is left out, as the VIA line must name one.
        const CPadStack* stack = FindPadStack(via->GetStyle(), via->GetLayer());
        if (!stack) continue;
        CString layer = GencadLayerName(via->GetLayer());
        // A blind or buried via stands on its span, which $LAYERS defines as a layer set.
        if (layer.IsEmpty() && via->GetLayer()) layer = QuoteName(NameOf(NameKind::LayerSet, via->GetLayer()));
        Write("VIA");
        Write(stack->name);
        WritePoint(via->GetPosition() - m_Origin);
        Write(layer);
        Write("-2");
        // The counter is a member and runs on over all nets, so numbering does not restart with
        // each ROUTE.
        Write(m_Names.Fresh(FormatString("VIA%d", ++m_ViaCounter).GetString()).c_str());
        WriteLine();
    }
    if (m_Dialog.m_Settings.IncludeCopper) {
        POSITION copperPos = nullptr;
        for (CFreeCopper* copper = net->FirstCopper(copperPos); copper; copper = net->NextCopper(copperPos))
            WriteCopperLines(copper);
    }
}

void CExportGencad::WriteRoutes() {
    Line({"$ROUTES"});
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos))
        if (NetHasRoute(net)) WriteRoute(net);
    if (m_Dialog.m_Settings.IncludeCopper)
        for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos))
            if (!copper->GetNet()) WriteCopperLines(copper);
    EndSection("$ROUTES");
}

void CExportGencad::WriteMech() {
    Line({"$MECH"});
    EndSection("$MECH");
}

void CExportGencad::WriteTestPin(CDesignItem* item) {
    const CPadItem* pad = nullptr;
    int side = SideTop;
    auto sideOf = [](const CLayer* layer) { return layer ? layer->GetSide() : SideTop; };
    // Free pads stand where connect points do: their own place, style and layer.
    if (dynamic_cast<CConnectPoint*>(item) || dynamic_cast<CFreePad*>(item)) {
        // The casts above have shown the item to be one of the two kinds that derive from
        // CPadItem, which this static cast relies on. Vias pass as connect points.
        pad = static_cast<const CPadItem*>(item);
        if (!pad->GetTestland()) return;
        if (auto* via = dynamic_cast<CVia*>(item); via && via->GetLayerSpan()) {
            const CLayerSpan* span = via->GetLayerSpan();
            const int s1 = sideOf(span->GetFirstLayer());
            const int s2 = sideOf(span->GetLastLayer());
            // The span's end layers decide where a probe can reach. Top to bottom, in either
            // order, gives SideAll; top to an inner layer gives SideTop; an inner layer to bottom
            // gives SideBottom. A missing layer counts as top.
            if (s1 == SideTop) {
                side = s2 == SideBottom ? SideAll : SideTop;
            } else if (s1 == SideBottom) {
                side = s2 != SideTop ? SideBottom : SideAll;
            } else if (s2 == SideTop) {
                side = SideTop;
            } else if (s2 == SideBottom) {
                side = SideBottom;
            } else {
                return;  // between inner layers: no probe reaches it
            }
        } else {
            side = sideOf(pad->GetLayer());
        }
    } else if (auto* padInstance = dynamic_cast<CPadInstance*>(item)) {
        if (!padInstance->GetTestland()) return;
        if (!padInstance->GetSymbolInstance() || !padInstance->GetSymbolInstance()->IsPlaced()) return;
        pad = padInstance;
        side = sideOf(padInstance->GetLayer());
    } else {
        return;
    }
    // The number is drawn only after all the early returns, so skipped items leave no gaps. It
    // also serves the stand-alone net name: the seventh pin asks for TP7 and, without a net, for
    // $$_7.
    const int number = ++m_TestPinCounter;
    Write("TESTPIN");
    Write(m_Names.Fresh(FormatString("TP%d", number).GetString()).c_str());
    WritePoint(pad->GetPosition() - m_Origin);
    const CNet* net = static_cast<const CNodeItem*>(pad)->GetNet();
    if (net)
        WriteName(NameOf(NameKind::Signal, net));
    else
        Write(m_Names.Fresh(FormatString("$$_%d", number).GetString()).c_str());
    Write("-1");
    Write("-1");
    WriteLength(pad->GetStyle() ? pad->GetStyle()->GetSize() : 0);
    // A pin that can be reached from both sides is written as TOP.
    Write(side == SideBottom || side == SideInner ? "BOTTOM" : "TOP");
    WriteLine();
}

void CExportGencad::WriteTestPins() {
    Line({"$TESTPINS"});
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION nodePos = nullptr;
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos))
            if (node->GetItem()) WriteTestPin(node->GetItem());
    }
    // Pads on a net were reached through its nodes above, so the test for a missing net keeps them
    // from being written twice. The free pads below are filtered in the same way.
    ForEachInstancePad([this](CPadInstance* pad) {
        if (pad->GetTestland() && !pad->GetNet()) WriteTestPin(pad);
    });
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos))
        if (pad->GetTestland() && !pad->GetNet()) WriteTestPin(pad);
    EndSection("$TESTPINS");
}

void CExportGencad::WritePowerPins() {
    Line({"$POWERPINS"});
    EndSection("$POWERPINS");
}

}  // namespace sarnex
