// The order of the inner layers: the same as the design's walk, which
// exchanges the first inner layer that has a later lower one with the first
// such later layer and starts again from the first layer until nothing moves,
// but without its cost on files that name many layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"
#include "import/import_entry_points.h"
#include "import/inner_layer_order.h"
#include "import_support.h"

namespace vlmport::testing {
namespace {

// The walk as written: a reference for the order, for small inputs only.
std::vector<std::size_t> Walk(const std::vector<int>& numbers) {
    std::vector<std::size_t> order(numbers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t p = 0; p < order.size() && !moved; ++p)
            for (std::size_t q = p + 1; q < order.size(); ++q)
                if (numbers[order[q]] < numbers[order[p]]) {
                    std::swap(order[p], order[q]);
                    moved = true;
                    break;
                }
    }
    return order;
}

TEST(InnerLayerOrderTest, SameOrderAsTheWalkWithAndWithoutEqualNumbers) {
    struct Case {
        std::vector<int> numbers;
    };
    const Case fixed[] = {{{}}, {{7}}, {{4, 2, 3}}, {{3, 3, 1}}, {{1, 0, 2, 0, 3, 3, 3}}, {{5, 4, 3, 2, 1}}};
    for (const Case& c : fixed) EXPECT_EQ(InnerLayerWalkOrder(c.numbers), Walk(c.numbers));
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const int count = static_cast<int>(random() % 12);
        // Half the rounds with few values (many equal), half with distinct ones.
        std::vector<int> numbers(static_cast<std::size_t>(count));
        if (round % 2 == 0) {
            for (int& n : numbers) n = static_cast<int>(random() % 4);
        } else {
            std::iota(numbers.begin(), numbers.end(), -3);
            std::shuffle(numbers.begin(), numbers.end(), random);
        }
        ASSERT_EQ(InnerLayerWalkOrder(numbers), Walk(numbers)) << ::testing::PrintToString(numbers);
    }
}

class InnerLayerImportTest : public ImportTest {};

// A small file that names a great many inner layers, highest first: the
// import ends, with every inner layer in the order of its number.
TEST_F(InnerLayerImportTest, ManyInnerLayersInReverseEndInOrder) {
    constexpr int kLayers = 1500;
    std::string body = "__design\n__text " + std::to_string(kLayers) + "\n";
    for (int layer = kLayers + 1; layer >= 2; --layer) body += "0 0 " + std::to_string(layer) + " 10 1 0 0 t\n";
    body += "__references 0\n__nets 0\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(Import(WriteTransfer(Dir() / "layers.qtx", NativeHeader("pcb") + body), &design), ConduixCompleted);
    std::vector<int> inner;
    POSITION pos = nullptr;
    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
        if (layer->GetSide() == SideInner) inner.push_back(std::stoi(layer->GetName().str()));
    // All but the highest (now the bottom layer) and the few numbers that
    // name other layers, in ascending order.
    EXPECT_GT(inner.size(), static_cast<std::size_t>(kLayers - 5));
    EXPECT_TRUE(std::adjacent_find(inner.begin(), inner.end(), std::greater_equal<int>()) == inner.end());
    EXPECT_EQ(inner.front(), 2);
    EXPECT_EQ(inner.back(), kLayers);
}

}  // namespace
}  // namespace vlmport::testing
