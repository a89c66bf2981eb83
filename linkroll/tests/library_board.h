#pragma once
// The small parts library of the plug-in's tests and fuzz harness:
//   RES (package 0805)  footprint R2P, two pads 1000 thou apart
//   LED (package LED3)  footprint R2P
//   7400 (package DIP14) two gates: a on NAND4 (pins 1 A, 2 B, 3 Y, 14 VCC), b on NAND3 (pins 4 A, 5 B, 6 Y)
//   MARK                footprint NOPAD, without pads
#include "testing/design_builder.h"

namespace linkroll::testing {

void AddLibrary(host::testing::DesignBuilder& builder);
// A PCB design holding only that library.
host::testing::DesignBuilder LibraryBoard();

}  // namespace linkroll::testing
