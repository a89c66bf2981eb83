#pragma once
// A small two-resistor board written field by field, shared by the build
// and hostile-file tests.
#include "bm_file_builder.h"

namespace carvelin::testing {

// RES400 footprints R1 at (1000, 1000) and R2 at (2000, 1000) (R2 turned a
// quarter), nets N1 (R1 pin 2, R2 pin 1) and GND (R1 pin 1); tracks: one
// from R1.2 to R2.1, one touching nothing, one that changes width halfway,
// one from R1.1 to R1.2 on the bottom; a free via-like pad and two texts,
// the second beyond 16 inch.
BmFile TwoResistorBoard();

}  // namespace carvelin::testing
