#pragma once
// A structural check of a written GenCAD file, as a reader would meet it:
// every section once and in the writer's order, balanced quotes, printable
// ASCII only, nothing outside the sections, every name defined once and not
// empty, and every name that
// $PADSTACKS, $SHAPES, $COMPONENTS, $SIGNALS, $ROUTES and $TESTPINS refer
// to defined in the section that defines such names.
#include <string>
#include <vector>

namespace gencadtest {

// The problems found, one text each; empty when the file is sound.
std::vector<std::string> CheckGencad(const std::string& text);

// Splits one line into its items: blanks separate, a double-quoted item
// keeps its blanks, a backslash keeps the quote after it. False when a
// quote is left open.
bool SplitItems(const std::string& line, std::vector<std::string>& items);

}  // namespace gencadtest
