#include "design/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/design_builder.h"

namespace {

using host::SharedText;
using host::testing::DesignBuilder;

// Runs fn on a thread of its own: the texts a thread keeps at hand for reuse
// are let go when it ends, so the counts after it are exact.
template <class Fn>
void OnItsOwnThread(Fn fn) {
    std::thread thread(fn);
    thread.join();
}

TEST(SharedTextTest, EqualTextsAreHeldOnceAndFreedWithTheirLastHolder) {
    const std::size_t before = SharedText::CountDistinct();
    OnItsOwnThread([before] {
        SharedText a("shared-text-test-1");
        SharedText b(std::string("shared-text-test-") + "1");
        EXPECT_EQ(&a.Get(), &b.Get());
        EXPECT_EQ(SharedText::CountDistinct(), before + 1);
        SharedText c = a;
        SharedText d = std::move(b);
        EXPECT_TRUE(b.Get().IsEmpty());
        a.Set("shared-text-test-2");
        EXPECT_EQ(a.Get(), "shared-text-test-2");
        EXPECT_EQ(c.Get(), "shared-text-test-1") << "a holder's change leaves the others alone";
        EXPECT_EQ(d.Get(), "shared-text-test-1");
        EXPECT_EQ(SharedText::CountDistinct(), before + 2);
        c = a;
        d = SharedText();
        EXPECT_EQ(&d.Get(), &SharedText().Get());
    });
    EXPECT_EQ(SharedText::CountDistinct(), before);
}

TEST(SharedTextTest, AHolderSetFromAPieceOfItsOwnTextKeepsThatPiece) {
    OnItsOwnThread([] {
        SharedText text("shared-text-test-own-piece");
        // Other texts push it out of the few a thread keeps at hand, so the
        // holder is its only hold left.
        for (int i = 0; i < 8; ++i) SharedText other("shared-text-test-other-" + std::to_string(i));
        text.Set(text.Get().view().substr(17));
        EXPECT_EQ(text.Get(), "own-piece");
        text.Set(text.Get().view().substr(0, 0));
        EXPECT_TRUE(text.Get().IsEmpty());
    });
}

// A holder that outlives the thread that made its text keeps it; a text
// dropped by every holder and set again is made anew. Texts are set only on
// threads of their own here: the test's thread keeps texts of its own at hand.
TEST(SharedTextTest, TextsLiveAsLongAsTheirLastHolderOnAnyThread) {
    const std::size_t before = SharedText::CountDistinct();
    SharedText kept;
    OnItsOwnThread([&kept] {
        SharedText made("shared-text-test-3");
        kept = made;
        for (int i = 0; i < 10; ++i) SharedText other("shared-text-test-other-" + std::to_string(i));
    });
    EXPECT_EQ(kept.Get(), "shared-text-test-3");
    EXPECT_EQ(SharedText::CountDistinct(), before + 1);
    OnItsOwnThread([&kept] {
        SharedText again(std::string_view("shared-text-test-3"));
        EXPECT_EQ(&again.Get(), &kept.Get());
    });
    kept = SharedText();
    EXPECT_EQ(SharedText::CountDistinct(), before);
    OnItsOwnThread([before] {
        SharedText anew("shared-text-test-3");
        EXPECT_EQ(anew.Get(), "shared-text-test-3");
        EXPECT_EQ(SharedText::CountDistinct(), before + 1);
    });
    EXPECT_EQ(SharedText::CountDistinct(), before);
}

TEST(SharedTextTest, EmptyAndEmbeddedNulTextsKeepTheirLength) {
    SharedText empty;
    EXPECT_TRUE(empty.Get().IsEmpty());
    SharedText set("x");
    set.Set("");
    EXPECT_TRUE(set.Get().IsEmpty());
    SharedText nul(std::string_view("a\0b", 3));
    EXPECT_EQ(nul.Get().GetLength(), 3);
    SharedText a(std::string_view("a"));
    EXPECT_NE(&nul.Get(), &a.Get());
}

TEST(SharedTextTest, HoldersOnManyThreadsCountRight) {
    const std::size_t before = SharedText::CountDistinct();
    SharedText shared;
    OnItsOwnThread([&shared] { shared.Set("shared-text-thread-0"); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            std::vector<SharedText> held;
            for (int i = 0; i < 2000; ++i) {
                held.push_back(shared);
                held.emplace_back("shared-text-thread-" + std::to_string(i % 7));
                if (i % 3 == 0) held.erase(held.begin());
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(SharedText::CountDistinct(), before + 1);
    EXPECT_EQ(shared.Get(), "shared-text-thread-0");
}

// Two pads made with the same pin texts stay apart when one is renamed, and
// undo gives the old texts back.
TEST(SharedTextTest, PadsRenamedApartAndBackByUndo) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    CPadInstance* r1 = b.Place("R1", "RES", CPoint(0, 0))->GetSymbolInstance(0)->FindPad(1);
    CPadInstance* r2 = b.Place("R2", "RES", CPoint(0, 0))->GetSymbolInstance(0)->FindPad(1);
    ASSERT_EQ(r1->GetPinNum(), "1");
    EXPECT_EQ(&r1->GetPinNum(), &r2->GetPinNum());
    CDesign& d = b.Design();
    d.StartUndoLevel(1);
    r1->SetPinNum("A1");
    r1->SetPinName("CLK");
    d.FindComponentInstance("R1")->SetPackage("0805");
    EXPECT_EQ(r1->GetPinNum(), "A1");
    EXPECT_EQ(r2->GetPinNum(), "1");
    EXPECT_TRUE(r2->GetPinName().IsEmpty());
    d.UndoCurrentLevel();
    r1 = d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(1);
    EXPECT_EQ(r1->GetPinNum(), "1");
    EXPECT_TRUE(r1->GetPinName().IsEmpty());
    EXPECT_TRUE(d.FindComponentInstance("R1")->GetPackage().IsEmpty());
}

}  // namespace
