#pragma once
// The order the finishing passes give the inner layers: the design's walk
// that exchanges the first inner layer having a later one of a lower number
// with the first such later layer, and starts again, until nothing moves.
#include <cstddef>
#include <vector>

namespace vlmport {

// For the inner layers' numbers in the design's order, the index of the
// layer that the walk leaves at each inner place. Numbers are read once;
// distinct numbers (the file's own layer names) are sorted in n log n.
std::vector<std::size_t> InnerLayerWalkOrder(const std::vector<int>& numbers);

}  // namespace vlmport
