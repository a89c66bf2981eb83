/*
 * Gives the name and the sizes of a pad code. LookupPadCode searches a table held in thou and
 * converts the row it finds, or the first row for an unknown code. The two name functions work as
 * a pair: one gives the printf format, the other the number to put in it.
 */
#include "import/pad_codes.h"

#include <algorithm>
#include <array>

#include "design/design.h"

namespace ultimate {
namespace {

constexpr int kViaCodeBase = 240;

// The codes whose sizes are known, sorted by code. Other codes read as code 0.
constexpr std::array<PadCodeSizes, 26> kPadCodes{{
    {0, 24, 24, 48, 24, 28},      {1, 36, 36, 72, 36, 42},      {8, 130, 130, 260, 130, 166},
    {13, 36, 36, 72, 5, 42},      {14, 283, 71, 71, 35, 0},     {16, 35, 35, 28, 14, 0},
    {100, 38, 38, 57, 10, 0},     {160, 24, 42, 10, 5, 0},      {203, 142, 142, 284, 142, 283},
    {239, 156, 156, 312, 156, 198}, {240, 24, 24, 48, 24, 28},  {241, 24, 24, 48, 24, 28},
    {242, 24, 24, 48, 24, 28},    {243, 24, 24, 48, 24, 28},    {244, 24, 24, 48, 24, 28},
    {245, 24, 24, 48, 24, 28},    {246, 24, 24, 48, 24, 28},    {247, 24, 24, 48, 24, 28},
    {248, 24, 24, 48, 24, 28},    {249, 24, 24, 48, 24, 28},    {250, 24, 24, 48, 24, 28},
    {251, 24, 24, 48, 24, 28},    {252, 24, 24, 48, 24, 28},    {253, 24, 24, 48, 24, 28},
    {254, 24, 24, 48, 24, 28},    {255, 24, 24, 48, 24, 28},
}};

}  // namespace

// Format and number must come from the same code: 243 gives "V%d" and 3, so "V3"; 239 gives "239".
const char* PadCodeNameFormat(int code) { return code >= kViaCodeBase ? "V%d" : "%d"; }
int PadCodeNameNumber(int code) { return code >= kViaCodeBase ? code - kViaCodeBase : code; }

bool LookupPadCode(int code, int& extent1, int& extent2, int& width, int& endRadius, int& drill) {
    // Stops at the first row not below the code, so 9 lands on row 13 and the equality test below
    // rejects it; a code above 255 reaches end().
    auto it = std::lower_bound(kPadCodes.begin(), kPadCodes.end(), code,
                               [](const PadCodeSizes& row, int c) { return row.code < c; });
    const bool found = it != kPadCodes.end() && it->code == code;
    const PadCodeSizes& row = found ? *it : kPadCodes.front();
    extent1 = CDesign::ThouToDsu(row.extent1);
    extent2 = CDesign::ThouToDsu(row.extent2);
    width = CDesign::ThouToDsu(row.width);
    endRadius = CDesign::ThouToDsu(row.endRadius);
    drill = CDesign::ThouToDsu(row.drill);
    return found;
}

}  // namespace ultimate
