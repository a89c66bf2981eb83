#pragma once
// Small professional design files for the translator's tests, built with
// the container byte builder.
#include <string>

#include "kv_fixture.h"

namespace kortconv::testing {

using kvfile::fixture::FFile;
using kvfile::fixture::FInfo;
using kvfile::fixture::FNode;
using kvfile::fixture::FPad;
using kvfile::fixture::FSymbol;
using kvfile::fixture::FText;
using kvfile::fixture::FTrack;

FText Text(int x, int y, int kind, std::string text);
FText Label(std::string name);  // a net label text
FNode Node(int x, int y, int layer = 1, int owner = 0, int pin = 0);
FTrack Track(int kind, std::vector<FNode> nodes, int netOwner = 0, int labelText = 0);
FInfo Info(int x, int y, int attributeText, int definition, int pinNameText = 0);

// A pad that the translator takes as a via: all layers, shape 6, size and
// drill code 15.
FPad ViaPad(int x, int y);
// A pad on one layer.
FPad FreePad(int x, int y, int shape, int size, int layer);

// A design record with pad and track tables set, named "BOARD".
FSymbol Design();
// A definition with one pad on all layers.
FSymbol Definition(std::string name);

// A PCB design ("Kv_4_PCB") with the design and the given definitions.
FFile PcbFile(FSymbol design, std::vector<FSymbol> definitions = {});

// The plain transfer text that the translator makes of a file; throws.
std::string Translate(const FFile& file, const std::string& path = "/d/board.pcb");

// The part of text from the first line beginning with keyword up to (not
// including) the next line that begins with "__" and is not in the list
// of keywords that belong to the section.
std::string Section(const std::string& text, const std::string& keyword);

}  // namespace kortconv::testing
