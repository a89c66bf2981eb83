#include "design/shared_text_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

using host::SharedTextPair;
using host::testing::DesignBuilder;

// Runs fn on a thread of its own: the pairs a thread keeps at hand for reuse
// are let go when it ends, so the counts after it are exact.
template <class Fn>
void OnItsOwnThread(Fn fn) {
    std::thread thread(fn);
    thread.join();
}

TEST(SharedTextPairTest, EqualPairsAreHeldOnceAndFreedWithTheirLastHolder) {
    const std::size_t before = SharedTextPair::CountDistinct();
    OnItsOwnThread([before] {
        SharedTextPair a("pair-test-1", "A");
        SharedTextPair b(std::string("pair-test-") + "1", std::string("A"));
        EXPECT_EQ(&a.First(), &b.First());
        EXPECT_EQ(&a.Second(), &b.Second());
        EXPECT_EQ(SharedTextPair::CountDistinct(), before + 1);
        // The same texts the other way round, or one text changed, is another pair.
        SharedTextPair swapped("A", "pair-test-1");
        SharedTextPair c = a;
        c.SetSecond("B");
        EXPECT_EQ(SharedTextPair::CountDistinct(), before + 3);
        EXPECT_EQ(a.Second(), "A") << "a holder's change leaves the others alone";
        EXPECT_EQ(c.First(), "pair-test-1");
        EXPECT_EQ(c.Second(), "B");
        EXPECT_EQ(swapped.First(), "A");
        c.SetFirst("pair-test-2");
        EXPECT_EQ(c.First(), "pair-test-2");
        EXPECT_EQ(c.Second(), "B");
        SharedTextPair d = std::move(b);
        EXPECT_TRUE(b.First().IsEmpty());
        EXPECT_TRUE(b.Second().IsEmpty());
        EXPECT_EQ(d.First(), "pair-test-1");
        d = c;
        EXPECT_EQ(&d.First(), &c.First());
    });
    EXPECT_EQ(SharedTextPair::CountDistinct(), before);
}

// A pair that outlives the thread that made it keeps its texts; one dropped
// by every holder and set again is made anew.
TEST(SharedTextPairTest, PairsLiveAsLongAsTheirLastHolderOnAnyThread) {
    const std::size_t before = SharedTextPair::CountDistinct();
    SharedTextPair kept;
    OnItsOwnThread([&kept] {
        SharedTextPair made("pair-test-3", "X");
        kept = made;
        for (int i = 0; i < 10; ++i) SharedTextPair other("pair-test-other-" + std::to_string(i), "X");
    });
    EXPECT_EQ(kept.First(), "pair-test-3");
    EXPECT_EQ(kept.Second(), "X");
    EXPECT_EQ(SharedTextPair::CountDistinct(), before + 1);
    OnItsOwnThread([&kept] {
        SharedTextPair again("pair-test-3", "X");
        EXPECT_EQ(&again.First(), &kept.First());
    });
    kept = SharedTextPair();
    EXPECT_EQ(SharedTextPair::CountDistinct(), before);
    OnItsOwnThread([before] {
        SharedTextPair anew("pair-test-3", "X");
        EXPECT_EQ(anew.Second(), "X");
        EXPECT_EQ(SharedTextPair::CountDistinct(), before + 1);
    });
    EXPECT_EQ(SharedTextPair::CountDistinct(), before);
}

TEST(SharedTextPairTest, EmptyTextsAndSettingFromItsOwnTexts) {
    SharedTextPair empty;
    EXPECT_TRUE(empty.First().IsEmpty());
    EXPECT_TRUE(empty.Second().IsEmpty());
    // One side empty is a pair of its own; both empty holds nothing.
    SharedTextPair half("", "name");
    EXPECT_TRUE(half.First().IsEmpty());
    EXPECT_EQ(half.Second(), "name");
    half.SetSecond("");
    EXPECT_EQ(&half.First(), &empty.First());
    // Set from views into the pair's own texts, as SetFirst does.
    SharedTextPair own(std::string_view("a\0b", 3), "c");
    own.Set(own.Second().view(), own.First().view());
    EXPECT_EQ(own.First(), "c");
    EXPECT_EQ(own.Second().view(), std::string_view("a\0b", 3));
}

TEST(SharedTextPairTest, PadsKeepTheirPinTextsApartThroughChangesAndUndo) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    b.Place("R1", "RES", CPoint(0, 0));
    b.Place("R2", "RES", CPoint(50000, 0));
    auto pad = [&](const char* part, int terminal) {
        return d.FindComponentInstance(part)->GetSymbolInstance(0)->FindPad(terminal);
    };
    EXPECT_EQ(pad("R1", 2)->GetPinNum(), "2");
    EXPECT_EQ(&pad("R1", 2)->GetPinNum(), &pad("R2", 2)->GetPinNum());
    const CString name2 = pad("R2", 2)->GetPinName();
    const std::string before = host::DumpDesign(d);
    d.StartUndoLevel(1);
    pad("R1", 2)->SetPinName("OUT");
    pad("R2", 2)->SetPinNum("7");
    EXPECT_EQ(pad("R1", 2)->GetPinNum(), "2");
    EXPECT_EQ(pad("R1", 2)->GetPinName(), "OUT");
    EXPECT_EQ(pad("R2", 2)->GetPinNum(), "7");
    EXPECT_EQ(pad("R2", 2)->GetPinName(), name2) << "the name stays with a new number";
    EXPECT_EQ(pad("R2", 1)->GetPinNum(), "1");
    pad("R2", 1)->SetPinNum(nullptr);
    EXPECT_TRUE(pad("R2", 1)->GetPinNum().IsEmpty());
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), before);
    EXPECT_EQ(pad("R2", 2)->GetPinNum(), "2");
    EXPECT_EQ(pad("R1", 2)->GetPinName(), pad("R2", 2)->GetPinName());
}

}  // namespace
