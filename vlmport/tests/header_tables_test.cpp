// The header's spacing and bias tables, shared by reader and writer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bias_letters.h"
#include "design/design.h"
#include "spacing_pairs.h"

namespace vlmport {
namespace {

struct SpacingItem {
    const char* word;
    const CRuntimeClass* itemClass;
};

// The pairs' order is the file's: each item with itself and every later one.
TEST(HeaderTablesTest, SpacingPairsRunInFileOrderWithTheTypesOfTheirItems) {
    const SpacingItem items[] = {{"pad", RUNTIME_CLASS(CFreePad)},       {"via", RUNTIME_CLASS(CVia)},
                                 {"track", RUNTIME_CLASS(CTrack)},       {"copper", RUNTIME_CLASS(CFreeCopper)},
                                 {"board", RUNTIME_CLASS(CBoard)},       {"text", RUNTIME_CLASS(CFreeText)}};
    const auto pairs = SpacingPairs();
    ASSERT_EQ(pairs.size(), 15u);
    std::size_t n = 0;
    for (std::size_t first = 0; first < 3; ++first) {
        for (std::size_t second = first; second < std::size(items); ++second, ++n) {
            const SpacingPair& pair = pairs[n];
            SCOPED_TRACE(pair.name);
            EXPECT_EQ(std::string(pair.name), std::string("__") + items[first].word + "-" + items[second].word);
            EXPECT_EQ(pair.first, CSpacings::GetSpacingType(items[first].itemClass));
            EXPECT_EQ(pair.second, CSpacings::GetSpacingType(items[second].itemClass));
        }
    }
    EXPECT_EQ(n, pairs.size());
}

TEST(HeaderTablesTest, BiasLettersReadAndWriteBothWays) {
    struct Case {
        const char* letter;
        int bias;
    };
    for (const Case& c : {Case{"X", BiasHorizontal}, Case{"Y", BiasVertical}, Case{"N", BiasOff},
                          Case{"A", BiasAny}, Case{"U", BiasOrthogonal}}) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(BiasOfLetter(c.letter), c.bias);
        EXPECT_STREQ(LetterOfBias(c.bias), c.letter);
    }
    for (std::string_view other : {"P", "x", "XY", "", "Q"}) EXPECT_EQ(BiasOfLetter(other), BiasOrthogonal) << other;
    // A plane layer without a net, and biases the file has no letter for.
    for (int bias : {int{BiasPlane}, 9, -1}) EXPECT_STREQ(LetterOfBias(bias), "U") << bias;
}

}  // namespace
}  // namespace vlmport
