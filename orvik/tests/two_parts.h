#pragma once
// The small board the run and dialog tests route: two parts of two pins,
// one above the other, with nets added by each test.
#include "testing/router_runs.h"

namespace orviktest {

inline host::testing::DesignBuilder TwoParts() { return host::testing::TwoPartsBoard(); }

}  // namespace orviktest
