/*
 * Builds, numbers and indexes the content of one design document. The constructors fill it through
 * MakeDefaultContent, whose stored items go through Adopt to get an owner and an identifying
 * number. Later changes to names, widths and other indexed values arrive at OnItemChanged, which
 * enters the item in the matching lookups. Content and index refer to the same items, so they have
 * to be replaced together. The getters and setters work straight on the content, while GetExtents
 * and ForEachItem walk its lists.
 */
#include "design/design.h"

#include "design/content.h"
#include "design/design_index.h"

IMPLEMENT_RUNTIME_CLASS(CDesign, CDocument)
IMPLEMENT_CREATABLE_CLASS(CPcbDesign, CDesign)
IMPLEMENT_CREATABLE_CLASS(CScmDesign, CDesign)

namespace {

// A sheet a little over 17 by 11 inches.
const CBox kDefaultAreaBox(0, 0, 4318000, 2794000);

}  // namespace

// The index must exist before the body runs, because MakeDefaultContent clears it.
CDesign::CDesign() : m_pContent(std::make_unique<host::DesignContent>()), m_pIndex(std::make_unique<host::DesignIndex>()) {
    MakeDefaultContent(false);
}

CDesign::~CDesign() {
    // Must come before the clear, while the vector still tells how many levels are open: a design
    // going with two open levels lowers the shared count by 2.
    host::g_OpenUndoLevels -= static_cast<int>(m_UndoLevels.size());
    m_UndoLevels.clear();
    // Members go in reverse order of declaration, which would take the index first; the explicit
    // reset makes the content go while the index still exists.
    m_pContent.reset();
}

// The base constructor has already made content without layers. This call throws it away and
// starts again, so pointers into the first content do not survive and numbering restarts at 1.
CPcbDesign::CPcbDesign() { MakeDefaultContent(true); }

CScmDesign::CScmDesign() = default;

// False while the CDesign constructor runs, even for a PCB, as virtual calls do not reach the
// derived class yet; hence MakeDefaultContent is told the kind by argument.
bool CDesign::IsPcb() const { return IsKindOf(RUNTIME_CLASS(CPcbDesign)); }

void CDesign::MakeDefaultContent(bool pcb) {
    m_pContent = std::make_unique<host::DesignContent>();
    // The lookups hold pointers to items of the content just destroyed, so they have to go with
    // it.
    m_pIndex->Clear();
    host::DesignContent& c = Content();
    c.areaBox = kDefaultAreaBox;
    // Stores first and adopts second, so the owner and number are set on the item in its list; the
    // returned pointer is what the defaults refer to.
    auto keep = [this](auto& list, auto item) {
        auto* stored = list.Add(std::move(item));
        Adopt(*stored);
        return stored;
    };
    CDefaults* defaults = keep(c.defaults, std::make_unique<CDefaults>());
    defaults->m_pJunction = keep(c.builtinPadStyles, std::make_unique<CPadStyle>("Junction", CPadStyleValues{}));
    CPadStyleValues pad;
    pad.size = 15240;
    pad.drill = 7620;
    defaults->m_pPad = keep(c.builtinPadStyles, std::make_unique<CPadStyle>("Pad", pad));
    defaults->m_pTrack = keep(c.builtinTrackStyles, std::make_unique<CTrackStyle>("Track", 2540));
    defaults->m_pLine = keep(c.builtinLineStyles, std::make_unique<CLineStyle>("Line", 2540));
    defaults->m_pText = keep(c.builtinTextStyles, std::make_unique<CTextStyle>("Text", 15240, 1524));
    // The order of these adds matters: "Text" takes place 0, and the getters for the three special
    // styles read places 1, 2 and 3.
    keep(c.builtinTextStyles, std::make_unique<CTextStyle>("Pin Number", 12700, 1270));
    keep(c.builtinTextStyles, std::make_unique<CTextStyle>("Pin Name", 12700, 1270));
    keep(c.builtinTextStyles, std::make_unique<CTextStyle>("Symbol Name", 12700, 1270));
    if (pcb) {
        // The generic copper layers pads and symbols refer to.
        AddLayer("Top Pads", nullptr, UsageCopper, SideTop);
        AddLayer("Bottom Pads", nullptr, UsageCopper, SideBottom);
        AddLayer("All Layers", nullptr, UsageCopper, SideAll);
    }
}

// --- identity ---------------------------------------------------------------

const CString& CDesign::GetDesignName() const { return Content().designName; }
// The setters of design-wide values announce no change, because an undo level keeps those values
// whole from its start.
void CDesign::SetDesignName(const char* name) { Content().designName = name; }
int CDesign::GetDesignSource() const { return Content().designSource; }
void CDesign::SetDesignSource(int messageId) { Content().designSource = messageId; }
const CString& CDesign::GetSourceFile() const { return Content().sourceFile; }
void CDesign::SetSourceFile(const char* path) { Content().sourceFile = path; }
const CPoint& CDesign::GetOrigin() const { return Content().origin; }
void CDesign::SetOrigin(const CPoint& p) { Content().origin = p; }
// The host keeps one box for both: the design's outer box is its working area.
const CBox& CDesign::GetOuterBox() const { return Content().areaBox; }
void CDesign::SetOuterBox(const CBox& box) { Content().areaBox = box; }
const CBox& CDesign::GetAreaBox() const { return Content().areaBox; }
void CDesign::SetAreaBox(const CBox& box) { Content().areaBox = box; }
CDesignColours* CDesign::GetDesignColours() { return &Content().colours; }
const CDesignColours* CDesign::GetDesignColours() const { return &Content().colours; }

CBox CDesign::GetExtents(bool includeOrigin) const {
    CBox box;
    const host::DesignContent& c = Content();
    auto add = [&](const CDesignItem& item) { box.Include(item.GetExtents()); };
    c.componentInstances.ForEach(add);
    c.pads.ForEach(add);
    c.texts.ForEach(add);
    c.copper.ForEach(add);
    c.boards.ForEach(add);
    c.areas.ForEach(add);
    c.overlays.ForEach(add);
    c.nets.ForEach([&](const CNet& net) {
        POSITION pos;
        // Only connections that are tracks have a shape to include; the others add nothing.
        for (CConnection* con = net.FirstConnection(pos); con; con = net.NextConnection(pos))
            if (con->IsTrack()) box.Include(con->GetTrack()->GetExtents());
        for (CNode* node = net.FirstNode(pos); node; node = net.NextNode(pos))
            if (node->OwnsItem()) box.Include(node->GetItem()->GetExtents());
    });
    if (includeOrigin) box.Include(c.origin);
    return box;
}

// --- settings ---------------------------------------------------------------

CDefaults* CDesign::GetDefaults() const { return Content().defaults.Front(); }
// Const does not reach through the content pointer, so callers get an editable object. It lives
// inside the content and lasts only as long as that does.
CGrid* CDesign::GetWorkingGrid() const { return &Content().grid; }
CRoutingParameters* CDesign::GetRoutingParameters() const { return &Content().routing; }
CDesignSpacings* CDesign::GetDesignSpacings() const { return &Content().spacings; }
CTextStyle* CDesign::GetPinNumberTextStyle() const { return Content().builtinTextStyles.At(1); }
CTextStyle* CDesign::GetPinNameTextStyle() const { return Content().builtinTextStyles.At(2); }
CTextStyle* CDesign::GetSymbolNameTextStyle() const { return Content().builtinTextStyles.At(3); }

// --- item machinery -----------------------------------------------------------

void CDesign::ForEachItem(const std::function<void(CDesignItem&)>& fn) const {
    Content().ForEachTopItem([&](CDesignItem& item) { host::VisitTree(item, fn); });
}

// Numbers run depth first from the item itself: with nextId 40, a new item with two new childless
// children gets 40, 41 and 42, and nextId ends at 43.
void CDesign::Adopt(CDesignItem& item, CDesignItem* parent) {
    // One walk both attaches and numbers, owners before what they own (a
    // placed part or a node is adopted per item added, so this is hot).
    struct Walk {
        CDesign* design;
        // A reference, so that the numbers handed out advance the content's own counter.
        int& nextId;
        void Visit(CDesignItem& each) const {
            // Zero means not yet numbered; an item that already has a number keeps it, so adopting
            // again does not renumber.
            if (each.m_Id == 0) each.m_Id = nextId++;
            each.ForEachChild([this, &each](CDesignItem& child) {
                child.SetOwnerItem(&each);
                Visit(child);
            });
        }
    };
    // An owned item has its owner's design, which is this one.
    if (parent)
        item.SetOwnerItem(parent);
    else
        item.SetOwnerDesign(this);
    Walk{this, Content().nextId}.Visit(item);
}

// An item is indexed only if it stands in the design's own list. The built-in "Pad" style, for
// example, is a CPadStyle but not in padStyles, so the name and value finds never learn of it from
// here. Its place goes along with the pointer because finds must give the first match in design
// order.
void CDesign::OnItemChanged(CDesignItem* item) {
    host::DesignContent& c = Content();
    host::DesignIndex& index = *m_pIndex;
    // Placed parts and nets first: a board has them by the hundred thousand.
    if (auto* instance = dynamic_cast<CComponentInstance*>(item)) {
        std::size_t at = c.componentInstances.IndexOf(instance);
        if (at != c.componentInstances.npos) index.instanceNames.Insert(at, instance);
    } else if (auto* net = dynamic_cast<CNet*>(item)) {
        std::size_t at = c.nets.IndexOf(net);
        if (at != c.nets.npos) index.netNames.Insert(at, net);
    } else if (auto* style = dynamic_cast<CPadStyle*>(item)) {
        std::size_t at = c.padStyles.IndexOf(style);
        if (at == c.padStyles.npos) return;
        // Pad styles are found both by values and by name, so both lookups need the entry; track
        // and line styles likewise have two.
        index.padStyleValues.Insert(at, style);
        index.padStyleNames.Insert(at, style);
    } else if (auto* track = dynamic_cast<CTrackStyle*>(item)) {
        std::size_t at = c.trackStyles.IndexOf(track);
        if (at == c.trackStyles.npos) return;
        index.trackStyleWidths.Insert(at, track);
        index.trackStyleNames.Insert(at, track);
    } else if (auto* line = dynamic_cast<CLineStyle*>(item)) {
        std::size_t at = c.lineStyles.IndexOf(line);
        if (at == c.lineStyles.npos) return;
        index.lineStyleWidths.Insert(at, line);
        index.lineStyleNames.Insert(at, line);
    } else if (auto* text = dynamic_cast<CTextStyle*>(item)) {
        std::size_t at = c.textStyles.IndexOf(text);
        if (at != c.textStyles.npos) index.textStyles.Insert(at, text);
    } else if (auto* netClass = dynamic_cast<CNetClass*>(item)) {
        std::size_t at = c.netClasses.IndexOf(netClass);
        if (at != c.netClasses.npos) index.netClassNames.Insert(at, netClass);
    } else if (auto* symbol = dynamic_cast<CSymbol*>(item)) {
        std::size_t at = c.symbols.IndexOf(symbol);
        if (at != c.symbols.npos) index.symbolNames.Insert(at, symbol);
    } else if (auto* component = dynamic_cast<CComponent*>(item)) {
        std::size_t at = c.components.IndexOf(component);
        if (at == c.components.npos) return;
        index.components.Insert(at, component);
        index.componentNames.Insert(at, component);
    }
}

