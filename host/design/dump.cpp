// A full, stable text picture of a design: one line per item and value, in
// design order, items named by their names (nodes by their place in the net),
// so two designs with the same content print the same text.
#include "design/dump.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <utility>

#include "design/design.h"

namespace host {

namespace {

// Writes a design as indented text into one string stream. Run() calls Settings() for the
// design-wide values, then walks the layers, styles, library items, placed items, shapes and nets
// in a fixed order, giving each kind its own lines. The helpers take a depth or fix their own,
// append to the shared stream and nest through one another, so the order of calls is the order of
// the text. Missing references print as a bare dash. Beside the class, DumpDesign() runs one such
// pass, while DesignStats() builds a short list of counts straight from the design without using
// the dump.
class Dumper {
public:
    // The classic locale keeps numbers free of digit grouping, so 12000 prints as 12000 whatever
    // global locale the program has set. The design is held by reference and must outlive this
    // object.
    explicit Dumper(const CDesign& design) : m_Design(design) { m_Out.imbue(std::locale::classic()); }

    // Appends to m_Out and returns all of it, so a second call on the same object would return the
    // first text followed by a second copy.
    std::string Run();

private:
    // Starts a line with two spaces per depth level, so depth 2 gives four spaces, and hands back
    // the stream for the caller to go on with. The caller must write the newline itself. Depth
    // must not be negative, because the cast would turn it into a huge length.
    std::ostream& Line(int depth) { return m_Out << std::string(static_cast<std::size_t>(depth) * 2, ' '); }
    // The quotes keep an empty name, printed as "", apart from a missing object, which prints as a
    // bare dash.
    static std::string Name(const CString& s) { return "\"" + s.str() + "\""; }
    static std::string Point(const CPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
    // An empty box prints as a word, so its corner values never reach the text.
    static std::string Box(const CBox& b) {
        return b.IsEmpty() ? "empty" : Point(b.GetLow()) + "-" + Point(b.GetHigh());
    }
    // A null layer gives an unquoted dash, while a layer whose name really is a dash gives the
    // same character in quotes, so the two stay distinct.
    static std::string Layer(const CLayer* l) { return l ? Name(l->GetName()) : "-"; }
    // Works for any class whose GetName() fits Name(), which lets net classes go through it as
    // well as the styles, with one rule for null.
    template <class Style>
    static std::string StyleName(const Style* s) {
        return s ? Name(s->GetName()) : "-";
    }

    void Item(const CDesignItem& item, int depth);
    void Shape(const CShape& shape, int depth);
    void PadStyle(const CPadStyle& style, int depth);
    void FreePad(const CFreePad& pad, int depth);
    void Text(const CFreeText& text, int depth);
    void Copper(const CFreeCopper& copper, int depth);
    void Symbol(const CSymbol& symbol);
    void Component(const CComponent& component);
    void Instance(const CComponentInstance& instance);
    void Net(const CNet& net);
    void Settings();

    const CDesign& m_Design;
    // Shared by all the writers. Some of them continue a line begun with Line() by writing here
    // directly, so nothing else may write in between.
    std::ostringstream m_Out;
};

// Prints the attributes and value positions that design items have in common. Callers print their
// own line first and pass a depth one deeper, so these lines read as belonging to the item above.
// An item with neither adds nothing.
void Dumper::Item(const CDesignItem& item, int depth) {
    POSITION pos;
    for (const CAttribute* a = item.FirstAttribute(pos); a; a = item.NextAttribute(pos))
        Line(depth) << "attribute " << Name(a->GetName()) << "=" << Name(a->GetValue())
                    << (a->GetDisplayed() ? " shown" : "") << "\n";
    // The same position variable serves both walks, because the First call sets it afresh before
    // any Next call uses it.
    for (const CValuePosition* v = item.FirstValuePosition(pos); v; v = item.NextValuePosition(pos))
        Line(depth) << "value " << v->GetKind() << " at " << Point(v->GetPosition()) << " rot "
                    << v->GetRotation().ThouDegrees() << " style " << StyleName(v->GetStyle()) << " layer "
                    << Layer(v->GetLayer()) << " align " << v->GetAlignment() << " mirror " << v->GetMirror()
                    << " shown " << v->GetDisplayed() << "\n";
}

// Prints the start point once and then just the end of each segment, since a segment begins where
// the one before it ended. With start (0,0) and segments ending at (10,0) and (10,5), the second
// line drawn runs from (10,0) to (10,5).
void Dumper::Shape(const CShape& shape, int depth) {
    Line(depth) << "start " << Point(shape.GetStart()) << "\n";
    for (const CSegment& s : shape.Segments())
        Line(depth) << "to " << Point(s.GetEnd()) << " sweep " << s.GetSweep().ThouDegrees() << " dir "
                    << s.GetDirection() << "\n";
    for (const CShape& cutout : shape.Cutouts()) {
        Line(depth) << "cutout\n";
        // A cutout is a shape itself, so it goes through the same method one level deeper, and
        // cutouts inside cutouts nest further. The recursion ends at a shape that has none.
        Shape(cutout, depth + 1);
    }
}

// Used at depth 0 for the design's list of pad styles and at depth 1 for the default junction
// style. Exceptions follow one level below the style.
void Dumper::PadStyle(const CPadStyle& style, int depth) {
    const CPadStyleValues& v = style.GetValues();
    // These values carry no labels, so a reader can tell them apart only by position. Adding or
    // moving one shifts the meaning of those after it and changes the text of existing designs.
    Line(depth) << "padstyle " << Name(style.GetName()) << " " << v.shape << " " << v.size << " " << v.length << " "
                << v.third << " " << v.fourth << " " << v.drill << " " << v.further << " " << v.plated << " "
                << v.holeSecond << " " << v.holeThird << " " << v.spare << " " << v.holeFlag << "\n";
    // The exceptions are kept by layer address; print them in layer order so equal designs print alike.
    std::vector<std::pair<const CLayer*, const CPadException*>> exceptions;
    // Only the addresses of the entries are kept for sorting, so Exceptions() has to refer to the
    // style's own container and that container must not change before the lines are printed.
    for (const auto& [layer, e] : style.Exceptions()) exceptions.emplace_back(layer, &e);
    // Sorts by the layer's place in the design first and by its printed name second. Two layers
    // that both have order 3, named A and B, therefore come out as A, then B.
    auto rank = [this](const CLayer* layer) { return std::make_pair(m_Design.GetLayerOrder(layer), Layer(layer)); };
    std::stable_sort(exceptions.begin(), exceptions.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    for (const auto& [layer, e] : exceptions)
        Line(depth + 1) << "exception " << Layer(layer) << " " << e->shape << " " << e->size << " " << e->second
                        << " " << e->third << " " << e->fourth << "\n";
}

// Serves pads inside a symbol at depth 1 and pads placed directly in the design at depth 0. The
// word "owned" tells only that there is an owner, not which one.
void Dumper::FreePad(const CFreePad& pad, int depth) {
    Line(depth) << "pad " << pad.GetNumber() << " " << Name(pad.GetName()) << " at " << Point(pad.GetPosition())
                << " rot " << pad.GetRotation().ThouDegrees() << " style " << StyleName(pad.GetStyle()) << " layer "
                << Layer(pad.GetLayer()) << (pad.GetOwner() ? " owned" : "") << "\n";
    Item(pad, depth + 1);
}

void Dumper::Text(const CFreeText& text, int depth) {
    Line(depth) << "text " << Name(text.GetText()) << " at " << Point(text.GetPosition()) << " rot "
                << text.GetRotation().ThouDegrees() << " mirror " << text.GetMirror() << " align "
                << text.GetAlignment() << " style " << StyleName(text.GetStyle()) << " layer " << Layer(text.GetLayer())
                << "\n";
}

// One header line, then the outline, then the terminals, both one level deeper. Net, layer and
// style may each be null and then print as a dash.
void Dumper::Copper(const CFreeCopper& copper, int depth) {
    Line(depth) << "copper layer " << Layer(copper.GetLayer()) << " style " << StyleName(copper.GetStyle()) << " net "
                << (copper.GetNet() ? Name(copper.GetNet()->GetName()) : "-") << " filled " << copper.GetFilled()
                << " type " << copper.GetType() << " terminal " << copper.GetTerminalNumber() << "\n";
    Shape(copper.GetShape(), depth + 1);
    POSITION pos;
    for (CCopperTerminal* t = copper.FirstTerminal(pos); t; t = copper.NextTerminal(pos))
        Line(depth + 1) << "terminal " << Point(t->GetPosition()) << "\n";
}

// The parts follow at depth 1 in a fixed order: attributes and value positions, pads, texts,
// copper. Each kind starts its lines with its own word, so no headings are needed between them.
void Dumper::Symbol(const CSymbol& symbol) {
    Line(0) << "symbol " << Name(symbol.GetName()) << " origin " << Point(symbol.GetOrigin()) << "\n";
    Item(symbol, 1);
    POSITION pos;
    for (CFreePad* pad = symbol.FirstPad(pos); pad; pad = symbol.NextPad(pos)) FreePad(*pad, 1);
    for (CFreeText* text = symbol.FirstText(pos); text; text = symbol.NextText(pos)) Text(*text, 1);
    for (CFreeCopper* c = symbol.FirstCopper(pos); c; c = symbol.NextCopper(pos)) Copper(*c, 1);
}

// The pin count on the first line is the component's own figure, while the pin lines below come
// from each gate's count and are not checked against it.
void Dumper::Component(const CComponent& c) {
    Line(0) << "component " << Name(c.GetName()) << " package " << Name(c.GetPackage()) << " pcbsymbol "
            << Name(c.GetPcbSymbol()) << " defpackage " << Name(c.GetDefaultPackage()) << " defref "
            << Name(c.GetDefaultReference()) << " description " << Name(c.GetDescription()) << " library "
            << Name(c.GetLibrary()) << " pins " << c.GetPinCount() << "\n";
    Item(c, 1);
    POSITION pos;
    for (CGate* gate = c.FirstGate(pos); gate; gate = c.NextGate(pos)) {
        Line(1) << "gate " << gate->GetIndex() << " " << Name(gate->GetName()) << " symbol "
                << Name(gate->GetSymbolName()) << "\n";
        // The pin's index in the gate is not printed; the order of the lines carries it. Each line
        // gives the pin number first and the pin name second.
        for (int i = 0; i < gate->GetPinCount(); ++i)
            Line(2) << "pin " << Name(gate->GetPinNum(i)) << " " << Name(gate->GetPinName(i)) << "\n";
    }
}

void Dumper::Instance(const CComponentInstance& instance) {
    // GetNameDisplayed() fills the four flags by reference. They are printed without separators,
    // so true, false, false, true reads as 1001 and the place of a digit tells which flag it is.
    bool shown[4];
    instance.GetNameDisplayed(shown[0], shown[1], shown[2], shown[3]);
    Line(0) << "instance " << Name(instance.GetName()) << " component "
            << (instance.GetComponent() ? Name(instance.GetComponent()->GetName()) : "-") << " package "
            << Name(instance.GetPackage()) << " value " << Name(instance.GetValueText()) << " names " << shown[0]
            << shown[1] << shown[2] << shown[3] << "\n";
    Item(instance, 1);
    POSITION pos;
    for (CSymbolInstance* s = instance.FirstSymbolInstance(pos); s; s = instance.NextSymbolInstance(pos)) {
        Line(1) << "symbolinstance " << Name(s->GetName()) << " symbol "
                << (s->GetSymbol() ? Name(s->GetSymbol()->GetName()) : "-") << " at " << Point(s->GetPosition())
                << " rot " << s->GetRotation().ThouDegrees() << " mirror " << s->IsMirrored() << " placed "
                << s->IsPlaced() << "\n";
        Item(*s, 2);
        // The inner walks need a position of their own, because pos still holds the place in the
        // outer walk over symbol instances.
        POSITION ppos;
        for (CPadInstance* pad = s->FirstPad(ppos); pad; pad = s->NextPad(ppos)) {
            // The "ownstyle" mark keeps two pads apart when both print the same style name but
            // only one has a style of its own.
            Line(2) << "pad " << pad->GetTerminalNumber() << " pin " << Name(pad->GetPinNum()) << " "
                    << Name(pad->GetPinName()) << " at " << Point(pad->GetPosition()) << " rot "
                    << pad->GetRotation().ThouDegrees() << " style " << StyleName(pad->GetStyle()) << " layer "
                    << Layer(pad->GetLayer()) << (pad->GetOwnStyle() ? " ownstyle" : "") << "\n";
            Item(*pad, 3);
        }
        for (CFreeText* text = s->FirstText(ppos); text; text = s->NextText(ppos)) Text(*text, 2);
        for (CFreeCopper* c = s->FirstCopper(ppos); c; c = s->NextCopper(ppos)) Copper(*c, 2);
    }
}

// Works in two passes. The first prints the nodes and numbers them from 0 in net order; the second
// prints the connections, which refer to their ends by those numbers. The nodes must come first,
// since the numbers exist only once they have been collected.
void Dumper::Net(const CNet& net) {
    Line(0) << "net " << Name(net.GetName()) << " class "
            << (net.GetNetClass() ? Name(net.GetNetClass()->GetName()) : "-") << " guard " << net.GetGuardSpacing()
            << "\n";
    Item(net, 1);
    std::vector<const CNode*> order;
    POSITION pos;
    for (CNode* node = net.FirstNode(pos); node; node = net.NextNode(pos)) {
        order.push_back(node);
        // A node may have no item. It then prints a dash for the class name, and the casts below
        // all give null, so the line ends after the layer.
        const CNodeItem* item = node->GetItem();
        Line(1) << "node " << order.size() - 1 << " " << (item ? item->GetRuntimeClass()->m_lpszClassName : "-")
                << " at " << Point(node->GetPosition()) << " layer " << Layer(node->GetItemLayer());
        // A pad instance is identified by its symbol instance's name and its terminal number. The
        // symbol instance is used without a null test, so each pad instance on a net must have
        // one. These tests are separate rather than chained, so an item that matches several adds
        // a part for each.
        if (auto* pad = dynamic_cast<const CPadInstance*>(item))
            m_Out << " of " << Name(pad->GetSymbolInstance()->GetName()) << " pin " << pad->GetTerminalNumber();
        if (auto* pad = dynamic_cast<const CFreePad*>(item)) m_Out << " freepad " << Name(pad->GetName());
        // The style is added only when the node owns the item; for an item that belongs elsewhere
        // it is left out of this line.
        if (auto* point = dynamic_cast<const CPadItem*>(item); point && node->OwnsItem())
            m_Out << " style " << StyleName(point->GetStyle());
        if (auto* via = dynamic_cast<const CVia*>(item)) m_Out << " locked " << via->GetLocked();
        m_Out << "\n";
    }
    // Turns a node pointer into its printed number by searching the list, so memory addresses stay
    // out of the text. A node that is not in this net, or a null one, gives -1, and a connection
    // from node 0 to such a node reads 0--1. The search is linear and runs twice per connection.
    auto indexOf = [&](const CNode* node) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == node) return static_cast<long>(i);
        return -1L;
    };
    for (CConnection* c = net.FirstConnection(pos); c; c = net.NextConnection(pos)) {
        Line(1) << "connection " << indexOf(c->GetStartNode()) << "-" << indexOf(c->GetEndNode());
        const CTrack* track = c->GetTrack();
        // A connection without a track ends its line here and has no segments to print.
        if (!track) {
            m_Out << " unrouted\n";
            continue;
        }
        // Continues the line begun above, hence m_Out and not Line(). The cast makes the switch
        // print as a number even if its type is as small as a char.
        m_Out << " track layer " << Layer(track->GetLayer()) << " style " << StyleName(track->GetDefaultStyle())
              << " switch " << int(track->m_bArcSwitch) << " start " << Point(track->GetStart()) << "\n";
        // Follows the same start-then-ends pattern as Shape(), but each segment also has its own
        // style, which may differ from the track's default on the line above.
        for (const CTrackSegment& s : track->Segments())
            Line(2) << "to " << Point(s.GetEnd()) << " sweep " << s.GetSweep().ThouDegrees() << " dir "
                    << s.GetDirection() << " style " << StyleName(s.GetStyle()) << " fixed " << s.GetFixed() << "\n";
    }
}

// Prints the values that belong to the design as a whole. The grid, routing parameters, spacings,
// colours, defaults, junction style and the three text styles are used without null tests, so a
// design must have them all before it can be dumped. The other default styles and layers may be
// null.
void Dumper::Settings() {
    const CDesign& d = m_Design;
    Line(0) << "kind " << (d.IsPcb() ? "pcb" : "sch") << "\n";
    Line(0) << "name " << Name(d.GetDesignName()) << " source " << d.GetDesignSource() << " file "
            << Name(d.GetSourceFile()) << " marker " << d.m_ImportMarker << "\n";
    Line(0) << "origin " << Point(d.GetOrigin()) << " outer " << Box(d.GetOuterBox()) << " area "
            << Box(d.GetAreaBox()) << " units " << d.GetUnits() << " precision " << d.GetPrecision() << "\n";
    const CGrid* grid = d.GetWorkingGrid();
    Line(0) << "grid";
    // All steps go on the one grid line. Steps of 10 and 5 give "grid 10 5 snap" and then the
    // mode; with no steps, "snap" follows "grid" directly.
    for (int i = 0; i < grid->GetStepCount(); ++i) m_Out << " " << grid->GetStepAt(i);
    m_Out << " snap " << grid->GetSnapMode() << "\n";
    POSITION pos;
    int id = 0;
    long value = 0;
    // FirstValue() and NextValue() fill id and value by reference and return whether there was an
    // entry, so an empty set prints no router lines.
    for (bool more = d.GetRoutingParameters()->FirstValue(pos, id, value); more;
         more = d.GetRoutingParameters()->NextValue(pos, id, value))
        Line(0) << "router " << id << "=" << value << "\n";
    const CDesignSpacings* spacings = d.GetDesignSpacings();
    int t1 = 0, t2 = 0, v = 0;
    Line(0) << "spacing directional " << int(spacings->m_bDirectional) << "\n";
    for (bool more = spacings->FirstSpacingPair(pos, t1, t2, v); more; more = spacings->NextSpacingPair(pos, t1, t2, v))
        Line(1) << t1 << "-" << t2 << "=" << v << "\n";
    for (CClassSpacings* rule = spacings->FirstClassSpacings(pos); rule; rule = spacings->NextClassSpacings(pos)) {
        Line(1) << "rule " << Name(rule->GetName1()) << " " << Name(rule->GetName2()) << " layer "
                << Name(rule->GetLayerName()) << "\n";
        // A separate position for the pairs within a rule, because pos is still stepping through
        // the rules.
        POSITION rpos;
        for (bool more = rule->FirstSpacingPair(rpos, t1, t2, v); more; more = rule->NextSpacingPair(rpos, t1, t2, v))
            Line(2) << t1 << "-" << t2 << "=" << v << "\n";
    }
    const CDesignColours* colours = d.GetDesignColours();
    // The two visibility lists are printed in the order their containers give, without a sort like
    // the one in PadStyle(). Equal designs print alike only if that order depends on content and
    // not on addresses.
    for (const auto& [kind, shown] : colours->ValueVisibility())
        Line(0) << "colour value " << kind << " " << shown.first << shown.second << "\n";
    for (const auto& [item, shown] : colours->ItemVisibility()) Line(0) << "colour item " << item << " " << shown << "\n";
    const CDefaults* df = d.GetDefaults();
    Line(0) << "defaults via " << StyleName(df->GetViaStyle()) << " junction " << StyleName(df->GetJunctionStyle())
            << " pad " << StyleName(df->GetPadStyle()) << " track " << StyleName(df->GetTrackStyle()) << " line "
            << StyleName(df->GetLineStyle()) << " text " << StyleName(df->GetTextStyle()) << " class "
            << StyleName(df->GetNetClass()) << " padlayer " << Layer(df->GetPadLayer()) << " tracklayer "
            << Layer(df->GetTrackLayer()) << " namelayer " << Layer(df->GetNameLayer()) << "\n";
    // The defaults line gives just the name of the junction style. Here its values and exceptions
    // are printed too, so a difference in them shows even if the style is not in the design's own
    // list.
    PadStyle(*df->GetJunctionStyle(), 1);
    // All three lines start with the same word, so their order tells them apart: pin number, pin
    // name, symbol name.
    for (const CTextStyle* t : {d.GetPinNumberTextStyle(), d.GetPinNameTextStyle(), d.GetSymbolNameTextStyle()})
        Line(1) << "textstyle " << Name(t->GetName()) << " " << t->GetHeight() << " " << t->GetLineWidth() << "\n";
}

// The order of the sections is part of the output, and moving one changes the text of designs that
// use it. Styles and layers come before the items that refer to them by name, and nets come last,
// after the pads and instances their nodes name.
std::string Dumper::Run() {
    const CDesign& d = m_Design;
    Settings();
    // One position serves all the loops below in turn. That works because each First call starts
    // it again and the helpers called inside a loop use positions of their own.
    POSITION pos;
    // The five enabled values are printed without separators in this fixed order, so only their
    // place tells them apart.
    for (CLayerType* t = d.FirstLayerType(pos); t; t = d.NextLayerType(pos))
        Line(0) << "layertype " << Name(t->GetName()) << " usage " << t->GetUsage() << " enabled "
                << t->GetViasEnabled() << t->GetAllLayerPadsEnabled() << t->GetSurfacePadsEnabled()
                << t->GetSurfacePadInstancesEnabled() << t->GetAllLayerPadInstancesEnabled() << " expansion "
                << t->GetExpansion() << "/" << t->GetExpansionMode() << "\n";
    // Prints the layer's own usage and its type as separate values, whereas DesignStats() goes by
    // GetUsage() when it picks electrical layers.
    for (CLayer* l = d.FirstLayer(pos); l; l = d.NextLayer(pos))
        Line(0) << "layer " << Name(l->GetName()) << " side " << l->GetSide() << " usage " << l->GetOwnUsage()
                << " type " << (l->GetType() ? Name(l->GetType()->GetName()) : "-") << " bias " << l->GetBias()
                << " colour " << l->GetColour() << " net " << (l->GetNet() ? Name(l->GetNet()->GetName()) : "-")
                << " plane " << l->GetPowerPlane() << "\n";
    for (CLayerSpan* s = d.FirstLayerSpan(pos); s; s = d.NextLayerSpan(pos))
        Line(0) << "span " << Name(s->GetName()) << " " << Layer(s->GetFirstLayer()) << "-" << Layer(s->GetLastLayer())
                << " through " << s->IsThroughHoleSpan() << "\n";
    for (CPadStyle* s = d.FirstPadStyle(pos); s; s = d.NextPadStyle(pos)) PadStyle(*s, 0);
    for (CTrackStyle* s = d.FirstTrackStyle(pos); s; s = d.NextTrackStyle(pos))
        Line(0) << "trackstyle " << Name(s->GetName()) << " " << s->GetWidth() << "\n";
    for (CLineStyle* s = d.FirstLineStyle(pos); s; s = d.NextLineStyle(pos))
        Line(0) << "linestyle " << Name(s->GetName()) << " " << s->GetWidth() << "\n";
    for (CTextStyle* s = d.FirstTextStyle(pos); s; s = d.NextTextStyle(pos))
        Line(0) << "textstyle " << Name(s->GetName()) << " " << s->GetHeight() << " " << s->GetLineWidth() << " "
                << s->GetFlag() << " " << Name(s->GetFont()) << "\n";
    for (CNetClass* c = d.FirstNetClass(pos); c; c = d.NextNetClass(pos))
        Line(0) << "netclass " << Name(c->GetName()) << " kind " << c->GetKind() << " nominal "
                << StyleName(c->GetNominalStyle()) << " minimum " << StyleName(c->GetMinimumStyle()) << " via "
                << StyleName(c->GetViaStyle()) << "\n";
    for (CSymbol* s = d.FirstSymbol(pos); s; s = d.NextSymbol(pos)) Symbol(*s);
    for (CComponent* c = d.FirstComponent(pos); c; c = d.NextComponent(pos)) Component(*c);
    for (CComponentInstance* i = d.FirstComponentInstance(pos); i; i = d.NextComponentInstance(pos)) Instance(*i);
    for (CFreePad* p = d.FirstPad(pos); p; p = d.NextPad(pos)) FreePad(*p, 0);
    for (CFreeText* t = d.FirstText(pos); t; t = d.NextText(pos)) Text(*t, 0);
    for (CFreeCopper* c = d.FirstCopper(pos); c; c = d.NextCopper(pos)) Copper(*c, 0);
    for (CBoard* b = d.FirstBoard(pos); b; b = d.NextBoard(pos)) {
        Line(0) << "board style " << StyleName(b->GetStyle()) << "\n";
        // The loop pointer is not const, so as_const is what makes the call go through the const
        // form of GetShape(). A dump should only read the design. Areas and overlays below do the
        // same.
        Shape(std::as_const(*b).GetShape(), 1);
    }
    for (CArea* a = d.FirstArea(pos); a; a = d.NextArea(pos)) {
        Line(0) << "area layer " << Layer(a->GetLayer()) << " style " << StyleName(a->GetStyle()) << " net "
                << (a->GetNet() ? Name(a->GetNet()->GetName()) : "-") << " kind " << a->GetKind() << " keepout "
                << a->GetKeepOut() << "\n";
        Shape(std::as_const(*a).GetShape(), 1);
    }
    for (COverlay* o = d.FirstOverlay(pos); o; o = d.NextOverlay(pos)) {
        Line(0) << "overlay layer " << Layer(o->GetLayer()) << " style " << StyleName(o->GetStyle()) << "\n";
        Shape(std::as_const(*o).GetShape(), 1);
    }
    for (CNet* n = d.FirstNet(pos); n; n = d.NextNet(pos)) Net(*n);
    return m_Out.str();
}

}  // namespace

// Each call makes a new Dumper, so the text starts empty. The temporary lives until the end of the
// statement, and the returned string does not depend on it.
std::string DumpDesign(const CDesign& design) { return Dumper(design).Run(); }

// Returns a list of pairs and not a map, so the keys keep the order written here. Values are all
// strings, because the kind is a word among numbers. Most counts come directly from the design;
// electrical layers, vias, tracks and unrouted connections are added up by the walks below.
std::vector<std::pair<std::string, std::string>> DesignStats(const CDesign& design) {
    int electrical = 0;
    POSITION pos;
    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
        if (layer->GetUsage() == UsageElectrical) ++electrical;
    int vias = 0;
    int tracks = 0;
    int unrouted = 0;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        tracks += net->CountTracks();
        // What is left after taking the tracks from the connections: a net with 5 connections and
        // 3 tracks adds 2. This relies on a track belonging to exactly one connection, in line
        // with Net(), which prints a connection without a track as unrouted.
        unrouted += net->CountConnections() - net->CountTracks();
        // Nested inside the walk over nets, so it needs its own position.
        POSITION npos;
        // The item may be null and is tested before its class. IsKindOf() also accepts classes
        // derived from CVia, so those are counted as vias too.
        for (CNode* node = net->FirstNode(npos); node; node = net->NextNode(npos))
            if (node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CVia))) ++vias;
    }
    auto n = [](int value) { return std::to_string(value); };
    return {
        {"kind", design.IsPcb() ? "pcb" : "sch"},
        {"layers", n(design.CountLayers())},
        {"electrical_layers", n(electrical)},
        {"nets", n(design.CountNets())},
        {"components", n(design.CountComponents())},
        {"component_instances", n(design.CountComponentInstances())},
        {"symbols", n(design.CountSymbols())},
        {"pad_styles", n(design.CountPadStyles())},
        {"free_pads", n(design.CountPads())},
        {"texts", n(design.CountText())},
        {"vias", n(vias)},
        {"tracks", n(tracks)},
        {"boards", n(design.CountBoard())},
        {"areas", n(design.CountAreas())},
        {"copper", n(design.CountCopper())},
        // Connections still to be routed; the last key, after those the first readers knew.
        {"unrouted", n(unrouted)},
    };
}

}  // namespace host
