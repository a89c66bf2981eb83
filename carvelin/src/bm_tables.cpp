/*
 * Turns the format's numeric codes into shapes, turns, factors and sizes, and converts BoardMaker
 * lengths to design units. The accessors read constant tables and keep no state, so they can be
 * called in any order. Pad types are cut to four bits before the lookup; the other codes are used
 * as they come, and one outside its table gives 0.
 */
#include "bm_tables.h"

#include <cmath>
#include <cstdlib>

#include "design/design.h"

namespace carvelin {

namespace {

constexpr int kPadShape[16] = {0, 6, 1, 7, 3, 8, 3, 8, 4, 4, 4, 4, 2, 2, 0, 0};
constexpr int kQuarterTurns[16] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 3, 1, 0, 0, 0};
constexpr double kDefinitionLengthFactor[16] = {1, 1, 1, 1, 2, 2, 2, 2, 5, 5, 5, 5, 2.5, 2.5, 1, 1};
constexpr int kFreePadLengthFactor[9] = {1, 1, 3, 2, 6, 1, 1, 1, 2};
constexpr int kTextSize[8] = {25, 50, 100, 150, 200, 300, 400, 600};
constexpr int kTextLineWidth[4] = {2, 10, 19, 27};
constexpr int kNameSize[8] = {20, 40, 60, 80, 120, 160, 240, 320};
constexpr int kNameLineWidth[4] = {5, 10, 20, 25};

template <std::size_t N>
int Lookup(const int (&table)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[index] : 0;
}

}  // namespace

int BmToDsu(int bm) {
    // Rounding works on the absolute value and the sign is put back afterwards, so both signs
    // round alike: 6 gives 12.5 + 0.5 = 13 thou, and -6 gives -13.
    const double thou = std::trunc(std::abs(static_cast<double>(bm)) / 480.0 * 1000.0 + 0.5);
    const int dsu = CDesign::DsuFromUserUnits(thou, UnitsThou);
    return bm < 0 ? -dsu : dsu;
}

int PadShapeOfType(int type) { return Lookup(kPadShape, type & 15); }
int QuarterTurnsOfType(int type) { return Lookup(kQuarterTurns, type & 15); }
// Indexes the table directly: the mask leaves 0 to 15 for any int, which is the table's whole
// range.
double DefinitionPadLengthFactor(int type) { return kDefinitionLengthFactor[type & 15]; }
int FreePadLengthFactor(int shape) { return Lookup(kFreePadLengthFactor, shape); }
int TextSizeThou(int index) { return Lookup(kTextSize, index); }
int TextLineWidthThou(int index) { return Lookup(kTextLineWidth, index); }
int NameSizeThou(int index) { return Lookup(kNameSize, index); }
int NameLineWidthThou(int index) { return Lookup(kNameLineWidth, index); }

}  // namespace carvelin
