#pragma once
// A small routed board for the library, placement, network and wiring
// forms (thou units, the origin 100 thou to the right):
// - "THALL": drilled pads of the codes 0, 1, 2, 3, 4, 6, 7 and 9, a
//   silk outline and a conductor; "SMDALL": surface pads of the codes
//   11 to 17 and 24;
// - "DRL": a slotted surface pad (hole flag set) beside a drilled pad,
//   placed mirrored and at 90 degrees (U3), and SMDALL placed mirrored at
//   90 degrees (U2);
// - "TAB": a surface pad with copper tied to it; "PRIV": three pads with
//   styles of their own, two of them equal;
// - "R-1": an SMDALL whose first pad has a style of its own (deviant), and
//   an unplaced part;
// - value texts on copper: U4's name on the top layer and U1's first pin
//   number, turned, on the bottom layer;
// - free pads: a drilled one at 45 degrees, two sharing an unnamed surface
//   style, one owned by a drill table;
// - nets: a track with an arc, a track whose second of three segments is
//   fixed, a track of two widths, a net with extra clearance and a blank in
//   its name, net copper, a locked via with a connection, a lone locked
//   via and an unlocked one; classes "Power" (with nets and a via) and
//   "Empty".
class CPcbDesign;

namespace dsntest {

void BuildPartsBoard(CPcbDesign& design);

// Thou to design units.
constexpr int Thou(int thou) { return thou * 254; }

}  // namespace dsntest
