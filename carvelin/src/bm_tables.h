#pragma once
// The fixed tables of the BoardMaker 2 format and its unit: every length in
// the file counts 1/480 inch.
#include <array>
#include <cstdint>

namespace carvelin {

// BoardMaker length to design units: the nearest whole thou (halves away from zero).
int BmToDsu(int bm);

// Pad tables by pad type (0-15).
int PadShapeOfType(int type);
int QuarterTurnsOfType(int type);
double DefinitionPadLengthFactor(int type);
// Free pads take their length factor from the shape code instead.
int FreePadLengthFactor(int shape);

// Text tables (thou) by size index (0-7) and line-width index (0-3).
int TextSizeThou(int index);
int TextLineWidthThou(int index);
int NameSizeThou(int index);
int NameLineWidthThou(int index);

// The 40-byte style-size block: track widths, pad sizes and drill sizes, each
// byte e standing for 2e + 1 BoardMaker units.
struct TStyleSizes {
    std::array<std::uint8_t, 40> bytes{};

    int TrackWidth(int code) const { return code >= 0 && code < 16 ? 2 * bytes[code] + 1 : 1; }
    int PadSize(int style) const { return style >= 0 && style < 16 ? 2 * bytes[8 + style] + 1 : 1; }
    int DrillSize(int style) const { return style >= 0 && style < 16 ? 2 * bytes[24 + style] + 1 : 1; }
};

}  // namespace carvelin
