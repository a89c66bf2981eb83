// An undo level names the items it kept by their addresses until it goes.
// The item pools hand a freed cell to the next item of its size (at once in
// the release build, after a while under AddressSanitizer); a deleted item's
// cell must not serve a new item while a level still names it, or the undo
// takes the new item for the old one.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "design/dump.h"
#include "design/item_pool.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// More than the sanitized pools keep aside before reuse.
constexpr std::size_t kChurnBytes = 36u << 20;

// Takes and frees cells of one size until freed cells come round again;
// whether one of the cells handed out stood at the address.
bool CellComesBack(const void* address, std::size_t size) {
    const std::size_t count = kChurnBytes / size;
    std::vector<void*> cells;
    cells.reserve(count);
    bool seen = false;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < count; ++i) {
            cells.push_back(host::AllocateItem(size));
            seen = seen || cells.back() == address;
        }
        for (void* cell : cells) host::FreeItem(cell, size);
        cells.clear();
    }
    return seen;
}

TEST(UndoReusedCellsTest, ADeletedItemsCellServesNoNewItemWhileALevelNamesIt) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("DIP2", 2, 25400);
    b.Part("RES", "DIP2");
    b.Place("R1", "RES", CPoint(0, 0));
    b.Place("R2", "RES", CPoint(100000, 0));
    CNet* net = b.Net("N1", {{"R1", 2}, {"R2", 1}});
    b.Route(net, {"R1", 2}, {"R2", 1}, b.Layer("Top"));
    const std::string before = host::DumpDesign(d);

    struct Gone {
        const char* what;
        const void* address;
        std::size_t size;
    };
    POSITION pos;
    const std::vector<Gone> gone = {{"connection", net->FirstConnection(pos), sizeof(CConnection)}};
    d.StartUndoLevel(1);
    d.StartUndoLevel(2);
    d.DeleteNet(net);
    d.EndUndoLevel(2);  // the outer level names the items now
    for (const Gone& g : gone) EXPECT_FALSE(CellComesBack(g.address, g.size)) << g.what;
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), before);
    // Once no level names them, the cells serve again.
    for (const Gone& g : gone) EXPECT_TRUE(CellComesBack(g.address, g.size)) << g.what;
}

}  // namespace
