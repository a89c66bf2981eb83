/*
 * Answers lookups against the host design, most of them by walking its own lists at each call. The
 * style and class searches share templates that skip reserved names, and fall through to an Add
 * call on the design when nothing fits. LayerNumbering is the one source of layer numbers: lookup
 * by number, the FirstLayer/NextLayer walk, the count and GetLayerNumber all build on it and so
 * agree. Only the no-net name and the two net lookups outlast a call, and SetDesign resets them.
 * The design is used without a null test, so one must be set before any call that reaches it.
 */
#include "vlm_design.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace vlmport {
namespace {

// Styles and classes whose name begins with "[" belong to the host and are
// never taken for the file's values.
bool IsReservedName(const CString& name) { return !name.IsEmpty() && name[0] == '['; }

// New styles are named by the number of styles of their kind.
CString CountName(int count) {
    // An int needs at most 11 characters, sign included, so the conversion always fits and its
    // error code need not be looked at.
    std::array<char, 16> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), count);
    return CString(std::string_view(text.data(), static_cast<std::size_t>(written.ptr - text.data())));
}

// The walk is given as member pointers, so one template serves each kind of style or class. The
// earliest match in the design's order wins; null tells the caller to add one.
template <class Style, class Match>
Style* FirstMatching(const CDesign& design, Style* (CDesign::*first)(POSITION&) const,
                     Style* (CDesign::*next)(POSITION&) const, Match match) {
    POSITION pos = nullptr;
    for (Style* style = (design.*first)(pos); style; style = (design.*next)(pos))
        if (!IsReservedName(style->GetName()) && match(*style)) return style;
    return nullptr;
}

// The first of the smallest width.
template <class Style>
Style* Narrowest(const CDesign& design, Style* (CDesign::*first)(POSITION&) const,
                 Style* (CDesign::*next)(POSITION&) const) {
    Style* narrowest = nullptr;
    POSITION pos = nullptr;
    for (Style* style = (design.*first)(pos); style; style = (design.*next)(pos))
        if (!IsReservedName(style->GetName()) && (!narrowest || style->GetWidth() < narrowest->GetWidth()))
            narrowest = style;
    return narrowest;
}

// A width style: the host's index gives the first of that width; only when
// that one is reserved must the list be walked.
template <class Style>
Style* FindWidthStyle(const CDesign& design, int width, Style* (CDesign::*find)(int) const,
                      Style* (CDesign::*first)(POSITION&) const, Style* (CDesign::*next)(POSITION&) const) {
    // A negative width asks for no particular width and takes the narrowest style. That is null
    // when the design has none but reserved ones.
    if (width < 0) return Narrowest(design, first, next);
    Style* indexed = (design.*find)(width);
    // A null here means that no style has this width, reserved or not, so the walk is skipped and
    // the caller adds one.
    if (!indexed || !IsReservedName(indexed->GetName())) return indexed;
    return FirstMatching(design, first, next, [width](const Style& style) { return style.GetWidth() == width; });
}

}  // namespace

CVLMDesign::~CVLMDesign() = default;

// What is kept was worked out from the former design: its net names decided the no-net name, and
// the lookups refer to its nets. Emptying the name makes GetNoNetName choose again.
void CVLMDesign::SetDesign(CDesign* design) {
    m_pDesign = design;
    m_NoNetName.Empty();
    m_NetNames.Forget();
    m_NetIndex.Forget();
}

// --- layers -----------------------------------------------------------------

CLayer* CVLMDesign::FindLayer(const char* name, int side, int usage, bool add) {
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (layer->GetSide() != side || layer->GetUsage() != usage) continue;
        // On the other sides the name plays no part in the search, so the layer returned may bear
        // another name. There it only names a layer that has to be added.
        if (side == SideInner && layer->GetName().CompareNoCase(name) != 0) continue;
        return layer;
    }
    return add ? m_pDesign->AddLayer(name, nullptr, usage, side, nullptr) : nullptr;
}

// Built anew at each call, so a number holds only until layers are added, removed or reordered.
// With a top, two inner and a bottom layer the numbers are 1 to 4; without a top layer the first
// inner one becomes 1.
std::vector<CLayer*> CVLMDesign::LayerNumbering(int usage) const {
    if (usage == UsageCopper) usage = UsageElectrical;
    std::vector<CLayer*> numbering;
    if (CLayer* top = m_pDesign->FindLayer(3, SideTop, usage, nullptr)) numbering.push_back(top);
    std::vector<CLayer*> inner;
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos))
        if (layer->GetSide() == SideInner && layer->GetUsage() == usage) inner.push_back(layer);
    // Layers of equal order keep the design's sequence, so the numbering does not vary from call
    // to call.
    std::stable_sort(inner.begin(), inner.end(), [this](const CLayer* a, const CLayer* b) {
        return m_pDesign->GetLayerOrder(a) < m_pDesign->GetLayerOrder(b);
    });
    numbering.insert(numbering.end(), inner.begin(), inner.end());
    if (CLayer* bottom = m_pDesign->FindLayer(3, SideBottom, usage, nullptr)) numbering.push_back(bottom);
    return numbering;
}

CLayer* CVLMDesign::GetLayerByNumber(int usage, int n) const {
    const std::vector<CLayer*> numbering = LayerNumbering(usage);
    // Numbers outside the range give null, which is also what ends a FirstLayer/NextLayer walk.
    // The test must come before the cast, where 0 would turn into a huge index.
    if (n < 1 || n > static_cast<int>(numbering.size())) return nullptr;
    return numbering[static_cast<std::size_t>(n - 1)];
}

// The position is simply the number of the layer given last, 0 before the first. As each step
// numbers the layers again, adding a layer during the walk can make it repeat or miss one.
CLayer* CVLMDesign::FirstLayer(int usage, int& pos) const {
    pos = 0;
    return NextLayer(usage, pos);
}

CLayer* CVLMDesign::NextLayer(int usage, int& pos) const { return GetLayerByNumber(usage, ++pos); }

int CVLMDesign::CountLayers(int usage) const { return static_cast<int>(LayerNumbering(usage).size()); }

int CVLMDesign::GetLayerNumber(const CLayer* layer) const {
    if (!layer || layer->GetSide() == SideAll) return 0;
    // A copper layer of a side stands for that side's electrical layer and
    // takes its number.
    if (layer->GetUsage() == UsageCopper) layer = m_pDesign->FindLayer(3, layer->GetSide(), UsageElectrical, nullptr);
    // The side may have no electrical layer, so the pointer is tested again after the replacement.
    if (!layer) return 0;
    const std::vector<CLayer*> numbering = LayerNumbering(layer->GetUsage());
    const auto found = std::find(numbering.begin(), numbering.end(), layer);
    // The numbering holds one top and one bottom layer per usage, so a further layer on such a
    // side is not found and gets 0.
    return found == numbering.end() ? 0 : static_cast<int>(found - numbering.begin()) + 1;
}

CLayer* CVLMDesign::GetItemLayer(const CNodeItem* item) const {
    if (!item) return nullptr;
    if (item->IsKindOf(RUNTIME_CLASS(CVia))) return m_pDesign->FindLayer(3, SideAll, UsageCopper, nullptr);
    return item->GetLayer();
}

bool CVLMDesign::SharesLayer(const CNodeItem* item, CLayer* layer) const {
    CLayer* own = GetItemLayer(item);
    // Two nulls count as equal here: an item without a layer shares the null layer. If only one of
    // them is null, the next line gives false.
    if (own == layer) return true;
    return own && layer && own->GetCommonLayer(layer) != nullptr;
}

// --- styles and classes -----------------------------------------------------

CLineStyle* CVLMDesign::FindLineStyle(int width) {
    if (CLineStyle* found = FindWidthStyle(*m_pDesign, width, &CDesign::FindLineStyle, &CDesign::FirstLineStyle,
                                           &CDesign::NextLineStyle))
        return found;
    // The limit matters when a negative width found no style to take: the new one then gets width
    // 0. The count is read before the style is added, so with three styles present the new one is
    // named "3".
    return m_pDesign->AddLineStyle(CountName(m_pDesign->CountLineStyles()), std::max(width, 0));
}

CTrackStyle* CVLMDesign::FindTrackStyle(int width) {
    if (CTrackStyle* found = FindWidthStyle(*m_pDesign, width, &CDesign::FindTrackStyle, &CDesign::FirstTrackStyle,
                                            &CDesign::NextTrackStyle))
        return found;
    return m_pDesign->AddTrackStyle(CountName(m_pDesign->CountTrackStyles()), std::max(width, 0));
}

CTextStyle* CVLMDesign::FindTextStyle(int height, int lineWidth) {
    if (CTextStyle* found = FirstMatching(*m_pDesign, &CDesign::FirstTextStyle, &CDesign::NextTextStyle,
                                          [&](const CTextStyle& style) {
                                              // Both values must be equal, and a negative one has
                                              // no special meaning here, unlike the width of a
                                              // line or track style.
                                              return style.GetHeight() == height && style.GetLineWidth() == lineWidth;
                                          }))
        return found;
    return m_pDesign->AddTextStyle(CountName(m_pDesign->CountTextStyles()), height, lineWidth, false, nullptr);
}

CPadStyle* CVLMDesign::FindPadStyle(int shape, int size, int secondSize, int drill) {
    const bool second = CPadStyle::HasSecondDimension(shape);
    // A shape without a second dimension ignores the value in the search and stores 0 when added.
    // So requests for size 60 with second sizes 40 and 50 share one style, if shape and drill
    // agree too.
    if (!second) secondSize = 0;
    if (CPadStyle* found = FirstMatching(*m_pDesign, &CDesign::FirstPadStyle, &CDesign::NextPadStyle,
                                         [&](const CPadStyle& style) {
                                             // Only these values decide. A style found may differ
                                             // in its other properties from the one that would be
                                             // added below.
                                             return style.GetShape() == shape && style.GetSize() == size &&
                                                    style.GetDrill() == drill &&
                                                    (!second || style.GetLength() == secondSize);
                                         }))
        return found;
    return m_pDesign->AddPadStyle(CountName(m_pDesign->CountPadStyles()), shape, size, secondSize, 0, 0, drill, 0,
                                  true, 0, 0, 0, false);
}

CNetClass* CVLMDesign::FindNetClass(int kind, CTrackStyle* nominal, CTrackStyle* minimum, CPadStyle* via) {
    // Filled in before the search, so that leaving out the minimum and passing the nominal style
    // twice lead to the same class.
    if (!minimum) minimum = nominal;
    if (CNetClass* found = FirstMatching(*m_pDesign, &CDesign::FirstNetClass, &CDesign::NextNetClass,
                                         [&](const CNetClass& netClass) {
                                             // Styles are compared by pointer, not by value.
                                             // Passing what FindTrackStyle and FindPadStyle return
                                             // lets equal values meet in one class.
                                             return netClass.GetKind() == kind &&
                                                    netClass.GetNominalStyle() == nominal &&
                                                    netClass.GetMinimumStyle() == minimum &&
                                                    netClass.GetViaStyle() == via;
                                         }))
        return found;
    return m_pDesign->AddNetClass(CountName(m_pDesign->CountNetClasses()), kind, nominal, minimum, via);
}

CPadStyle* CVLMDesign::GetJunctionStyle() const {
    return m_pDesign->IsPcb() ? m_pDesign->GetDefaults()->GetJunctionStyle() : nullptr;
}

// --- names --------------------------------------------------------------------

const CString& CVLMDesign::GetNoNetName() {
    // Once chosen, the name is returned without looking at the nets again, so it stays the same
    // until SetDesign.
    if (!m_NoNetName.IsEmpty()) return m_NoNetName;
    static constexpr const char* kNoNet = "^^COPPER";
    m_NoNetName = kNoNet;
    // With nets "^^COPPER" and "^^COPPER1" present, the loop tries both and stops at "^^COPPER2".
    for (int n = 1; m_pDesign->FindNet(m_NoNetName); ++n) m_NoNetName = CString(kNoNet) + CountName(n);
    return m_NoNetName;
}

CNet* CVLMDesign::FindNetByFileName(const CString& name) { return m_NetNames.Find(*m_pDesign, name); }

CNet* CVLMDesign::AddNet(const CString& name) {
    CNet* net = m_pDesign->AddNet(name);
    if (net) m_NetNames.NoteAdded(*m_pDesign, net);
    return net;
}

// --- items by position ----------------------------------------------------------

CFreePad* CVLMDesign::GetFreePad(int n) const {
    // The loop below counts down while it steps: for n = 3 it steps at 2 and at 1, then stops on
    // the third pad. A list that is too short runs out and gives null.
    if (n < 1) return nullptr;
    POSITION pos = nullptr;
    CFreePad* pad = m_pDesign->FirstPad(pos);
    while (pad && --n > 0) pad = m_pDesign->NextPad(pos);
    return pad;
}

CPadInstance* CVLMDesign::GetPad(const CSymbolInstance* instance, int n) {
    if (!instance || n < 1) return nullptr;
    POSITION pos = nullptr;
    CPadInstance* pad = instance->FirstPad(pos);
    while (pad && --n > 0) pad = instance->NextPad(pos);
    return pad;
}

CSymbolInstance* CVLMDesign::GetSymbolInstance(const CComponentInstance* instance, const char* gateSuffix) {
    if (!instance) return nullptr;
    // A null or empty suffix means gate 0, "a" is also 0 and "c" is 2. Characters after the first
    // are ignored.
    const int gate = (gateSuffix && gateSuffix[0]) ? gateSuffix[0] - 'a' : 0;
    return instance->GetSymbolInstance(gate);
}

CGate* CVLMDesign::GetGate(const CComponent* component, int index) {
    return component ? component->FindGate(index) : nullptr;
}

// --- counts ---------------------------------------------------------------------

int CVLMDesign::CountSymbolInstances() const {
    int count = 0;
    POSITION pos = nullptr;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos))
        count += instance->CountSymbolInstances();
    return count;
}

int CVLMDesign::CountNetNodes(const CNet* net) {
    int count = 0;
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
        const CNodeItem* item = node->GetItem();
        // A node may have no item, so that is tested before its kind. The net itself must not be
        // null.
        if (item && (item->IsKindOf(RUNTIME_CLASS(CPadInstance)) || item->IsKindOf(RUNTIME_CLASS(CVia)) ||
                     item->IsKindOf(RUNTIME_CLASS(CFreePad))))
            ++count;
    }
    return count;
}

int CVLMDesign::CountNetSegments(const CNet* net) {
    int count = 0;
    POSITION pos = nullptr;
    for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos))
        if (const CTrack* track = connection->GetTrack()) count += track->GetSegmentCount();
    return count;
}

int CVLMDesign::CountCopper(bool closed, int usage) const {
    int count = 0;
    POSITION pos = nullptr;
    for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos)) {
        const CLayer* layer = copper->GetLayer();
        // The usage is compared as given, without the change from copper to electrical that
        // LayerNumbering makes. Copper without a layer is counted neither as closed nor as open.
        if (layer && layer->GetUsage() == usage && copper->GetShape().IsClosed() == closed) ++count;
    }
    return count;
}

}  // namespace vlmport
