#pragma once
// Helpers of the exporter's tests: running the exporter and the importer on
// files, reading a written file as plain text, and the small designs the
// tests share.
#include <memory>
#include <string>
#include <vector>

#include "afx/string.h"
#include "testing/design_builder.h"

class CDesign;

namespace vlmport::testing {

// Runs the exporter as the entry point does; the router dialog keeps its
// defaults and OK unless a test scripted another answer.
int ExportTo(CDesign& design, const CString& path);

// The plain text of a scrambled file, without its marker byte.
std::string PlainText(const CString& path);
std::vector<std::string> Lines(const std::string& text);
// The lines from the one that starts with `keyword` up to the next blank line.
std::vector<std::string> Section(const std::string& text, const std::string& keyword);

// A board outline and one area, as the router dialog's OK asks for.
void AddBoardAndArea(CDesign& design, const CShape& outline);
CShape Rectangle(const CPoint& low, const CPoint& high);

// A PCB design with two placed parts, a routed net of a class with a via,
// an arc in a track and in the board outline, and a text.
host::testing::DesignBuilder SmallPcb();
// A schematic with a two-gate part and a wire.
host::testing::DesignBuilder SmallSchematic();

}  // namespace vlmport::testing
