// Board sets whose drill data the alignment must put on the right pads:
// sets already in place on a regular pitch, a panel of copies, boards of
// mostly unplated holes, and an alignment file without flashes. The holes
// expected are where gerbv reads the drill file's hits, moved by the shift
// the alignment took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "drill/import_nc_drill.h"
#include "gerber_text.h"
#include "gerbv_program.h"
#include "runtime/journal.h"
#include "set/file_entries.h"
#include "set/import_set.h"
#include "set/tsi_messages.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

// Places in 0.0001 inch (a design unit is 1/254000 inch).
struct Place {
    int x, y;
    bool operator<(const Place& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const Place& o) const = default;
};

CPoint Units(const Place& p) { return CPoint(p.x * 254 / 10, p.y * 254 / 10); }

// A copper layer flashing 0.06 in round pads at `through` and 0.04 by 0.02 in
// surface pads at `surface`, and one track: a file the holes align to.
std::string CopperText(const std::vector<Place>& through, const std::vector<Place>& surface) {
    std::string text = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD11R,0.0400X0.0200*%\n%ADD12C,0.0100*%\nD10*\n";
    char line[64];
    for (const Place& p : through) {
        std::snprintf(line, sizeof line, "X%dY%dD03*\n", p.x, p.y);
        text += line;
    }
    text += "D11*\n";
    for (const Place& p : surface) {
        std::snprintf(line, sizeof line, "X%dY%dD03*\n", p.x, p.y);
        text += line;
    }
    return text + "D12*\nX0Y0D02*\nX1000Y0D01*\nM02*\n";
}

// A drill file of one 0.035 in tool whose hits are written in inches with their point.
std::string DrillText(const std::vector<Place>& hits) {
    std::string text = "M48\nINCH\nT1C0.0350\n%\nT1\n";
    char line[64];
    for (const Place& p : hits) {
        std::snprintf(line, sizeof line, "X%.4fY%.4f\n", p.x / 10000.0, p.y / 10000.0);
        text += line;
    }
    return text + "M30\n";
}

// The hits as gerbv reads the drill file: its export writes every hit in
// inches with four decimals and two integer digits, its zeros kept.
std::vector<CPoint> GerbvHits(const host::testing::TempDir& dir, const CString& drill) {
    const std::string out = dir.File("gerbv-export.drl").str();
    const host::testing::ProgramRun run = host::testing::RunProgram({testing::Gerbv(), "-x", "drill", "-o", out, drill.str()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(out);
    std::vector<CPoint> hits;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line == "%") body = true;
        const std::size_t x = line.find('X'), y = line.find('Y');
        if (!body || x != 0 || y == std::string::npos) continue;
        const long tenths[2] = {std::atol(line.c_str() + 1), std::atol(line.c_str() + y + 1)};
        hits.push_back(Units(Place{static_cast<int>(tenths[0]), static_cast<int>(tenths[1])}));
    }
    return hits;
}

// The errors told, each as its number and text.
std::vector<std::string> Errors() {
    std::vector<std::string> told;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error))
        told.push_back(std::to_string(entry.number) + " " + entry.text);
    return told;
}

struct SetDesign {
    SetDesign() { host::Journal::Clear(); }
    CPcbDesign design;
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayerSpan* through = design.AddThroughHoleSpan();
    CLayer* allLayers = design.FindLayer(3, SideAll, UsageCopper, nullptr);
};

// A pad that took a hole goes through the board; one without stays on its
// side, though it may share its aperture's style with the pads that did.
bool Drilled(const CFreePad& pad) {
    return pad.GetStyle()->GetDrill() > 0 && (pad.GetLayer()->IsSpan() || pad.GetLayer()->GetSide() == SideAll);
}

struct SetRun {
    ImportSetResult result;
    std::vector<CPoint> drilled;  // the pads with a hole, where the files put them (before the finale's shift)
};

class SetAlignmentTest : public host::testing::HostTest {
protected:
    // A Gerber file of the set drawn as tracks on `draw`, its flashes (none: not imported) on `flash`.
    std::unique_ptr<CTSIGerberFile> Tracks(const char* name, const std::string& text, CLayer* draw, CLayer* flash) {
        auto entry = std::make_unique<CTSIGerberFile>();
        entry->m_Path = testing::WriteText(m_temp, name, text);
        entry->m_pDrawLayer = draw;
        entry->m_ImportDrawAs = CTSIGerberFile::Tracks;
        entry->m_pFlashLayer = flash;
        entry->m_bImportFlash = flash != nullptr;
        return entry;
    }

    SetRun Import(SetDesign& set, const std::string& copper, const std::string& drill) {
        auto gerber = Tracks("top.gtl", copper, set.top, set.allLayers);
        m_drill = testing::WriteText(m_temp, "board.drl", drill);
        std::unique_ptr<CTSINCDrillFile> holes = SniffDrillFile(m_drill);
        EXPECT_TRUE(holes);
        if (!holes) return {};
        holes->m_pLayer = set.through;
        SetRun run{ImportFileSet({gerber.get(), holes.get()}, &set.design, ImportSetParts{}), {}};
        const CPoint moved = run.result.m_Finale ? run.result.m_Finale->m_Shift : CPoint(0, 0);
        POSITION pos;
        for (CFreePad* pad = set.design.FirstPad(pos); pad; pad = set.design.NextPad(pos))
            if (Drilled(*pad)) run.drilled.push_back(pad->GetPosition() - moved);
        std::sort(run.drilled.begin(), run.drilled.end(),
                  [](const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return run;
    }

    // The pads that gerbv's hits, divided by `scale` and moved by `shift`,
    // fall on (within the drill data's 0.002 in).
    std::vector<CPoint> PadsUnderGerbvHits(const std::vector<Place>& pads, const CPoint& shift, int scale = 1) {
        std::vector<CPoint> hits = GerbvHits(m_temp, m_drill);
        for (CPoint& hit : hits) hit = CPoint(hit.x / scale, hit.y / scale);
        std::vector<CPoint> under;
        for (const Place& pad : pads) {
            const CPoint at = Units(pad);
            if (std::any_of(hits.begin(), hits.end(), [&](const CPoint& hit) {
                    return std::abs(hit.x + shift.x - at.x) <= 508 && std::abs(hit.y + shift.y - at.y) <= 508;
                }))
                under.push_back(at);
        }
        std::sort(under.begin(), under.end(), [](const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return under;
    }

    CString m_drill;
};

std::vector<Place> Moved(std::vector<Place> places, int dx, int dy) {
    for (Place& p : places) p = Place{p.x + dx, p.y + dy};
    return places;
}

// `count` distinct places on a 0.05 in grid in a `width` by `height` area (in grid steps) from (0.5, 0.5) in.
std::vector<Place> GridPlaces(int count, int width, int height, unsigned seed, std::set<Place>& used) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, width), y(0, height);
    std::vector<Place> places;
    while (static_cast<int>(places.size()) < count) {
        const Place p{5000 + 500 * x(random), 5000 + 500 * y(random)};
        if (used.insert(p).second) places.push_back(p);
    }
    return places;
}

// What the import tells besides the alignment: the report of the drill
// file's hits that met no pad, when there are any.
std::vector<std::string> UnmetHitsReport(const std::vector<std::string>& told, std::size_t unmet) {
    std::vector<std::string> expected;
    if (unmet == 0) return expected;
    for (const std::string& line : told)
        if (line.rfind(std::to_string(MsgHitsWithoutPad) + " ", 0) == 0 &&
            line.find(": " + std::to_string(unmet) + " of them, the first at ") != std::string::npos)
            expected.push_back(line);
    return expected.empty() ? std::vector<std::string>{"a report of " + std::to_string(unmet) + " hits without a pad"}
                            : expected;
}

struct InPlaceCase {
    const char* name;
    std::vector<Place> through;     // pads with a hole on them
    std::vector<Place> surface;     // pads without one
    std::vector<Place> unplated;    // hits without a pad
};

// Rows of pins on a 0.1 in pitch: `rows` rows of `pins`.
std::vector<Place> PinRows(int rows, int pins) {
    std::vector<Place> places;
    for (int row = 0; row < rows; ++row)
        for (int pin = 0; pin < pins; ++pin) places.push_back(Place{10000 + 1000 * pin, 10000 + 1000 * row});
    return places;
}

// Drill data already in place stays there: no shift lands more holes than
// the data as read, though shifts by one pitch land nearly as many, and
// under 8 holes a single hole on a flash reaches the threshold.
TEST_F(SetAlignmentTest, HolesAlreadyInPlaceStayOnTheirPads) {
    const InPlaceCase cases[] = {
        {"a pitch board with one unplated hole first in sorted order", PinRows(7, 35), {}, {{5000, 5000}}},
        {"a pitch board with a mounting hole among the pins", PinRows(4, 30), {}, {{12500, 11500}}},
        {"four holes on five flashes, the pad without a hole first", {{20000, 10000}, {25000, 17000}, {33000, 12000}, {41000, 20000}},
         {{10000, 10000}}, {}},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDesign set;
        std::vector<Place> hits = c.through;
        hits.insert(hits.end(), c.unplated.begin(), c.unplated.end());
        const SetRun run = Import(set, CopperText(c.through, c.surface), DrillText(hits));
        ASSERT_TRUE(run.result.m_Alignment);
        EXPECT_EQ(run.result.m_Alignment->m_Dx, 0);
        EXPECT_EQ(run.result.m_Alignment->m_Dy, 0);
        EXPECT_EQ(run.result.m_Alignment->m_Best, static_cast<int>(c.through.size()));
        EXPECT_EQ(run.drilled.size(), c.through.size());
        if (!testing::Gerbv().empty()) {
            EXPECT_EQ(run.drilled, PadsUnderGerbvHits(c.through, CPoint(0, 0)));
        }
        const std::vector<std::string> told = Errors();
        EXPECT_EQ(told, UnmetHitsReport(told, c.unplated.size()));
    }
}

struct MovedCase {
    const char* name;
    int through;   // pads with a hole
    int surface;   // pads without one
    int copies;    // of the board in the drill data, 4 in apart across and 3 in up
    int unplated;  // hits without a pad
};

// Drill data moved by (+1.0, -0.5) in against its copper: a panel of copies
// of the board, or a board of mostly unplated holes. Fewer than a quarter of
// the holes land under any shift, yet most of the pads have a hole under the
// shift of each copy: one of those is taken and every such pad gets its hole.
TEST_F(SetAlignmentTest, MovedDrillDataOfPanelsAndUnplatedHolesAligns) {
    const MovedCase cases[] = {
        {"a panel of 6", 1500, 300, 6, 0},
        {"a panel of 6 with unplated holes", 600, 200, 6, 300},
        {"85 in 100 hits unplated", 150, 30, 1, 850},
        {"90 in 100 hits unplated", 150, 30, 1, 1350},
    };
    for (const MovedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDesign set;
        std::set<Place> used;
        const std::vector<Place> through = GridPlaces(c.through, 60, 40, 7, used);
        const std::vector<Place> surface = GridPlaces(c.surface, 60, 40, 8, used);
        std::vector<Place> board = through;
        // Unplated hits 0.02 in off the pads' grid: they meet no pad under any shift of the grid.
        for (const Place& p : GridPlaces(c.unplated, 60, 40, 9, used)) board.push_back(Place{p.x + 200, p.y + 200});
        std::vector<Place> hits;
        std::vector<CPoint> allowed;
        for (int copy = 0; copy < c.copies; ++copy) {
            const int dx = 40000 * (copy % 3), dy = 30000 * (copy / 3);
            for (const Place& p : Moved(board, 10000 + dx, -5000 + dy)) hits.push_back(p);
            allowed.push_back(Units(Place{-10000 - dx, 5000 - dy}));
        }
        // Shuffled: a drilling program orders its hits by its own path.
        std::shuffle(hits.begin(), hits.end(), std::mt19937(3));
        const SetRun run = Import(set, CopperText(through, surface), DrillText(hits));
        ASSERT_TRUE(run.result.m_Alignment);
        const AlignmentResult& alignment = *run.result.m_Alignment;
        EXPECT_TRUE(alignment.m_bMoved);
        const CPoint shift(static_cast<std::int32_t>(alignment.m_Dx), static_cast<std::int32_t>(alignment.m_Dy));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), shift), allowed.end()) << shift.x << "," << shift.y;
        EXPECT_EQ(alignment.m_Best, c.through);
        EXPECT_EQ(run.drilled.size(), through.size());
        if (!testing::Gerbv().empty()) {
            EXPECT_EQ(run.drilled, PadsUnderGerbvHits(through, shift));
        }
        // The other copies' hits and the unplated ones meet no pad, and are told.
        const std::vector<std::string> told = Errors();
        EXPECT_EQ(told, UnmetHitsReport(told, hits.size() - through.size()));
    }
}

// A `columns` by `rows` grid of pads at `pitch` (0.0001 in) from (`left`, `bottom`).
std::vector<Place> Grid(int columns, int rows, int pitch, int left = 5000, int bottom = 5000) {
    std::vector<Place> places;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) places.push_back(Place{left + pitch * x, bottom + pitch * y});
    return places;
}

// The corners of the box of `places`, each `outside` beyond it on both axes.
std::vector<Place> CornersOutside(const std::vector<Place>& places, int outside) {
    const auto [left, right] = std::minmax_element(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.x < b.x; });
    const auto [bottom, top] = std::minmax_element(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.y < b.y; });
    return {{left->x - outside, bottom->y - outside}, {right->x + outside, bottom->y - outside},
            {left->x - outside, top->y + outside}, {right->x + outside, top->y + outside}};
}

// About `percent` in 100 of `places`, picked by a fixed seed.
std::vector<Place> Some(const std::vector<Place>& places, int percent, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> dice(0, 99);
    std::vector<Place> picked;
    for (const Place& p : places)
        if (dice(random) < percent) picked.push_back(p);
    return picked;
}

std::vector<Place> Joined(std::vector<Place> a, const std::vector<Place>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Place> Scaled(std::vector<Place> places, int scale) {
    for (Place& p : places) p = Place{p.x * scale, p.y * scale};
    return places;
}

struct AlignCase {
    const char* name;
    std::vector<Place> through;  // pads flashed round
    std::vector<Place> surface;  // pads flashed square
    std::vector<Place> hits;     // as the drill file gives them
    Place moved;                 // where the file puts the hits, divided by `scale`, against their pads
    int scale;                   // how many times too large the file's numbers are
    std::size_t drilled;         // the pads that get a hole
    const char* notMoved;        // what 23371 says, or null: the holes are aligned and it is not told
    const char* unmet;           // what 23376 says, or null: not told
};

// Sets whose true hole places are known: each hole must end on the pad
// gerbv's reading of the unmoved drill file puts it on (undoing the
// file's scale and move), or, where the evidence is too weak to move the
// holes, stay where the file puts them, which the user is told.
TEST_F(SetAlignmentTest, HolesEndOnTheirPadsOrStayAsReadWhenTooFewAgree) {
    const std::vector<Place> grid = Grid(70, 70, 1000);
    const std::vector<Place> column = Grid(4, 64, 1000);
    const std::vector<Place> drilledColumn = Some(column, 80, 4);
    const std::vector<Place> surface = Grid(20, 20, 1000);
    const std::vector<Place> board = Grid(10, 10, 1000, 10000, 10000);
    const std::vector<Place> tooling = CornersOutside(board, 40000);
    const std::vector<Place> three{{10000, 10000}, {15000, 10000}, {10000, 15000}};
    const std::vector<Place> pins = PinRows(3, 10);
    const AlignCase cases[] = {
        {"a full pitch grid with mounting holes outside its corners, moved", grid, {},
         Moved(Joined(grid, CornersOutside(grid, 4000)), 7321, -4137), {7321, -4137}, 1, grid.size(), nullptr,
         "4 of them"},
        {"a partly drilled pitch grid, moved", column, {}, Moved(drilledColumn, -500, 1000), {-500, 1000}, 1,
         drilledColumn.size(), nullptr, nullptr},
        {"one hole on no pad of a surface-mount board", {}, surface, {{1000, 1000}}, {0, 0}, 1, 0,
         "too few holes to align (1): no shift brings two of the holes onto flashes", "1 of them"},
        {"four mounting holes of a surface-mount board", {}, surface, CornersOutside(surface, 4000), {0, 0}, 1, 0,
         "too few holes to align (4): no shift brings two of the holes onto flashes", "4 of them"},
        {"two of four hits on two of three flashes, moved", three, {},
         Joined(Moved({three[0], three[1]}, -3000, 2000), {{2000, 30000}, {31000, 4000}}), {-3000, 2000}, 1, 2,
         nullptr, "2 of them"},
        {"two hits on no pad", pins, {}, {{3333, 7777}, {4444, 9999}}, {0, 0}, 1, 0,
         "too few holes to align (2): no shift brings two of the holes onto flashes", "2 of them"},
        {"three hits on no pad", pins, {}, {{3333, 7777}, {4444, 9999}, {6111, 2345}}, {0, 0}, 1, 0,
         "too few holes to align (3): no shift brings two of the holes onto flashes", "3 of them"},
        {"a board in place with tooling holes far outside", board, {}, Joined(board, tooling), {0, 0}, 1, board.size(),
         nullptr, "4 of them"},
        {"a board written ten times too large with two unplated hits", pins, {},
         Scaled(Joined(pins, {{3333, 7777}, {4444, 9999}}), 10), {0, 0}, 10, pins.size(), nullptr,
         "as the file gives it, the data scaled by 0.1 to align it,"},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDesign set;
        const SetRun run = Import(set, CopperText(c.through, c.surface), DrillText(c.hits));
        ASSERT_TRUE(run.result.m_Alignment);
        EXPECT_EQ(run.drilled.size(), c.drilled);
        const std::vector<Place> pads = Joined(c.through, c.surface);
        if (!testing::Gerbv().empty()) {
            const CPoint shift = c.notMoved ? CPoint(0, 0) : CPoint(-Units(c.moved).x, -Units(c.moved).y);
            EXPECT_EQ(run.drilled, PadsUnderGerbvHits(pads, shift, c.notMoved ? 1 : c.scale));
        }
        const std::vector<std::string> told = Errors();
        const std::string notMoved = std::to_string(MsgNoAlignment) + " The drill holes were not moved onto the flashes of ";
        const auto said = std::find_if(told.begin(), told.end(), [&](const std::string& line) { return line.rfind(notMoved, 0) == 0; });
        if (c.notMoved) {
            EXPECT_NE(said, told.end()) << ::testing::PrintToString(told);
            if (said != told.end()) {
                EXPECT_NE(said->find(std::string(": ") + c.notMoved + ". The holes are used as read."), std::string::npos) << *said;
            }
        } else {
            EXPECT_EQ(said, told.end()) << *said;
        }
        const auto unmet = std::find_if(told.begin(), told.end(), [](const std::string& line) {
            return line.rfind(std::to_string(MsgHitsWithoutPad) + " ", 0) == 0;
        });
        if (c.unmet) {
            EXPECT_NE(unmet, told.end()) << ::testing::PrintToString(told);
            if (unmet != told.end()) {
                EXPECT_NE(unmet->find(c.unmet), std::string::npos) << *unmet;
            }
        } else {
            EXPECT_EQ(unmet, told.end()) << *unmet;
        }
    }
}

// Drill data written ten times too large: the report of its hits without a
// pad says so, and gives the first where the file puts it.
TEST_F(SetAlignmentTest, HitsWithoutAPadOfScaledDataAreGivenAsTheFileGivesThem) {
    SetDesign set;
    const std::vector<Place> pins = PinRows(3, 10);
    const Place unplated{3332, 7778};
    const SetRun run = Import(set, CopperText(pins, {}), DrillText(Scaled(Joined({unplated}, pins), 10)));
    ASSERT_TRUE(run.result.m_Alignment);
    EXPECT_TRUE(run.result.m_Alignment->m_bScaled);
    const CPoint read = Units(Place{unplated.x * 10, unplated.y * 10});
    const std::string expected = std::to_string(MsgHitsWithoutPad) + " " + m_drill.str() +
                                 ": drill holes that met no pad are not in the design: 1 of them, the first at (" +
                                 set.design.DsuToString(read.x, true).str() + ", " + set.design.DsuToString(read.y, true).str() +
                                 ") as the file gives it, the data scaled by 0.1 to align it, on line 6.";
    EXPECT_EQ(Errors(), std::vector<std::string>{expected});
}

// Pads whose hole lies off their centre, inside their copper, on top and
// bottom copper: each gets its hole once. A hit outside the copper gives
// none, and a hit on a via's centre inside a large pad flashed before the
// via is the via's hole, not the large pad's.
TEST_F(SetAlignmentTest, APadWhoseHoleIsOffItsCentreGetsItsHole) {
    struct Flash {
        const char* aperture;
        Place at;
    };
    const Flash flashes[] = {
        {"D10", {10000, 10000}}, {"D10", {13000, 10500}}, {"D10", {17000, 12500}}, {"D10", {21000, 10000}},
        {"D10", {25000, 14500}}, {"D10", {12000, 20000}}, {"D10", {19000, 21500}}, {"D10", {26000, 20500}},
        {"D13", {10000, 30000}},  // round 0.08 in, its hole 0.02 in right
        {"D14", {15000, 30000}},  // 0.04 wide and 0.10 high, its hole 0.03 in up
        {"D15", {20000, 30000}},  // 0.10 wide and 0.04 high, its hole 0.03 in right
        {"D15", {25000, 30000}},  // the same, a hit 0.03 in up: outside its copper
        {"D16", {30000, 30000}},  // a 0.2 in square, a via flashed later in it
        {"D17", {30500, 30500}},
    };
    std::vector<Place> hits;
    for (int i = 0; i < 8; ++i) hits.push_back(flashes[i].at);
    for (const Place& p : std::vector<Place>{{10200, 30000}, {15000, 30300}, {20300, 30000}, {25000, 30300}, {30500, 30500}})
        hits.push_back(p);
    std::string copper = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\n%ADD13C,0.0800*%\n%ADD14R,0.0400X0.1000*%\n"
                         "%ADD15R,0.1000X0.0400*%\n%ADD16R,0.2000X0.2000*%\n%ADD17C,0.0300*%\n%ADD12C,0.0100*%\n";
    char line[64];
    for (const Flash& flash : flashes) {
        std::snprintf(line, sizeof line, "%s*\nX%dY%dD03*\n", flash.aperture, flash.at.x, flash.at.y);
        copper += line;
    }
    copper += "D12*\nX0Y0D02*\nX1000Y0D01*\nM02*\n";

    SetDesign set;
    CLayer* bottom = set.design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    auto top = Tracks("top.gtl", copper, set.top, set.allLayers);
    auto under = Tracks("bottom.gbl", copper, bottom, set.allLayers);
    m_drill = testing::WriteText(m_temp, "board.drl", DrillText(hits));
    std::unique_ptr<CTSINCDrillFile> drill = SniffDrillFile(m_drill);
    ASSERT_TRUE(drill);
    drill->m_pLayer = set.through;
    const ImportSetResult result = ImportFileSet({top.get(), under.get(), drill.get()}, &set.design, ImportSetParts{});
    ASSERT_TRUE(result.m_Alignment);
    EXPECT_EQ(result.m_Alignment->m_Dx, 0);
    EXPECT_EQ(result.m_Alignment->m_Dy, 0);
    if (!testing::Gerbv().empty()) {
        // gerbv reads the hits where the fixture put them.
        std::vector<CPoint> written;
        for (const Place& p : hits) written.push_back(Units(p));
        EXPECT_EQ(GerbvHits(m_temp, m_drill), written);
    }

    const CPoint moved = result.m_Finale->m_Shift;
    std::vector<std::pair<CPoint, std::string>> pads;
    POSITION pos;
    for (CFreePad* pad = set.design.FirstPad(pos); pad; pad = set.design.NextPad(pos))
        pads.emplace_back(pad->GetPosition() - moved, pad->GetStyle()->GetDrill() > 0 ? "drilled" : pad->GetLayer()->GetName().str());
    std::sort(pads.begin(), pads.end(), [](const auto& a, const auto& b) {
        return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y != b.first.y ? a.first.y < b.first.y : a.second < b.second;
    });
    std::vector<std::pair<CPoint, std::string>> expected;
    for (int i = 0; i < 8; ++i) expected.emplace_back(Units(flashes[i].at), "drilled");
    for (const Place& p : std::vector<Place>{{10000, 30000}, {15000, 30000}, {20000, 30000}, {30500, 30500}})
        expected.emplace_back(Units(p), "drilled");
    for (const Place& p : std::vector<Place>{{25000, 30000}, {30000, 30000}}) {
        expected.emplace_back(Units(p), "Bottom Pads");
        expected.emplace_back(Units(p), "Top Pads");
    }
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y != b.first.y ? a.first.y < b.first.y : a.second < b.second;
    });
    EXPECT_EQ(pads, expected);
}

// The first tracks file draws only (an outline drawn as tracks): the holes
// have nothing to align to, stay as read and the user is told which file.
TEST_F(SetAlignmentTest, AnAlignmentFileWithoutFlashesLeavesTheHolesAsReadAndSaysSo) {
    SetDesign set;
    const std::string outline =
        "%FSLAX24Y24*%\n%MOIN*%\n%ADD12C,0.0100*%\nD12*\nX0Y0D02*\nX40000Y0D01*\nX40000Y30000D01*\nX0Y30000D01*\nX0Y0D01*\nM02*\n";
    const std::vector<Place> pads = PinRows(2, 10);
    const std::vector<Place> hits = Moved(pads, 10000, -5000);
    auto first = Tracks("outline.gtl", outline, set.top, nullptr);
    auto copper = Tracks("top.gtl", CopperText(pads, {}), set.top, set.allLayers);
    std::unique_ptr<CTSINCDrillFile> drill = SniffDrillFile(testing::WriteText(m_temp, "board.drl", DrillText(hits)));
    ASSERT_TRUE(drill);
    drill->m_pLayer = set.through;
    const ImportSetResult result = ImportFileSet({first.get(), copper.get(), drill.get()}, &set.design, ImportSetParts{});
    EXPECT_EQ(result.m_pAlignmentFile, first.get());
    EXPECT_FALSE(result.m_Alignment);
    const std::vector<std::string> told = Errors();
    ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(told);
    EXPECT_EQ(std::vector<std::string>{told[1]}, UnmetHitsReport(told, hits.size()));
    EXPECT_EQ(told[0], std::to_string(MsgNoAlignmentFlashes) + " The drill holes were not moved: " +
                           first->m_Path.str() + ", the file they are aligned to, flashes no pad. The holes are used as read.");
    // As read, no hole lies on a pad.
    int drilled = 0;
    POSITION pos;
    for (CFreePad* pad = set.design.FirstPad(pos); pad; pad = set.design.NextPad(pos)) drilled += pad->GetStyle()->GetDrill() > 0;
    EXPECT_EQ(drilled, 0);
}

}  // namespace
}  // namespace tessellan
