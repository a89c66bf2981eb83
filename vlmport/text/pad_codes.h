#pragma once
// The pad-style code of the transfer text and the host's pad shape codes,
// both ways. Codes of 6 and more mark a drilled style.
namespace vlmport {

// A pad stands in the file a quarter turn on from its rotation in the host
// (thousandths of a degree).
inline constexpr int kPadTurnInFile = 90000;

// A pad style record as read: host shape code and design-unit values.
struct PadStyleRecord {
    int shape = 0;
    int size = 0;
    int secondSize = 0;
    int drill = 0;

    friend bool operator==(const PadStyleRecord&, const PadStyleRecord&) = default;
};

struct PadShapeFromCode {
    int shape = 0;
    bool drilled = false;
};

// Unknown codes read as round.
PadShapeFromCode PadShapeForCode(int code);

// The four fields written for a pad style.
struct PadStyleFields {
    int code = 0;
    int size = 0;
    int secondSize = 0;
    int drill = 0;

    friend bool operator==(const PadStyleFields&, const PadStyleFields&) = default;
};

// hasSecondDimension is the host's verdict on the style's shape.
PadStyleFields PadStyleToFile(int shape, int size, int length, int drill, bool hasSecondDimension);

}  // namespace vlmport
