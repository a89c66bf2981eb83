// $COMPONENTS to $LAYERS: placed parts with their attributes, the signals
// and their nodes, the track widths and the layer sets.
#include <map>
#include <string>

#include "export_gencad.h"
#include "gencad_names.h"

namespace sarnex {

namespace {

// Writes the placed parts, the signals, the track widths and the layer sets, largely from what
// earlier steps have collected. WriteSignals depends on m_ShapePins, which WriteShapes fills, so
// $SHAPES has to be written first. The copper plans must also exist by then, because both the
// signals and the track widths draw on them. NetHasRoute, InstanceShapeName and SegmentWidth are
// shared with the code for shapes and routes, so that a name or width declared here is the one
// used there.
CSymbolInstance* FirstSymbolInstance(const CComponentInstance* instance) {
    POSITION pos = nullptr;
    return instance->FirstSymbolInstance(pos);
}

// Later calls overwrite the values of earlier ones under the same name, so the order of the calls
// sets the priority. A null item adds nothing, which lets a part without a component pass through.
void GatherAttributes(const CDesignItem* item, std::map<std::string, std::string>& into) {
    if (!item) return;
    POSITION pos = nullptr;
    for (const CAttribute* a = item->FirstAttribute(pos); a; a = item->NextAttribute(pos))
        into[a->GetName().GetString()] = a->GetValue().GetString();
}

}  // namespace

// WriteSignals, PlanCopper and WriteRoutes all use this one test. If they differed, a net could
// get a ROUTE without the SIGNAL that declares it.
bool CExportGencad::NetHasRoute(const CNet* net) const {
    return net->CountTracks() > 0 || net->CountNodes() > 0 || net->CountCopper() > 0;
}

// An empty result means that the part has no shape; WriteComponents then leaves the part out
// altogether.
std::string CExportGencad::InstanceShapeName(const CComponentInstance* instance) const {
    auto found = m_InstanceShapes.find(instance);
    return found == m_InstanceShapes.end() ? std::string() : found->second;
}

void CExportGencad::WriteComponents() {
    Line({"$COMPONENTS"});
    POSITION pos = nullptr;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos)) {
        CSymbolInstance* symbolInstance = FirstSymbolInstance(instance);
        if (!symbolInstance || !symbolInstance->IsPlaced()) continue;
        const std::string shapeName = InstanceShapeName(instance);
        if (shapeName.empty()) continue;
        const bool mirrored = symbolInstance->IsMirrored();

        WriteLine();
        Write("COMPONENT");
        WriteName(NameOf(NameKind::Component, instance));
        WriteLine();
        if (instance->GetComponent()) {
            Write("DEVICE");
            WriteName(NameOf(NameKind::Device, instance->GetComponent()));
            WriteLine();
        }
        Write("PLACE");
        WritePoint(symbolInstance->GetPosition() - m_Origin);
        WriteLine();
        Write("ROTATION");
        WriteAngle(symbolInstance->GetRotation());
        WriteLine();
        // A mirrored part changes three things together: the layer becomes BOTTOM, and the SHAPE
        // line carries MIRRORY and FLIP in place of the two zeros.
        Line({"LAYER", mirrored ? "BOTTOM" : "TOP"});
        Write("SHAPE");
        WriteName(shapeName.c_str());
        Write(mirrored ? "MIRRORY" : "0");
        Write(mirrored ? "FLIP" : "0");
        WriteLine();

        if (m_Dialog.m_Settings.IncludeCompAttributes) {
            // The instance's values win over the part's, the part's over the footprint's.
            std::map<std::string, std::string> attributes;
            // With Value set to 10k on the part and 22k on the instance, the map ends up with 22k.
            // It is sorted by name, so the lines do not follow the order of attributes in the
            // design.
            GatherAttributes(symbolInstance->GetSymbol(), attributes);
            GatherAttributes(instance->GetComponent(), attributes);
            GatherAttributes(instance, attributes);
            for (const auto& [name, value] : attributes) {
                if (name.empty()) continue;
                Write("ATTRIBUTE");
                Write("COMPATTR");
                Write(EscapeQuoted(name.c_str()), true);
                Write(EscapeQuoted(value.c_str()), true);
                WriteLine();
            }
        }
    }
    // The sections from here on take shape names from m_InstanceShapes and do not look at these
    // two lists.
    m_AltShapes.clear();
    m_AltShapeOwners.clear();
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) {
        const CString name = FreePadName(pad);
        WriteLine();
        Line({"COMPONENT", name});
        Line({"DEVICE", name});
        Write("PLACE");
        WritePoint(pad->GetPosition() - m_Origin);
        WriteLine();
        Write("ROTATION");
        WriteAngle(pad->GetRotation());
        WriteLine();
        // Only the bottom side gives BOTTOM; a free pad on an inner layer, or without a layer, is
        // placed on TOP.
        Line({"LAYER", pad->GetLayer() && pad->GetLayer()->GetSide() == SideBottom ? "BOTTOM" : "TOP"});
        Line({"SHAPE", name, "0", "0"});
    }
    EndSection("$COMPONENTS");
}

void CExportGencad::WriteSignals() {
    Line({"$SIGNALS"});
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        // Every net that gets a ROUTE gets its SIGNAL, nodes or not.
        if (!NetHasRoute(net)) continue;
        Write("SIGNAL");
        WriteName(NameOf(NameKind::Signal, net));
        WriteLine();
        POSITION nodePos = nullptr;
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos)) {
            auto* pad = dynamic_cast<CPadInstance*>(node->GetItem());
            CSymbolInstance* symbolInstance = pad ? pad->GetSymbolInstance() : nullptr;
            CComponentInstance* instance = symbolInstance ? symbolInstance->GetComponentInstance() : nullptr;
            // A shape's pins are built from the part's first symbol instance, so pads of its other
            // symbol instances have no pin to name. Nodes that are not part pads, such as vias,
            // drop out here too.
            if (!instance || FirstSymbolInstance(instance) != symbolInstance) continue;
            // The node names the pin its component's shape gives this pad;
            // a pad the shape has no pin for is left out.
            auto shape = m_ShapePins.find(InstanceShapeName(instance));
            if (shape == m_ShapePins.end()) continue;
            std::size_t place = 0;
            POSITION padPos = nullptr;
            // Counts the pads before this one, in the order WriteShapes used to fill the pin list:
            // the third pad gives place 2. The place can lie past the end of the list when the
            // symbol has fewer pads than the instance.
            for (CPadInstance* p = symbolInstance->FirstPad(padPos); p && p != pad; p = symbolInstance->NextPad(padPos))
                ++place;
            if (place >= shape->second.size() || !shape->second[place]) continue;
            Write("NODE");
            WriteName(NameOf(NameKind::Component, instance));
            WriteName(shape->second[place]->c_str());
            WriteLine();
        }
    }
    // Unconnected copper is routed under its own name, which a signal declares.
    for (const CopperPlan& plan : m_CopperPlans) {
        // Copper on a net is written under that net's ROUTE and needs no signal of its own.
        if (plan.copper->GetNet()) continue;
        for (const CopperOutline& outline : plan.outlines) Line({"SIGNAL", outline.name});
    }
    EndSection("$SIGNALS");
}

void CExportGencad::WriteTracks() {
    Line({"$TRACKS"});
    std::set<std::string> written;
    // All three sources below go through this one filter. It compares names, not widths, so two
    // widths that come out under the same name are declared once, with the first width met.
    auto track = [&](int width) {
        const CString name = TrackName(width);
        if (!written.insert(name.GetString()).second) return;
        Write("TRACK");
        Write(name);
        WriteLength(width);
        WriteLine();
    };
    POSITION pos = nullptr;
    for (CTrackStyle* style = m_pDesign->FirstTrackStyle(pos); style; style = m_pDesign->NextTrackStyle(pos))
        if (m_pDesign->IsTrackStyleUsed(style)) track(style->GetWidth());
    for (CLineStyle* style = m_pDesign->FirstLineStyle(pos); style; style = m_pDesign->NextLineStyle(pos))
        if (m_pDesign->IsLineStyleUsed(style)) track(style->GetWidth());
    // Widths $ROUTES names that no style in use gave (segments or copper without a style).
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION connectionPos = nullptr;
        for (CConnection* c = net->FirstConnection(connectionPos); c; c = net->NextConnection(connectionPos))
            if (const CTrack* t = c->GetTrack())
                for (const CTrackSegment& segment : t->Segments()) track(SegmentWidth(*t, segment));
    }
    // WriteCopperLines names a TRACK by the copper's width, so each planned width must be declared
    // here. With copper switched off the list is empty.
    for (const CopperPlan& plan : m_CopperPlans) track(plan.copper->GetWidth());
    EndSection("$TRACKS");
}

void CExportGencad::WriteLayers() {
    Line({"$LAYERS"});
    POSITION pos = nullptr;
    for (CLayerSpan* span = m_pDesign->FirstLayerSpan(pos); span; span = m_pDesign->NextLayerSpan(pos)) {
        if (span->IsThroughHoleSpan()) continue;
        Write("LAYERSET");
        WriteName(NameOf(NameKind::LayerSet, span));
        WriteLine();
        POSITION layerPos = nullptr;
        for (CLayer* layer = span->FirstLayer(layerPos); layer; layer = span->NextLayer(layerPos)) {
            // A span can hold layers that are themselves spans; these are passed over, as a LAYER
            // line is meant for a single layer.
            if (!layer->IsSingleLayer()) continue;
            const CString name = GencadLayerName(layer);
            if (!name.IsEmpty()) Line({"LAYER", name});
        }
    }
    EndSection("$LAYERS");
}

}  // namespace sarnex
