// The builder's last passes: open copper joined to nets, net clean-up,
// free texts, thermal stubs, names and pad numbers, unused layers.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_map>

#include "bm_design.h"
#include "bm_messages.h"
#include "bm_net_reach.h"
#include "bm_pad_finder.h"
#include "bm_touch.h"
#include "design/design.h"
#include "minor/general_preferences.h"
#include "panelkit/component_names.h"
#include "panelkit/progress_dialog.h"
#include "utility/increment_string.h"

namespace carvelin {

namespace {

// Pads numbered 99999 or higher are left alone by RenumberSymbolPads; they are not pulled down to
// fill a gap.
constexpr int kLargestPadNumber = 99999;

// Takes a snapshot of the net list, so a caller can add or merge nets while it walks the result.
// Nets added later are missing from it and nets merged later stay in it, which is why CleanUpNets
// checks m_DeadNets.
std::vector<CNet*> NetsOf(const CDesign& design) {
    std::vector<CNet*> nets;
    POSITION pos;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) nets.push_back(net);
    return nets;
}

// Passes on only the end of each segment, so the segments must follow one another without gaps:
// the start of each is taken to be the end of the one before. Sweep and direction go along to keep
// arcs.
void CopyShapeToTrack(const CShape& shape, CTrack& track) {
    track.Start(shape.GetStart());
    for (const CSegment& s : shape.Segments()) track.InsertSegmentAfterEnd(s.GetEnd(), s.GetSweep(), s.GetDirection());
}

}  // namespace

// Gives netless open copper on electrical layers the net it reaches. Where the hit names a
// connection, the copper stays and gets a terminal on the net; otherwise a routed track of the
// same outline replaces it. Copper that reaches no net stays as it was.
void TBMakerDesign::AttachOpenCopper() {
    if (m_pDesign->CountLayers() == 0) return;
    std::vector<CFreeCopper*> open;
    std::vector<const CShape*> outlines;
    POSITION pos;
    for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos)) {
        // Closed shapes and copper that already has a net are not candidates.
        if (copper->GetNet() || copper->GetShape().IsClosed()) continue;
        if (!copper->GetLayer() || copper->GetLayer()->GetUsage() != UsageElectrical) continue;
        open.push_back(copper);
        outlines.push_back(&copper->GetShape());
    }
    if (open.empty()) return;
    TNetReach reach(*m_pDesign, outlines);
    // The copper that joins next is always the first in design order that can
    // join now. Copper that found no net waits: a terminal adds no via, pad or
    // track, so only a track made here can reach it, and that track hands the
    // copper it reaches back for another look, at the tracks made since its
    // last. A copper item joins once at most.
    enum class State : unsigned char { Due, Waiting, Joined };
    std::vector<State> state(open.size(), State::Due);
    // Holds the track count at the time of the last failed search; no value means the item has not
    // been searched yet. Find uses it to pass over tracks it has already tried.
    std::vector<std::optional<std::size_t>> seen(open.size());
    std::set<std::size_t> due;
    for (std::size_t i = 0; i < open.size(); ++i) due.insert(due.end(), i);
    std::unordered_map<const CLayer*, TCellGrid> waiting;
    std::vector<std::size_t> reached;
    while (!due.empty()) {
        CheckCancel();
        // The set is ordered, so the lowest index comes first. If the track made from item 5
        // reaches waiting item 2, item 2 goes back in and is looked at before item 6.
        const std::size_t i = *due.begin();
        due.erase(due.begin());
        CFreeCopper* copper = open[i];
        CLayer* layer = copper->GetLayer();
        const CShape& outline = copper->GetShape();
        const TNetReach::Hit hit = reach.Find(layer, outline, seen[i]);
        if (!hit.net) {
            state[i] = State::Waiting;
            // An item goes into the grid on its first failure only. It is not taken out again, so
            // a second Add would list it twice.
            if (!seen[i]) {
                auto grid = waiting.try_emplace(layer).first;
                for (const CSegment& s : outline.Segments()) grid->second.Add(s, i);
            }
            seen[i] = reach.TrackCount();
            continue;
        }
        state[i] = State::Joined;
        if (hit.connection) {
            copper->SetNet(hit.net);
            hit.net->AddNode(copper->AddTerminal(hit.at));
            continue;
        }
        // The new connection needs a node at each end, so both ends of the outline become
        // junctions on the net that was hit.
        CJunction start(m_pDesign->GetDefaults()->GetJunctionStyle(), outline.GetStart());
        CJunction end(m_pDesign->GetDefaults()->GetJunctionStyle(), outline.GetEnd());
        CConnection* connection = hit.net->AddConnection(hit.net->AddJunction(&start), hit.net->AddJunction(&end));
        if (connection) {
            CTrack* track = connection->Route(TrackStyle(copper->GetWidth()));
            CopyShapeToTrack(outline, *track);
            track->SetLayer(layer);
            // The track has to be registered before the reached copper is searched again, or Find
            // would miss it and TrackCount would not move on.
            reach.AddTrack(connection);
            auto grid = waiting.find(layer);
            reached.clear();
            // The grid can also name copper that is Due or Joined, even item i itself if it waited
            // earlier. The state test below drops those, so nothing already turned into a track
            // comes back.
            if (grid != waiting.end()) grid->second.Collect(track->GetShape(), kTouchReach, reached);
            for (std::size_t r : reached)
                if (state[r] == State::Waiting) {
                    state[r] = State::Due;
                    due.insert(r);
                }
        }
        // Deletion comes last because outline refers to the copper's own shape, which the track
        // and the grid search above still read.
        m_pDesign->DeleteCopper(copper);
    }
}

// Joins the item to the first other net that has a track through the position on a shared layer,
// and returns whether it did. An item without a net becomes a node of that net; otherwise the two
// nets merge, and a net with a user-defined name is the one that survives.
bool TBMakerDesign::RunThrough(CNodeItem* item, CNet* itemNet, const CPoint& position, CLayer* layer) {
    for (CNet* other : NetsOf(*m_pDesign)) {
        if (other == itemNet) continue;
        // Two nets that both carry user-defined names are never merged, even where they touch.
        if (itemNet && itemNet->IsUserDefinedName() && other->IsUserDefinedName()) continue;
        POSITION pos;
        for (CConnection* c = other->FirstConnection(pos); c; c = other->NextConnection(pos)) {
            CTrack* track = c->GetTrack();
            if (!track || !SharesLayer(track->GetLayer(), layer)) continue;
            if (!track->GetShape().Contains(position, true, false)) continue;
            if (!itemNet) {
                other->AddNode(item);
            } else if (itemNet->IsUserDefinedName()) {
                itemNet->MergeNet(other);
                // CleanUpNets may still hold this net in its snapshot, so the merge must be
                // recorded for it to skip the net.
                m_DeadNets.insert(other);
            } else {
                other->MergeNet(itemNet);
                m_DeadNets.insert(itemNet);
            }
            // The walk must end here, since the merge may have changed the net whose connections
            // are being walked.
            return true;
        }
    }
    return false;
}

// Joins overlapping pads within one component instance and returns whether anything changed, so
// that CleanUpNets knows if another pass is worthwhile. With the run-through preference on,
// instance pads and then free pads are also tested against tracks of other nets.
bool TBMakerDesign::JoinOverlappingPads() {
    const bool runThrough = CGeneralPreferences::GetBmRunThrough();
    bool changed = false;
    POSITION pos;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos)) {
        CSymbolInstance* placed = instance->GetSymbolInstance(0);
        if (!placed) continue;
        std::vector<CPadInstance*> pads;
        POSITION ppos;
        for (CPadInstance* pad = placed->FirstPad(ppos); pad; pad = placed->NextPad(ppos)) pads.push_back(pad);
        for (std::size_t i = 0; i < pads.size(); ++i) {
            CPadInstance* p = pads[i];
            for (std::size_t j = i + 1; j < pads.size(); ++j) {
                CPadInstance* q = pads[j];
                // A pair that already has two nets is left alone, even if the nets differ.
                if ((p->GetNet() && q->GetNet()) || !q->GetExtents().Intersects(p->GetExtents())) continue;
                if (p->GetNet()) {
                    p->GetNet()->AddNode(q);
                } else if (q->GetNet()) {
                    q->GetNet()->AddNode(p);
                } else {
                    CNet* net = AddUnnamedNet();
                    net->AddConnection(net->AddNode(p), net->AddNode(q));
                }
                changed = true;
                // Each pad starts one join per pass at most. If netless A overlaps B and C, but B
                // and C do not overlap, this pass joins A and B, and C follows in the next one.
                break;
            }
        }
        if (runThrough)
            for (CPadInstance* pad : pads) changed |= RunThrough(pad, pad->GetNet(), pad->GetPosition(), pad->GetLayer());
    }
    if (runThrough)
        for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos))
            changed |= RunThrough(pad, pad->GetNet(), pad->GetPosition(), pad->GetLayer());
    return changed;
}

// Turns the free pads of a net into junctions at the same positions. The first pad with a style
// provides the style for itself and the pads after it, and its shape and size also overwrite the
// design's default junction style.
void TBMakerDesign::JunctionsForFreePads(CNet* net) {
    CPadStyle* first = nullptr;
    std::vector<CNode*> nodes;
    POSITION pos;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
        if (dynamic_cast<CFreePad*>(node->GetItem())) nodes.push_back(node);
    for (CNode* node : nodes) {
        auto* pad = static_cast<CFreePad*>(node->GetItem());
        if (!first && pad->GetStyle()) {
            first = pad->GetStyle();
            CPadStyle* junctionStyle = m_pDesign->GetDefaults()->GetJunctionStyle();
            junctionStyle->SetShape(first->GetShape());
            junctionStyle->SetSize(first->GetSize());
            // Shapes without a second dimension get length 0, so no length from an earlier style
            // lingers.
            junctionStyle->SetLength(CPadStyle::HasSecondDimension(first->GetShape()) ? first->GetLength() : 0);
        }
        CJunction junction(first, pad->GetPosition());
        // The node must let go of the pad before the pad is deleted in the next step.
        node->ReplaceDesignItem(&junction);
        m_pDesign->DeletePad(pad);
    }
}

void TBMakerDesign::CleanUpNets() {
    // The pad passes do the same work whichever net is in turn: once a pass
    // changes nothing, further passes would not either.
    bool padsMayJoin = true;
    m_DeadNets.clear();
    for (CNet* net : NetsOf(*m_pDesign)) {
        // This net was merged into another on an earlier turn, though the snapshot still lists it.
        if (m_DeadNets.count(net)) continue;
        std::vector<CConnection*> empty;
        POSITION pos;
        // A connection without a track is kept; only one whose track has no segments goes. They
        // are gathered first because deleting would disturb the walk.
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
            if (c->GetTrack() && c->GetTrack()->GetSegmentCount() == 0) empty.push_back(c);
        for (CConnection* c : empty) net->DeleteConnection(c);
        if (m_bPcb) {
            if (padsMayJoin) padsMayJoin = JoinOverlappingPads();
        } else {
            JunctionsForFreePads(net);
        }
    }
}

void TBMakerDesign::BuildTexts() {
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingText);
    for (const TText& record : m_Texts) {
        Tick();
        const int h = CDesign::ThouToDsu(TextSizeThou(record.SizeIndex()));
        // Moves the record's position by half the height in x and a third in y. A height of 60
        // takes 30 off x and 20 off y, and the text style below is requested with 40.
        const CPoint at(BmToDsu(record.X()) - h / 2, BmToDsu(record.Y()) - h / 3);
        // The limit applies to the shifted position, and a text exactly on it is dropped too.
        if (std::abs(at.x) >= m_Limit || std::abs(at.y) >= m_Limit) continue;
        CFreeText text(record.text.c_str(), at);
        if (m_pThroughLayer) text.SetLayer(LayerOf(record.Layer()));
        text.SetStyle(TextStyle(2 * h / 3, CDesign::ThouToDsu(TextLineWidthThou(record.LineWidthIndex()))));
        text.Rotate(CAngle(static_cast<double>(record.QuarterTurns() * 90)));
        if (record.Mirrored()) text.Mirror();
        m_pDesign->AddText(text);
    }
}

// Deletes single-segment copper on electrical layers that is no longer than the preference size
// and lies on a pad with its start, end or middle. A size of zero or less turns the pass off.
void TBMakerDesign::RemoveThermals() {
    if (!CGeneralPreferences::GetBmRemoveThermals()) return;
    const int size = CGeneralPreferences::GetBmThermalSize();
    if (size <= 0) return;
    TPadFinder pads(*m_pDesign);
    std::vector<CFreeCopper*> stubs;
    POSITION pos;
    for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos)) {
        if (!copper->GetLayer() || copper->GetLayer()->GetUsage() != UsageElectrical) continue;
        const CShape& shape = copper->GetShape();
        if (shape.GetCount() != 1 || shape.GetSegment(0).Length() > size) continue;
        const CSegment& s = shape.GetSegment(0);
        // The sum is widened because two int coordinates can overflow: 2000000000 twice makes
        // 4000000000, while the halved result fits again.
        const CPoint middle((s.GetStart().x + static_cast<long long>(s.GetEnd().x)) / 2,
                            (s.GetStart().y + static_cast<long long>(s.GetEnd().y)) / 2);
        if (pads.PadAt(s.GetStart()) || pads.PadAt(s.GetEnd()) || pads.PadAt(middle)) stubs.push_back(copper);
    }
    for (CFreeCopper* copper : stubs) m_pDesign->DeleteCopper(copper);
}

void TBMakerDesign::DeleteFreePads() {
    std::vector<CFreePad*> pads;
    POSITION pos;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) pads.push_back(pad);
    for (CFreePad* pad : pads) m_pDesign->DeletePad(pad);
}

// Closes gaps so that pad numbers run from 1 up to the pad count where possible. A missing number
// is taken from the nearest higher pad, or failing that from the first pad numbered 0. Pads 0, 2,
// 5 become 3, 1, 2. Duplicates are not split up.
void TBMakerDesign::RenumberSymbolPads() {
    POSITION pos;
    for (CSymbol* symbol = m_pDesign->FirstSymbol(pos); symbol; symbol = m_pDesign->NextSymbol(pos)) {
        const int count = symbol->CountPads();
        for (int i = 1; i <= count; ++i) {
            CFreePad* numbered = nullptr;
            CFreePad* above = nullptr;
            CFreePad* zero = nullptr;
            POSITION ppos;
            for (CFreePad* pad = symbol->FirstPad(ppos); pad; pad = symbol->NextPad(ppos)) {
                const int n = pad->GetNumber();
                if (n == i) numbered = pad;
                if (n > i && n < kLargestPadNumber && (!above || n < above->GetNumber())) above = pad;
                if (n == 0 && !zero) zero = pad;
            }
            if (numbered) continue;
            if (CFreePad* pad = above ? above : zero) pad->SetNumber(i);
        }
    }
}

// Makes invalid component names valid and then counts them up until they are free. A name clashes
// only within the same package, and finding the component itself is no clash.
void TBMakerDesign::RenumberComponents() {
    POSITION pos;
    for (CComponent* component = m_pDesign->FirstComponent(pos); component;
         component = m_pDesign->NextComponent(pos)) {
        if (ValidComponentName(component->GetName())) continue;
        CString name = MakeValidComponentName(component->GetName());
        for (;;) {
            CComponent* found = m_pDesign->FindComponent(name, component->GetPackage());
            if (!found || found == component) break;
            IncrementString(name);
        }
        component->SetName(name);
    }
}

// Works like RenumberComponents, but instance names are looked up without a package.
void TBMakerDesign::RenumberInstances() {
    POSITION pos;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos)) {
        if (ValidComponentInstanceName(instance->GetName())) continue;
        CString name = MakeValidComponentInstanceName(instance->GetName());
        for (;;) {
            CComponentInstance* found = m_pDesign->FindComponentInstance(name);
            if (!found || found == instance) break;
            IncrementString(name);
        }
        instance->SetName(name);
    }
}

void TBMakerDesign::DeleteUnusedLayers() {
    std::vector<CLayer*> unused;
    POSITION pos;
    // Layers with UsageCopper stay even when nothing is on them.
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos))
        if (layer->GetUsage() != UsageCopper && !m_pDesign->IsLayerUsed(layer)) unused.push_back(layer);
    for (CLayer* layer : unused) m_pDesign->DeleteLayer(layer);
    if (m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign))) {
        m_pDesign->GetDesignColours()->SetValueVisible(ValuePinName, false, false);
        m_pDesign->GetDesignColours()->SetValueVisible(ValuePinNumber, false, false);
    }
}

}  // namespace carvelin
