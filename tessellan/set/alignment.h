#pragma once
// Alignment of drill data to Gerber data: drill files often come in another
// number format or with another origin than the copper layers. The drill
// list is scaled by powers of ten until its extent is near the flashes',
// then pairings of holes with flashes vote for the shift between them. Of
// the shifts the votes and a search from seed points put forward, climbed
// by steps of the flashes' own spacing while a neighbour lands more, the
// one that brings the most holes onto flashes is taken when that is at
// least the threshold's holes, at least two, and more than the data as
// read (neither scaled nor moved) lands; otherwise the data stays as read.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "set/large_table.h"

namespace tessellan {

class CDrillPoints;

// One vote of the alignment and of the grid finale: a shift and how many
// pairs voted for it.
struct TShiftCount {
    int m_Count = 0;
    std::int64_t m_Dx = 0;
    std::int64_t m_Dy = 0;
};

using TShiftCounts = std::vector<std::unique_ptr<TShiftCount>>;

// The first vote whose dx and dy both lie within the tolerance of the given
// ones gains one, and its new count is returned; otherwise a new vote of 1
// is appended. A walk of the whole list: the reference for CShiftVotes.
int Vote(TShiftCounts& votes, std::int64_t dx, std::int64_t dy, std::int64_t tolerance);

// The shift of the first vote with the greatest count ((0, 0) for none);
// the list is emptied.
std::pair<std::int64_t, std::int64_t> BestShift(TShiftCounts& votes);

// The same votes with one fixed tolerance, found through a hash of square
// cells of (2 * tolerance + 1) units: the shifts within the tolerance of a
// new one lie in at most two cells on each axis, so a vote looks at four
// cells at the most; and since no two votes lie within the tolerance of
// each other (the later would have joined the earlier), a cell holds at
// most four votes.
class CShiftVotes {
public:
    // A negative tolerance is taken as 0.
    explicit CShiftVotes(std::int64_t tolerance);

    // Room for `votes` different shifts made at once: a list that grows by
    // copies writes each vote again, and fresh memory is dear.
    void Reserve(std::size_t votes) { m_Votes.reserve(votes); }
    // As Vote above: the same list, the same counts.
    int Vote(std::int64_t dx, std::int64_t dy);
    // Reads ahead for a vote on (dx, dy) that comes a few votes later: its
    // cells' places now, and, once those are in the cache, the votes filed
    // there. Hints only: the votes and their counts are as without them.
    void PrefetchCells(std::int64_t dx, std::int64_t dy) const;
    void PrefetchVotes(std::int64_t dx, std::int64_t dy) const;
    // As BestShift above.
    std::pair<std::int64_t, std::int64_t> BestShift();
    // The `count` votes of the greatest counts, greatest first; of equal
    // counts, the one voted for first comes first.
    std::vector<TShiftCount> TopVotes(std::size_t count) const;

    // The votes in the order they were made.
    const std::vector<TShiftCount>& GetVotes() const { return m_Votes; }

private:
    // One place of the open-addressing table of cells: the index of a vote in
    // m_Votes (kFree: none) and bits of its cell's hash, so that most places
    // of other cells are passed over without reading their vote. Eight bytes,
    // so that the table of a large board stays small.
    struct CellSlot {
        std::uint32_t vote = kFree;
        std::uint32_t tag = 0;
    };
    static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    static constexpr std::size_t kNoVote = static_cast<std::size_t>(-1);

    std::int64_t Cell(std::int64_t value) const;
    // The hashes of the cells that the shifts within the tolerance of (dx, dy) fall in; gives their number.
    int CellHashes(std::int64_t dx, std::int64_t dy, std::uint64_t (&hashes)[4]) const;
    // The first of `first` and the cell's votes within the tolerance of (dx, dy), in vote order.
    std::size_t FindInCell(std::uint64_t hash, std::int64_t dx, std::int64_t dy, std::size_t first) const;
    void AddCell(std::uint64_t hash, std::uint32_t vote);

    std::int64_t m_Tolerance;
    std::int64_t m_CellSize;
    std::vector<TShiftCount> m_Votes;
    // A power of two of places, never more than half of them used.
    LargeTable<CellSlot> m_Cells;
};

// What the alignment did.
struct AlignmentResult {
    int m_Threshold = 0;
    int m_Step = 1;
    int m_Shrinks = 0;  // scalings by 0.1
    int m_Grows = 0;    // scalings by 10
    int m_Best = 0;     // the most holes a shift brings onto flashes
    int m_AsRead = 0;   // the holes that the data as read, neither scaled nor moved, brings onto flashes
    // The sampled pairs gave no shift the threshold's votes, so the shift
    // rests on the search from seed points.
    bool m_bFullVote = false;
    // The search ran from seed flashes too: the shifts found from seed holes
    // brought fewer than a quarter of the holes onto flashes.
    bool m_bFlashSeeds = false;
    // A shift brought the threshold's holes (and at least two) onto flashes
    // and the list was moved by it, or the data as read lands the threshold's
    // holes and as many as any shift and is kept as read: (0, 0).
    bool m_bMoved = false;
    // The list was left scaled (by m_Shrinks or m_Grows) and moved. When it
    // is not, every scaling tried is undone: the holes are as read.
    bool m_bScaled = false;
    std::int64_t m_Dx = 0;
    std::int64_t m_Dy = 0;
};

// Aligns the drill list to the flash list (both are sorted first): scales
// the drill list by powers of ten into the flashes' extent, then moves it by
// the shift that brings the most holes onto flashes when they are at least
// the threshold and at least two; a shift that lands no more holes than
// the data as read, neither scaled nor moved, leaves it as read.
AlignmentResult AlignDrillPoints(CDrillPoints& drills, CDrillPoints& flashes);

// The pairing itself: every step-th hole (counted from 1, in list order)
// with every step-th flash votes for flash - hole, until some shift has
// `threshold` votes, or (after a hole's votes) more than `maxShifts`
// different shifts have been voted for. Gives the greatest count reached.
int VoteShifts(const CDrillPoints& drills, const CDrillPoints& flashes, int step, int threshold, CShiftVotes& votes,
               std::size_t maxShifts = static_cast<std::size_t>(-1));

// How many different shifts the sampled votes keep at most. Sorted lists in
// step reach the threshold after about four times as many votes as there
// are flashes, so this leaves the votes of boards up to some 60,000 flashes
// as they were; beyond, the table would leave the cache and cost more per
// vote the larger it grows, while the search from seed points stays linear.
inline constexpr std::size_t kSampledVoteShifts = std::size_t{1} << 18;

// The shifts of the greatest sampled counts that are counted over every
// hole: on a board of regular pitch the shifts by a pitch gather votes too.
inline constexpr std::size_t kSampledCandidates = 8;

}  // namespace tessellan
