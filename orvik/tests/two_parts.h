#pragma once
// The small board the run and dialog tests route: two parts of two pins,
// one above the other, with nets added by each test.
#include "testing/design_builder.h"

namespace orviktest {

inline host::testing::DesignBuilder TwoParts() {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    b.RowSymbol("S", 2, 100000);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint(0, 0));
    b.Place("U2", "P", CPoint(0, 500000));
    return b;
}

}  // namespace orviktest
