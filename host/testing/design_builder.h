#pragma once
// Small designs for tests: a PCB with its electrical and documentation
// layers, footprints with a row of pads, parts, placed instances, nets
// joining pins, and routed connections.
#include <initializer_list>
#include <memory>
#include <utility>

#include "design/design.h"

namespace host::testing {

// A pin of a placed part: instance name and terminal number.
struct Pin {
    const char* instance;
    int terminal;
};

class DesignBuilder {
public:
    // A PCB design with electrical layers "Top", `inner` inner layers
    // ("Inner1", ...) and "Bottom", documentation layers "Top Silk" and
    // "Bottom Silk", a round drilled pad style "Round60" and track style "T10".
    static DesignBuilder Pcb(int inner = 0);
    // A schematic design with pad style "Pin" and a "Wire" track style.
    static DesignBuilder Schematic();

    CDesign& Design() { return *m_pDesign; }
    std::unique_ptr<CDesign> Release() { return std::move(m_pDesign); }

    CLayer* Layer(const char* name) const { return m_pDesign->FindLayer(name); }
    // The generic copper layer pads of through-hole parts stand on.
    CLayer* AllLayers() const;

    // A symbol with `pads` pads numbered from 1 in a row along x, `pitch`
    // apart from the origin, on `layer` (null: the all-layers layer).
    CSymbol* RowSymbol(const char* name, int pads, int pitch, CLayer* layer = nullptr);
    // A part drawn with the symbol (PCB: its footprint; schematic: gate 0).
    CComponent* Part(const char* name, const char* symbolName);
    // An instance of the part, placed: mirrored first, then turned, then moved to `at`.
    CComponentInstance* Place(const char* reference, const char* part, const CPoint& at, CAngle rotation = CAngle(),
                              bool mirrored = false);
    // A net holding the pins, chained by unrouted connections in the order given.
    CNet* Net(const char* name, std::initializer_list<Pin> pins);
    // The node of a pin, or null.
    CNode* NodeOf(const Pin& pin) const;
    // Routes the connection between two pins straight on a layer with style "T10".
    CConnection* Route(CNet* net, const Pin& from, const Pin& to, CLayer* layer);

    CPadStyle* m_pPadStyle = nullptr;
    CTrackStyle* m_pTrackStyle = nullptr;

private:
    explicit DesignBuilder(std::unique_ptr<CDesign> design) : m_pDesign(std::move(design)) {}
    std::unique_ptr<CDesign> m_pDesign;
};

}  // namespace host::testing
