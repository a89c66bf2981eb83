/*
 * Holds a design as plain records that the reading steps fill and later code queries. Most packed
 * bytes and words are kept as read and unpacked by small accessors at each call, so use X() and
 * Y() on top-level records rather than the raw x and y. A TDef owns its tracks, texts and pads.
 * Components refer to definitions by number, and net nodes refer to components by index.
 */
#pragma once
// The records of a BoardMaker 2 file as the reader keeps them, each with the
// decoding of its packed fields. Top-level coordinates are 13-bit values in
// 16-bit words whose top bits carry other fields.
#include <cstdint>
#include <string>
#include <vector>

namespace carvelin {

struct TTrackNode {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t widthLayer = 0;

    int X() const { return x & 0x1FFF; }
    int Y() const { return y & 0x1FFF; }
    int WidthCode() const { return widthLayer & 15; }
    // The high half of the byte, 0 to 15; the low half is the width code.
    int Layer() const { return widthLayer >> 4; }
};

struct TTrack {
    // Read from the track table first; the nodes are sized from it in a later block.
    int count = 0;
    std::vector<TTrackNode> nodes;
};

// Filled in two stages: shape and angle as the record is read, but size, drill and length only
// once the style sizes have been read. Until then these three are 0.
struct TPad {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t type = 0;
    // Derived once when read (BoardMaker units, degrees).
    int size = 0;
    int length = 0;
    int drill = 0;
    int shape = 0;
    int angle = 0;

    int X() const { return x & 0x1FFF; }
    int Y() const { return y & 0x1FFF; }
    // The top three bits of x, counted from 1, so 1 to 8.
    int Layer() const { return (x >> 13) + 1; }
    // The top three bits of y and the top bit of type form an index from 0 to 15: y = 0x6000 with
    // type = 0x80 gives 2 * 3 + 1 = 7.
    int StyleIndex() const { return 2 * (y >> 13) + (type >> 7); }
    int Type() const { return type & 15; }
    bool Surface() const { return (type & 0x40) != 0; }
};

struct TText {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t length = 0;
    std::uint8_t attribute = 0;
    std::string text;

    int X() const { return x & 0x1FFF; }
    int Y() const { return y & 0x1FFF; }
    // Unlike a pad's, this layer counts from 0 and takes its lowest bit from the top of y: x =
    // 0x6000 with y = 0x8000 gives 7. Bits 13 and 14 of y are used by neither Y() nor Layer().
    int Layer() const { return 2 * (x >> 13) + (y >> 15); }
    int SizeIndex() const { return attribute & 7; }
    int QuarterTurns() const { return (attribute >> 3) & 3; }
    bool Mirrored() const { return (attribute & 0x20) != 0; }
    int LineWidthIndex() const { return attribute >> 6; }
};

struct TRef {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t definition = 0;
    std::uint8_t textLength = 0;
    std::uint8_t placement = 0;
    // From the text block.
    std::string name;
    // The offset after ReadReferenceTexts has shifted it by half the text size and wrapped it to
    // 16 bits.
    int dx = 0;
    int dy = 0;
    int nameTurns = 0;
    int nameSize = 0;
    int nameLineWidth = 0;
    bool nameDisplayed = false;
    std::string value;

    int X() const { return x & 0x1FFF; }
    int Y() const { return y & 0x1FFF; }
    int DefinitionNumber() const { return definition & 0x7F; }
    int Rotation() const { return (placement & 3) * 90; }
    bool Mirrored() const { return (placement & 4) != 0; }
};

// Definition coordinates are signed and use the full 16 bits, so they are read directly, without a
// mask.
struct TDefTNode {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t width = 0;
    std::uint8_t layer = 0;

    // The low seven bits give an odd width from 1 to 255: code 5 gives 11.
    int Width() const { return (width & 0x7F) * 2 + 1; }
    int Layer() const { return layer & 15; }
};

struct TDefTrack {
    int count = 0;
    std::vector<TDefTNode> nodes;  // count + 1
};

enum EDefTextKind { DefTextPinName = 0, DefTextPinPoint = 1, DefTextPlain = 2 };

struct TDefText {
    int kind = DefTextPlain;
    std::uint8_t length = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t px = 0;
    std::int16_t py = 0;
    std::uint8_t attribute = 0;
    std::uint8_t layerByte = 0;
    std::string text;
    std::string pinName;

    int Layer() const { return layerByte & 15; }
    int SizeIndex() const { return attribute & 7; }
    int QuarterTurns() const { return (attribute >> 3) & 3; }
    bool Mirrored() const { return (attribute & 0x20) != 0; }
    int LineWidthIndex() const { return attribute >> 6; }
};

struct TDefPad {
    std::int16_t x = 0;
    std::int16_t y = 0;
    int layer = 0;
    std::uint8_t type = 0;
    bool surface = false;
    int size = 0;
    int drill = 0;
    int shape = 0;
    int angle = 0;
    int length = 0;
    int number = 0;
    int pinIndex = -1;
    std::string pinNumber;
    std::string pinName;
};

struct TDef {
    std::string name;
    int sz = 0;
    int trk = 0;
    int txt = 0;
    int pad = 0;
    int off = 0;
    int originX = 0;
    int originY = 0;
    std::vector<TDefTrack> tracks;
    std::vector<TDefText> texts;
    std::vector<TDefPad> pads;

    // The footprint sits on the bottom: its first pad is a surface pad and its
    // first track starts on a layer above 0.
    bool BottomSide() const {
        // Each emptiness test must come before the front() it guards, as front() on an empty
        // vector is undefined. A footprint without pads or tracks counts as not on the bottom.
        return !pads.empty() && pads.front().surface && !tracks.empty() && !tracks.front().nodes.empty() &&
               tracks.front().nodes.front().Layer() > 0;
    }
};

struct TNetNode {
    int reference = 0;  // from 0
    int pin = 0;
};

enum ENetType { NetUnspecified = 0, NetSignal = 1, NetPower = 2, NetBus = 3 };

struct TNet {
    std::string name;
    int type = NetUnspecified;
    // Set from the net record; nodes stays empty until the second pass of ReadNets sizes it from
    // this count.
    int nodeCount = 0;
    int minimumCode = 0;
    int nominalCode = 0;
    int viaCode = 0;
    std::vector<TNetNode> nodes;
};

}  // namespace carvelin
