// How design items are stored: the item pools, attributes and value
// positions made on first use, and the name indexes that give the first
// match in design order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "design/bus.h"
#include "design/design.h"
#include "design/item_cells.h"
#include "design/item_pool.h"

#if HOST_ITEM_CELLS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Takes cells of mixed sizes (across every size class and beyond the
// largest), frees every other one, takes more, and checks that no live
// cell was handed out twice or overwritten.
template <class Take, class Give>
void CheckCells(Take take, Give give) {
    struct Cell {
        unsigned char* at;
        std::size_t size;
        unsigned char mark;
    };
    std::vector<Cell> cells;
    auto add = [&](std::size_t size) {
        auto* at = static_cast<unsigned char*>(take(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % host::ItemCells::kGrain, 0u) << "size " << size;
        const auto mark = static_cast<unsigned char>(cells.size() * 7 + 1);
        std::memset(at, mark, size);
        cells.push_back({at, size, mark});
    };
    // Enough of them to fill several blocks.
    for (int round = 0; round < 400; ++round)
        for (std::size_t size : {1, 8, 9, 16, 17, 120, 136, 208, 511, 512, 513, 4000}) add(size);
    std::vector<Cell> kept;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i % 2 == 0)
            give(cells[i].at, cells[i].size);
        else
            kept.push_back(cells[i]);
    }
    cells = kept;
    for (int round = 0; round < 400; ++round)
        for (std::size_t size : {8, 200, 512, 700}) add(size);
    for (const Cell& cell : cells)
        for (std::size_t b = 0; b < cell.size; ++b)
            ASSERT_EQ(cell.at[b], cell.mark) << "a cell of " << cell.size << " bytes was overwritten";
    for (const Cell& cell : cells) give(cell.at, cell.size);
}

TEST(ItemPoolTest, CellsAreAlignedAndNeverShared) {
    host::ItemCells pools;
    CheckCells([&](std::size_t size) { return pools.Allocate(size); },
               [&](void* cell, std::size_t size) { pools.Free(cell, size); });
    pools.Free(nullptr, 16);
}

TEST(ItemPoolTest, CellsComeInStepsOfEightBytes) {
    // Cells of one size follow each other in a block with no gap beyond the
    // size rounded up to 8, and a freed cell serves the next request of any
    // size in its step, but not of another step.
    struct Case {
        std::size_t size;
        std::size_t cell;
        std::size_t sameStep;
        std::size_t otherStep;
    };
    for (const Case& c : {Case{1, 8, 8, 9}, Case{113, 120, 120, 121}, Case{120, 120, 113, 121}, Case{129, 136, 136, 137},
                          Case{505, 512, 512, 504}}) {
        host::ItemCells pools;
        auto* first = static_cast<char*>(pools.Allocate(c.size));
        auto* second = static_cast<char*>(pools.Allocate(c.size));
        EXPECT_EQ(second - first, static_cast<std::ptrdiff_t>(c.cell)) << "size " << c.size;
        pools.Free(second, c.size);
        void* again = pools.Allocate(c.sameStep);
        EXPECT_EQ(again, second) << "size " << c.size;
        pools.Free(again, c.sameStep);
        EXPECT_NE(pools.Allocate(c.otherStep), second) << "size " << c.size;
    }
}

// Under AddressSanitizer a freed cell is poisoned and waits behind the
// quarantine's bytes before it serves again, so that a use of a deleted
// item is caught and its address does not stand for a new item at once;
// other builds reuse it at once, as before.
TEST(ItemPoolTest, FreedCellsAreCheckedUnderTheSanitizerAndReusedAtOnceElsewhere) {
    constexpr std::size_t kCell = 64;
    constexpr std::size_t kWaiting = 16;
    host::ItemCells pools(kWaiting * kCell);
    void* first = pools.Allocate(kCell);
    pools.Free(first, kCell);
    if (!host::ItemCells::kSanitized) {
        EXPECT_EQ(pools.Allocate(kCell), first);
        return;
    }
#if HOST_ITEM_CELLS_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(first) + kCell - 1));
#endif
    std::vector<void*> others;
    for (std::size_t i = 0; i < kWaiting; ++i) {
        others.push_back(pools.Allocate(kCell));
        EXPECT_NE(others.back(), first) << i;
    }
    // Freeing as many bytes again pushes the first cell out of the quarantine.
    for (void* cell : others) pools.Free(cell, kCell);
    void* again = pools.Allocate(kCell);
    EXPECT_EQ(again, first);
#if HOST_ITEM_CELLS_ASAN
    EXPECT_FALSE(__asan_address_is_poisoned(again));
    EXPECT_TRUE(__asan_address_is_poisoned(others.back()));
#endif
}

// Cells are aligned to the step only: no item may need more.
template <class... Items>
constexpr bool AlignedToCells() {
    return ((alignof(Items) <= host::ItemCells::kGrain) && ...);
}
static_assert(AlignedToCells<CArea, CBoard, CBus, CBusTerminal, CComponent, CComponentInstance, CConnection,
                             CCopperTerminal, CDefaults, CDrillTable, CFreeCopper, CFreePad, CFreeText, CGate,
                             CJunction, CLayer, CLayerSpan, CLayerStack, CLayerType, CLineStyle, CNet, CNetClass,
                             CNode, COverlay, CPadInstance, CPadStyle, CSymbol, CSymbolInstance, CTextStyle, CTrack,
                             CTrackStyle, CVia>());

TEST(ItemPoolTest, DesignItemStorageHandsOutSoundCells) {
    CheckCells([](std::size_t size) { return host::AllocateItem(size); },
               [](void* cell, std::size_t size) { host::FreeItem(cell, size); });
    host::FreeItem(nullptr, 16);
}

TEST(ItemPoolTest, ItemsOfEverySizeLiveSideBySide) {
    // Items of many classes made, half deleted and made again keep their values.
    CPcbDesign d;
    std::vector<CNet*> nets;
    for (int i = 0; i < 3000; ++i) {
        CNet* net = d.AddNet(("N" + std::to_string(i)).c_str());
        CVia via(nullptr, CPoint(i, -i));
        net->AddNode(&via);
        nets.push_back(net);
    }
    for (std::size_t i = 0; i < nets.size(); i += 2) d.DeleteNet(nets[i]);
    for (int i = 0; i < 1500; ++i) d.AddNet(("M" + std::to_string(i)).c_str())->SetGuardSpacing(i);
    for (std::size_t i = 1; i < nets.size(); i += 2) {
        ASSERT_EQ(d.FindNet(("N" + std::to_string(i)).c_str()), nets[i]);
        POSITION pos;
        ASSERT_EQ(nets[i]->FirstNode(pos)->GetPosition(), CPoint(static_cast<int>(i), -static_cast<int>(i)));
    }
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(d.FindNet(("M" + std::to_string(i)).c_str())->GetGuardSpacing(), i);
}

TEST(ItemPoolTest, DesignsLiveAcrossThreadsThatComeAndGo) {
    // Designs made on short-lived threads, some dropped on another thread
    // than the one that made them, the rest checked and dropped here.
    std::vector<std::unique_ptr<CPcbDesign>> kept;
    for (int round = 0; round < 24; ++round) {
        std::unique_ptr<CPcbDesign> made;
        std::thread maker([&] {
            made = std::make_unique<CPcbDesign>();
            for (int i = 0; i < 200; ++i) made->AddNet(("N" + std::to_string(round * 1000 + i)).c_str());
        });
        maker.join();
        if (round % 2 == 0) {
            std::thread dropper([&] { made.reset(); });
            dropper.join();
        } else {
            kept.push_back(std::move(made));
        }
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const int round = static_cast<int>(2 * k + 1);
        ASSERT_EQ(kept[k]->CountNets(), 200);
        EXPECT_NE(kept[k]->FindNet(("N" + std::to_string(round * 1000 + 199)).c_str()), nullptr);
    }
}

TEST(ItemStorageTest, AttributesAndValuePositionsAreMadeOnFirstUse) {
    CFreePad pad;
    POSITION pos = reinterpret_cast<POSITION>(1);
    EXPECT_EQ(pad.CountAttributes(), 0);
    EXPECT_EQ(pad.FirstAttribute(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(pad.FindAttribute("A"), nullptr);
    EXPECT_FALSE(pad.DeleteAttribute("A"));
    EXPECT_EQ(pad.CountValuePositions(), 0);
    EXPECT_EQ(pad.FindValuePosition(ValueName), nullptr);
    EXPECT_EQ(pad.FindValuePosition(ValueName, false), nullptr);
    EXPECT_FALSE(pad.GetValueDisplayed(ValueName));
    int seen = 0;
    pad.TransformValuePositions([&](CValuePosition&) { ++seen; });
    EXPECT_EQ(seen, 0);

    pad.AddAttribute("A", "1");
    pad.AddAttribute("B", "2");
    pad.SetValueDisplayed(ValuePinNumber, true);
    EXPECT_EQ(pad.CountAttributes(), 2);
    EXPECT_STREQ(pad.FirstAttribute(pos)->GetName(), "A");
    EXPECT_STREQ(pad.NextAttribute(pos)->GetName(), "B");
    EXPECT_EQ(pad.NextAttribute(pos), nullptr);
    EXPECT_TRUE(pad.GetValueDisplayed(ValuePinNumber));
    EXPECT_EQ(pad.FindValuePosition(ValuePinNumber)->GetOwner(), &pad);
}

TEST(ItemStorageTest, CopiesOwnTheirValuesAndAssignmentKeepsPlacesHeld) {
    CFreePad source;
    source.AddAttribute("A", "1");
    source.FindValuePosition(ValueName, true)->SetPosition(CPoint(5, 6));

    CFreePad copy(source);
    ASSERT_NE(copy.FindValuePosition(ValueName), nullptr);
    EXPECT_EQ(copy.FindValuePosition(ValueName)->GetOwner(), &copy);
    EXPECT_EQ(copy.FindValuePosition(ValueName)->GetPosition(), CPoint(5, 6));
    copy.FindAttribute("A")->SetValue("changed");
    EXPECT_STREQ(source.FindAttribute("A")->GetValue(), "1");

    // Assigning onto an item with values keeps the places callers hold.
    CFreePad target;
    CValuePosition* held = target.FindValuePosition(ValueName, true);
    target = source;
    EXPECT_EQ(target.FindValuePosition(ValueName), held);
    EXPECT_EQ(held->GetPosition(), CPoint(5, 6));
    EXPECT_EQ(held->GetOwner(), &target);

    // Assigning an item without values leaves none.
    const CFreePad empty;
    target = empty;
    EXPECT_EQ(target.CountAttributes(), 0);
    EXPECT_EQ(target.CountValuePositions(), 0);
    EXPECT_EQ(target.FindAttribute("A"), nullptr);
}

// The first net of a name by walking the design, as the index must give it.
CNet* FirstByWalk(const CDesign& d, const std::string& name) {
    POSITION pos;
    for (CNet* net = d.FirstNet(pos); net; net = d.NextNet(pos))
        if (net->GetName().str() == name) return net;
    return nullptr;
}

TEST(ItemStorageTest, NameIndexFollowsAddsDeletesAndRenamesInDesignOrder) {
    CPcbDesign d;
    std::vector<CNet*> nets;
    // Names in runs and repeated, as files give them.
    for (int i = 0; i < 600; ++i) nets.push_back(d.AddNet(("N" + std::to_string(i % 250)).c_str()));
    for (std::size_t i = 0; i < nets.size(); i += 3) d.DeleteNet(nets[i]);
    for (std::size_t i = 1; i < nets.size(); i += 7)
        if (i % 3 != 0) nets[i]->SetName(("M" + std::to_string(i % 40)).c_str());
    for (int i = 0; i < 100; ++i) d.AddNet(("N" + std::to_string(i)).c_str());
    for (int i = 0; i < 250; ++i)
        for (const std::string& name : {"N" + std::to_string(i), "M" + std::to_string(i)})
            ASSERT_EQ(d.FindNet(name.c_str()), FirstByWalk(d, name)) << name;
    EXPECT_EQ(d.FindNet("N9999"), nullptr);

    // An undone level rebuilds the index from the restored content.
    d.StartUndoLevel(1);
    CNet* n5 = d.FindNet("N5");
    ASSERT_NE(n5, nullptr);
    n5->SetName("Gone");
    d.UndoCurrentLevel();
    EXPECT_EQ(d.FindNet("Gone"), nullptr);
    EXPECT_EQ(d.FindNet("N5"), FirstByWalk(d, "N5"));
}

}  // namespace
