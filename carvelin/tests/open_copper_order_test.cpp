// Open copper on a crowded board: long runs among short ones, copper that
// waits for tracks made later, tracks that cross many pieces. The outcome
// (which copper joins which net, where, and the tracks in each net's order)
// is fixed, and copper far from every new track is looked at only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "bm_file_builder.h"
#include "copper_shapes.h"
#include "conduix/result.h"
#include "design/design.h"
#include "import_support.h"
#include "runtime/script.h"
#include "seeded_numbers.h"

namespace carvelin::testing {
namespace {

using Track = std::vector<NodeSpec>;

DefSpec TwoPadPart() {
    DefSpec part;
    part.name = "RES";
    part.pads = {{.x = 0, .y = 0, .o = 20, .i = 8}, {.x = 48, .y = 0, .o = 20, .i = 8}};
    return part;
}

// 40 parts, each pin 1 a net; pieces through some of the pins, long
// diagonals ending in one-unit zigzags, short zigzags and long level runs,
// all in a shuffled order. Pieces that start below the board's edge wrap
// round to its far side (coordinates have 13 bits) and cross all of it.
BmFile CrowdedBoard() {
    Lcg random(20240611);
    BmFile file;
    file.defs = {TwoPadPart()};
    std::vector<Track> tracks;
    for (int i = 0; i < 40; ++i) {
        const int x = 200 + (i % 8) * 350;
        const int y = 200 + (i / 8) * 500;
        file.refs.push_back({.x = x, .y = y, .definition = 1, .name = "R" + std::to_string(i + 1)});
        file.nets.push_back({.name = "N" + std::to_string(i + 1), .nodes = {{i + 1, 1}}});
        if (i % 4 != 3) tracks.push_back({{x, y - 40 - random.Below(200), 1, 1}, {x, y, 1, 1}, {x, y + 40 + random.Below(200), 1, 1}});
    }
    for (int i = 0; i < 30; ++i) {
        const int x = random.Below(2500), y = random.Below(2200);
        const int reach = 300 + random.Below(1200);
        const int sign = random.Below(2) ? 1 : -1;
        Track piece{{x, y + (sign < 0 ? reach : 0), 1, 1}, {x + reach, y + (sign < 0 ? 0 : reach), 1, 1}};
        for (int k = 1; k <= 30; ++k) piece.push_back({piece[1].x + k, piece[1].y + k % 2, 1, 1});
        tracks.push_back(piece);
    }
    for (int i = 0; i < 60; ++i) {
        const int x = random.Below(2800), y = random.Below(2600);
        const int nodes = 10 + random.Below(11), step = 5 + random.Below(11);
        const bool upright = random.Below(2) == 1;
        Track piece;
        for (int k = 0; k < nodes; ++k)
            piece.push_back(upright ? NodeSpec{x + (k % 2) * 8, y + step * k, 1, 1} : NodeSpec{x + step * k, y + (k % 2) * 8, 1, 1});
        tracks.push_back(piece);
    }
    for (int i = 0; i < 20; ++i) {
        const int x = random.Below(1500), y = random.Below(2600);
        tracks.push_back({{x, y, 1, 1}, {x + 200 + random.Below(1800), y, 1, 1}});
    }
    for (std::size_t i = tracks.size(); i > 1; --i) std::swap(tracks[i - 1], tracks[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    file.tracks = tracks;
    return file;
}

std::string PointText(const CPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// Every net's routed tracks in its order, then every copper item in design
// order with its net and terminals.
std::string Outcome(const CDesign& design) {
    std::ostringstream out;
    POSITION pos;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        out << net->GetName().GetString() << ":";
        POSITION cpos;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos))
            if (const CTrack* track = c->GetTrack()) {
                const CShape shape = track->GetShape();
                out << " " << PointText(shape.GetStart()) << "-" << PointText(shape.GetEnd()) << "/" << shape.GetCount();
            }
        out << "\n";
    }
    for (const CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos)) {
        out << "copper " << PointText(copper->GetShape().GetStart()) << " "
            << (copper->GetNet() ? copper->GetNet()->GetName().GetString() : "-");
        POSITION tpos;
        for (const CCopperTerminal* t = copper->FirstTerminal(tpos); t; t = copper->NextTerminal(tpos))
            out << " " << PointText(t->GetPosition());
        out << "\n";
    }
    return out.str();
}

class OpenCopperOrderTest : public CarvelinTest {
protected:
    // Cancel tests the whole import makes: the first scripted cancel that
    // no longer stops it, less one.
    int CancelChecks(const std::string& bytes) {
        int low = 1, high = 1;
        auto completes = [&](int n) {
            host::Script::CancelAtCheck(n);
            const bool completed = ImportBytes(bytes).result == ConduixCompleted;
            host::Script::Reset();
            return completed;
        };
        while (!completes(high)) {
            low = high + 1;
            high *= 2;
        }
        while (low < high) {
            const int middle = (low + high) / 2;
            if (completes(middle)) high = middle;
            else low = middle + 1;
        }
        return high - 1;
    }
};

TEST_F(OpenCopperOrderTest, CrowdedBoardGivesTheKnownNetsTracksAndTerminals) {
    ImportOutcome outcome = ImportBytes(CrowdedBoard().Build());
    ASSERT_EQ(outcome.result, ConduixCompleted);
    const CDesign& design = *outcome.design;
    int routed = 0, joined = 0, terminals = 0;
    POSITION pos;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) routed += net->CountTracks();
    for (const CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos)) {
        joined += copper->GetNet() != nullptr;
        terminals += copper->CountTerminals();
    }
    EXPECT_EQ(routed, 31);
    EXPECT_EQ(joined, 53);
    EXPECT_EQ(terminals, 53);
    EXPECT_EQ(design.CountCopper(), 109);
    const std::string outcomeText = Outcome(design);
    Digest digest;
    digest.Add(outcomeText);
    EXPECT_EQ(digest.Value(), 15722173464663550582ULL) << outcomeText;
}

TEST_F(OpenCopperOrderTest, LongCopperFarFromNewTracksIsLookedAtOnce) {
    // Long diagonals ending in one-unit zigzags far from the parts, then a
    // piece through each part's pin 1: every piece becomes a track.
    auto board = [](int far) {
        BmFile file;
        file.defs = {TwoPadPart()};
        for (int i = 0; i < far; ++i) {
            const int x0 = 3000 + 40 * i;
            Track piece{{x0, 3000, 1, 1}, {x0 + 1414, 4414, 1, 1}};
            for (int k = 1; k <= 30; ++k) piece.push_back({x0 + 1414 + k, 4414 + k % 2, 1, 1});
            file.tracks.push_back(piece);
        }
        for (int i = 0; i < 6; ++i) {
            const int x = 200 + 180 * i;
            file.refs.push_back({.x = x, .y = 200, .definition = 1, .name = "R" + std::to_string(i + 1)});
            file.nets.push_back({.name = "N" + std::to_string(i + 1), .nodes = {{i + 1, 1}}});
            file.tracks.push_back({{x, 140, 1, 1}, {x, 200, 1, 1}, {x, 260, 1, 1}});
        }
        return file.Build();
    };
    const int without = CancelChecks(board(0));
    // One check as each far piece is built, one as the pass looks at it.
    EXPECT_EQ(CancelChecks(board(5)), without + 2 * 5);
    EXPECT_EQ(CancelChecks(board(10)), without + 2 * 10);
}

TEST_F(OpenCopperOrderTest, RunsBesideNewTracksAreLookedAtOnce) {
    // Short runs in the cells of a pin that pieces pass through, never
    // touching them: the tracks made there leave the runs alone.
    const int without = CancelChecks(PinFanBoard(0, 8).Build());
    for (int runs : {5, 20})
        EXPECT_EQ(CancelChecks(PinFanBoard(runs, 8).Build()), without + 2 * runs) << runs << " runs";
}

TEST_F(OpenCopperOrderTest, CopperOfMixedSegmentLengthsJoinsAsItAlwaysHas) {
    // Pieces of long and one-unit segments beside tracks and pins, and one
    // board of each shape touching at many places: which copper joins which
    // net, where, and each net's tracks in order.
    BmFile touching = TailBesideTracksBoard(24, 60);
    for (std::size_t i = 4; i < touching.tracks.size(); i += 3)
        for (NodeSpec& node : touching.tracks[i]) node.y -= node.x % 5 == 0 ? 4 : 0;
    struct Case {
        const char* what;
        BmFile board;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {"runs beside a pin's fan", PinFanBoard(60, 40), 239269395821114877ULL},
        {"runs beside a pin's fan, the fan first", [] {
             BmFile file = PinFanBoard(60, 40);
             std::rotate(file.tracks.begin(), file.tracks.begin() + 60, file.tracks.end());
             return file;
         }(), 239269395821114877ULL},
        {"zigzag tails beside tracks", TailBesideTracksBoard(40, 120), 1427637939596956405ULL},
        {"zigzag tails on tracks", touching, 3466919948835965017ULL},
    };
    for (const Case& c : cases) {
        ImportOutcome outcome = ImportBytes(c.board.Build());
        ASSERT_EQ(outcome.result, ConduixCompleted) << c.what;
        const std::string outcomeText = Outcome(*outcome.design);
        Digest digest;
        digest.Add(outcomeText);
        EXPECT_EQ(digest.Value(), c.digest) << c.what << "\n" << outcomeText.substr(0, 2000);
    }
}

}  // namespace
}  // namespace carvelin::testing
