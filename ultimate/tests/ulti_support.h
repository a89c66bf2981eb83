#pragma once
// Small ULTImate files for the tests, written as the readers consume them,
// and helpers to run the import over them.
#include <string>
#include <vector>

#include "design/design.h"
#include "testing/host_fixture.h"

namespace ultimate::testing {

// Coordinates and sizes of these boards are nanometres: 100 file units are
// one design unit, and every coordinate is shifted by the 10-inch origin.
constexpr int kOrigin = 2540000;
inline CPoint At(int xNm, int yNm) { return CPoint(kOrigin + xNm / 100, kOrigin + yNm / 100); }

// A board header of version 5 with the given layer count and plane-net numbers
// (-1 for none) for each layer.
std::string BoardHeader(int layers, const std::vector<int>& planeNets = {});

// A small board: two nets, a pad shape, a resistor symbol placed once, tracks,
// a via, a text, a board outline in two pieces.
std::string SmallBoard();

class UltiTest : public host::testing::HostTest {
protected:
    // Writes the text to a file of the scratch folder and imports it.
    int ImportText(CDesign& design, const std::string& text, const char* name = "input.txt");
    CString WriteFile(const std::string& text, const char* name = "input.txt");
};

}  // namespace ultimate::testing

namespace ultimate::testing {

// A small schematic in 2-thou units: an AND2 symbol placed as U1, a wire to
// its first pin named by a label, a bus named by a range label, a free text.
std::string SmallSchematic();
// Where a schematic file position lands (2 thou per unit, 10-inch origin).
inline CPoint SchAt(int x, int y) { return CPoint(kOrigin + 508 * x, kOrigin + 508 * y); }

}  // namespace ultimate::testing
