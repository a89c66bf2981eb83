/*
 * Keeps the spacing section as one constant table and hands it out as a read-only view, in which a
 * row's place ties it to its line in the file.
 */
#include "spacing_pairs.h"

#include <array>

#include "design/spacing.h"

namespace vlmport {
namespace {

// Pad pairs with all six types, via with the five from via on, track with the four from track on:
// 6 + 5 + 4 = 15. Moving a row changes which pair a line's value belongs to.
constexpr std::array<SpacingPair, 15> kSpacingPairs{{
    {"__pad-pad", CSpacings::SpacingPad, CSpacings::SpacingPad},
    {"__pad-via", CSpacings::SpacingPad, CSpacings::SpacingVia},
    {"__pad-track", CSpacings::SpacingPad, CSpacings::SpacingTrack},
    {"__pad-copper", CSpacings::SpacingPad, CSpacings::SpacingCopper},
    {"__pad-board", CSpacings::SpacingPad, CSpacings::SpacingBoard},
    {"__pad-text", CSpacings::SpacingPad, CSpacings::SpacingText},
    {"__via-via", CSpacings::SpacingVia, CSpacings::SpacingVia},
    {"__via-track", CSpacings::SpacingVia, CSpacings::SpacingTrack},
    {"__via-copper", CSpacings::SpacingVia, CSpacings::SpacingCopper},
    {"__via-board", CSpacings::SpacingVia, CSpacings::SpacingBoard},
    {"__via-text", CSpacings::SpacingVia, CSpacings::SpacingText},
    {"__track-track", CSpacings::SpacingTrack, CSpacings::SpacingTrack},
    {"__track-copper", CSpacings::SpacingTrack, CSpacings::SpacingCopper},
    {"__track-board", CSpacings::SpacingTrack, CSpacings::SpacingBoard},
    {"__track-text", CSpacings::SpacingTrack, CSpacings::SpacingText},
}};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const SpacingPair> SpacingPairs() { return kSpacingPairs; }

}  // namespace vlmport
