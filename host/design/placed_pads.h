#pragma once
// The pads of every placed part of a design, in design order (component
// instances, their symbol instances, their pads).
#include <functional>

class CDesign;
class CPadInstance;

namespace host {

void ForEachPlacedPad(const CDesign& design, const std::function<void(CPadInstance&)>& fn);

}  // namespace host
