#include "pad_codes.h"

#include <array>

namespace vlmport {
namespace {

constexpr int kRound = 0;
constexpr int kDrilledCodeOffset = 6;

struct CodeShape {
    int code;
    int shape;
};

// Code 21 is what the writer makes of a drilled shape 5; reading it back as
// shape 5 keeps such styles through a round trip.
constexpr std::array<CodeShape, 12> kShapeForCode{{
    {0, 0}, {6, 0},
    {1, 1}, {7, 1},
    {2, 3}, {8, 3},
    {3, 2}, {9, 2},
    {4, 4}, {10, 4},
    {15, 5}, {21, 5},
}};

struct ShapeCode {
    int shape;
    int code;
    bool lengthIsSecondSize;  // when the host gives the shape a second dimension
};

constexpr std::array<ShapeCode, 8> kCodeForShape{{
    {0, 0, false},
    {1, 1, false},
    {2, 3, true},
    {3, 2, true},
    {13, 2, true},
    {4, 4, true},
    {14, 4, true},
    {5, 15, false},
}};

}  // namespace

PadShapeFromCode PadShapeForCode(int code) {
    PadShapeFromCode result{kRound, code >= kDrilledCodeOffset};
    for (const CodeShape& entry : kShapeForCode)
        if (entry.code == code) result.shape = entry.shape;
    return result;
}

PadStyleFields PadStyleToFile(int shape, int size, int length, int drill, bool hasSecondDimension) {
    PadStyleFields fields{0, size, size, drill};
    for (const ShapeCode& entry : kCodeForShape) {
        if (entry.shape != shape) continue;
        fields.code = entry.code;
        if (entry.lengthIsSecondSize) fields.secondSize = hasSecondDimension ? length : 0;
    }
    if (drill != 0) fields.code += kDrilledCodeOffset;
    return fields;
}

}  // namespace vlmport
