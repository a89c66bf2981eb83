#pragma once
// The design drawn as the host's window shows it, as SVG text: board
// outlines, areas, copper, tracks with their widths, pads with their shapes
// and holes, vias, and texts as boxes; each copper layer in its own colour,
// bottom layers under inner ones under top ones. Every item is one element
// whose class names its kind ("board", "area", "copper", "track", "pad",
// "hole", "via", "text"), inside one group per layer.
#include <string>

class CDesign;

namespace host {

std::string DrawDesignSvg(const CDesign& design);

}  // namespace host
