#include "inner_layer_order.h"

#include <algorithm>
#include <numeric>

namespace vlmport {

std::vector<std::size_t> InnerLayerWalkOrder(const std::vector<int>& numbers) {
    std::vector<std::size_t> order(numbers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
    const bool distinct = std::adjacent_find(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                              return numbers[a] == numbers[b];
                          }) == order.end();
    if (distinct) return order;
    // Layers of equal numbers (names the file never gives, such as "03"
    // beside "3") end in the places the exchanges leave them, which is not
    // their first order: replay the walk itself. Restarting from the first
    // layer only passes again over places that no longer change, so each
    // place is settled once, exchanging its layer with every later lower one.
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t p = 0; p < order.size(); ++p)
        for (std::size_t q = p + 1; q < order.size(); ++q)
            if (numbers[order[q]] < numbers[order[p]]) std::swap(order[p], order[q]);
    return order;
}

}  // namespace vlmport
