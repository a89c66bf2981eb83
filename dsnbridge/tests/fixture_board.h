#pragma once
// A small board that shows every part of the structure form: thou units,
// an origin away from (0, 0), a main board with a rounded corner and a cutout,
// a second board beside it, a plane layer, keepout and template areas, an
// all-layer boundary area, copper and text without a net, vias of unnamed
// styles, a net class with an unnamed via style, spacings and grids.
class CPcbDesign;

namespace dsntest {

void BuildFixtureBoard(CPcbDesign& design);

}  // namespace dsntest
