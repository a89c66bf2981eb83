#pragma once
// CArrangeComps: puts the component instances an import left unplaced
// somewhere on the design. The stand-in lines them up in one row beside
// what is already placed, each gate's extents a gap apart.
class CDesign;

class CArrangeComps {
public:
    // Places every unplaced symbol instance; gives how many it placed.
    static int PlaceComponents(CDesign* design);
};
