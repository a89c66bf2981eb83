// Truncated, malformed and hostile files: each gets a clear answer, never a
// crash, and a failed import leaves nothing half-built in the new design.
#include <gtest/gtest.h>

#include <climits>

#include "import/import_ulti.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

class HostileFilesTest : public UltiTest {};

bool IsEmptyBoard(const CDesign& design) {
    return design.CountNets() == 0 && design.CountSymbols() == 0 && design.CountComponents() == 0 &&
           design.CountComponentInstances() == 0 && design.CountText() == 0 && design.CountBoard() == 0 &&
           design.CountCopper() == 0 && design.CountPadStyles() == 0 && design.FindLayer("Top Electrical") == nullptr;
}

TEST_F(HostileFilesTest, TruncatedAnywhereEndsCleanly) {
    const std::string full = SmallBoard();
    int refused = 0;
    for (std::size_t cut = 1; cut < full.size(); cut += 3) {
        SCOPED_TRACE(cut);
        CPcbDesign design;
        const int result = ImportText(design, full.substr(0, cut));
        EXPECT_TRUE(result == ConduixNone || result == ConduixCompleted) << result;
        if (result == ConduixNone) {
            ++refused;
            EXPECT_TRUE(IsEmptyBoard(design));
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(HostileFilesTest, FileEndingInsideARecordIsAnError) {
    const std::string cuts[] = {
        BoardHeader(2) + "*SRES\n0 -500000 635000 0\n-\n",       // inside a symbol
        BoardHeader(2) + "*V 100 200 1 240 0 0 0",                   // a via record without its end
        BoardHeader(2) + "*LT 1 100 200 300 65535 1 0 1,",          // a line run without its end
        BoardHeader(2) + "*TS\n\n\n",                                 // an outline that never comes
        std::string("*P PCB\n5 0\n0 0 10000000"),                    // inside the header
    };
    for (const std::string& text : cuts) {
        SCOPED_TRACE(text);
        CPcbDesign design;
        EXPECT_EQ(ImportText(design, text), ConduixNone);
        EXPECT_TRUE(IsEmptyBoard(design));
    }
    CPcbDesign complete;
    EXPECT_EQ(ImportText(complete, BoardHeader(2) + "*V 100 200 1 240 0 0 0 0 0;"), ConduixCompleted);
}

TEST_F(HostileFilesTest, NumbersOutOfRangeAreAbsent) {
    CPcbDesign design;
    CImportUlti worker;
    worker.SetDesign(&design);
    worker.SetText(BoardHeader(2));
    EXPECT_EQ(worker.NetOfNumber(kMaxNetNumber, true), nullptr);
    EXPECT_EQ(worker.NetOfNumber(INT_MAX, true), nullptr);
    EXPECT_EQ(worker.NetOfNumber(-1, true), nullptr);
    EXPECT_EQ(worker.TrackStyleOfNumber(INT_MAX, true), nullptr);
    EXPECT_LT(worker.m_Nets.size(), 2u);
    EXPECT_FALSE(worker.m_Notes.empty());
    ASSERT_NE(worker.NetOfNumber(3, true), nullptr);
    EXPECT_EQ(worker.m_Nets.size(), 4u);
}

TEST_F(HostileFilesTest, HugeNumbersImportWithoutHarm) {
    const std::string records =
        "*N +A X\n"
        "*LV 1 0 0 100000 0 99999999 1 1\n"            // net far out of range: free copper
        "*LV 1 0 0 99999999999999 0 0 99999999 1\n"    // coordinate saturates; style out of range
        "*TT 99999999,254000,0\n"
        "*T1 -2147483648 2147483647 2147483647 2147483647 2147483647 1\n"
        "*LA 1 0 0 99999999999 -2147483648 2147483647 0 1 1\n"
        "*LP 1 0 0 0 1 0\n9999999999 -9999999999 1 1 -5 5;\n;\n"
        "*X 1 1 2147483647 0 0 2147483647 7 far;\n";
    // The header claims any layer count but lists two layers: a count out of
    // range is bounded; the numbers it then lacks are read from later lines.
    for (int layers : {2, 1, 0, -5, 1000000}) {
        SCOPED_TRACE(layers);
        std::string header = BoardHeader(2);
        header.replace(header.find(" 0 2\n"), 4, " 0 " + std::to_string(layers) + "\n");
        CPcbDesign design;
        const int result = ImportText(design, header + records);
        EXPECT_TRUE(result == ConduixCompleted || result == ConduixNone);
        if (layers == 2) {
            EXPECT_EQ(result, ConduixCompleted);
            EXPECT_NE(design.FindNet("A"), nullptr);
        }
        int electrical = 0;
        POSITION pos;
        for (CLayer* l = design.FirstLayer(pos); l; l = design.NextLayer(pos)) electrical += l->IsElectrical() ? 1 : 0;
        EXPECT_LE(electrical, kMaxLayerCount);
        if (result == ConduixCompleted) {
            EXPECT_GE(electrical, 2);
        }
    }
}

TEST_F(HostileFilesTest, AHugePadAngleTurnsThePadByItsRemainder) {
    std::string text = SmallBoard();
    const std::string pad = "1 0 0 -100000 0 0,";
    text.replace(text.find(pad), pad.size(), "1 999999999 0 -100000 0 0,");
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, text), ConduixCompleted);
    CSymbolInstance* placed = design.FindComponentInstance("R1")->GetSymbolInstance(0);
    ASSERT_NE(placed, nullptr);
    // 999999999 64ths of a degree are 17919 64ths past whole turns; the
    // pad's own quarter turn comes on top.
    EXPECT_EQ(placed->FindPad(1)->GetRotation().ThouDegrees(), 279984 + 90000 - 360000);
    EXPECT_EQ(placed->FindPad(2)->GetRotation().ThouDegrees(), 90000);
}

TEST_F(HostileFilesTest, EmptyListsAndBareKeywordsAreSkipped) {
    CPcbDesign design;
    const std::string text = BoardHeader(2) + "*\n*L\n*T\n*LQ 1 2 3\n*TZ\nnot a record\n*V ;\n*LT 1 5;\n*C R1 @X NOSYM\n-\n-\n-\n-\n";
    EXPECT_EQ(ImportText(design, text), ConduixCompleted);
}

}  // namespace
}  // namespace ultimate::testing
