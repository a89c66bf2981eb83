/*
 * Fills a blank PCB design with parts of one gate, of two gates and without pads, so that tests
 * can meet each case.
 */
#include "library_board.h"

namespace linkroll::testing {

void AddLibrary(host::testing::DesignBuilder& builder) {
    CDesign& design = builder.Design();
    // At 254 units to the thou, 2540 * 100 = 254000 puts the pads 1000 thou apart.
    builder.RowSymbol("R2P", 2, 2540 * 100);
    builder.RowSymbol("NAND4", 4, 2540 * 100);
    builder.RowSymbol("NAND3", 3, 2540 * 100);
    builder.RowSymbol("NOPAD", 0, 0);
    design.AddComponent("RES", "0805")->SetPcbSymbol("R2P");
    design.AddComponent("LED", "LED3")->SetPcbSymbol("R2P");
    design.AddComponent("MARK", "")->SetPcbSymbol("NOPAD");
    CComponent* nand = design.AddComponent("7400", "DIP14");
    nand->SetPcbSymbol("NAND4");
    // Names and pin numbers run in parallel by terminal, counted from 1: terminal 4 is VCC on pin
    // 14.
    nand->AddGate(0, "a", "NAND4", 4, {"A", "B", "Y", "VCC"}, std::vector<CString>{"1", "2", "3", "14"});
    nand->AddGate(1, "b", "NAND3", 3, {"A", "B", "Y"}, std::vector<CString>{"4", "5", "6"});
}

host::testing::DesignBuilder LibraryBoard() {
    host::testing::DesignBuilder builder = host::testing::DesignBuilder::Pcb();
    AddLibrary(builder);
    return builder;
}

}  // namespace linkroll::testing
