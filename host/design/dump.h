#pragma once
// Text views of a design for tests and `hostrun`: a full deterministic dump
// and the short summary `hostrun stats` prints.
#include <string>
#include <utility>
#include <vector>

class CDesign;

namespace host {

// Deterministic full text dump of a design: every item with its values in a stable order.
std::string DumpDesign(const CDesign& design);

// Summary in this order and with these keys: kind (pcb|sch), layers, electrical_layers,
// nets, components, component_instances, symbols, pad_styles, free_pads, texts, vias,
// tracks, boards, areas, copper.
std::vector<std::pair<std::string, std::string>> DesignStats(const CDesign& design);

}  // namespace host
