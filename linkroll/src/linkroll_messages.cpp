// The plug-in's start-up in the host's chain, with its string table and
// the placement dialog's template.
#include "linkroll_messages.h"

#include <iterator>

#include "runtime/dialog_template.h"
#include "runtime/module.h"

namespace {

// Message numbers with their texts. The numbers are written out here and again as constants in
// linkroll_messages.h, with nothing tying the two together, so a change has to be made in both.
// The order of %1, %2 and %3 is fixed by the callers: for 12022 WriteInstance passes what, value
// and owner, so a net called A]B on pin U1a-1 gives: the net name "A]B" of U1a-1 would not read
// back from the file.
const host::MessageEntry kMessages[] = {
    {12001, "No package \"%1\" type \"%2\".\n\"%3\" not added."},
    {12002, "\"%1\" does not have a pin called \"%2\".\nConnection not added."},
    {12003, "Import of \"%s\" aborted."},
    {12004, "Writing Netlist."},
    {12005, "Reading Netlist."},
    {12006, "Bad format for component line."},
    {12007, "Cannot find gate \"%2\", for component \"%1\"."},
    {12008, "Velmora Netlist"},
    {12009, "%1-%2 attempted to add to net %3, but already on net %4"},
    {12010, "Reading Component Placement CSV"},
    {12011, "Component Placement CSV"},
    {12012, "Placement Position"},
    {12013, "Component Centre"},
    {12014, "Component Position"},
    {12015, "Unknown field '%1'"},
    {12016, "File must define at least the field containing the Name"},
    {12017, "No valid field names defined at start of file"},
    {12018, "Undefined"},
    {12019, "Failed to add component %1 (%2)"},
    {12020, "Invalid component name %1. Names must be letter followed by letters and/or digits."},
    {12021, "Component %1 would be placed outside working area."},
    {12022, "Netlist not written: the %1 \"%2\" of %3 would not read back from the file."},
    {12023, "Row %1: the %2 \"%3\" is not a number."},
    {12024, "Connections on nets without a name were left out of the netlist: %1"},
    {12025, "Line %1: \"%2\" names no component; its block was not read."},
};

using Kind = host::DialogItemKind;

// The placement dialog: the file's positions, then the units.
const host::DialogItem kPlacementItems[] = {
    {host::kNoControlId, Kind::GroupBox, "Component Positions"},
    {host::kNoControlId, Kind::Label, "Positions in CSV file appear to be: "},
    {1001, Kind::Text, ""},
    {host::kNoControlId, Kind::Label, "Interpret positions as:"},
    {1000, Kind::DropDownList, nullptr},
    {host::kNoControlId, Kind::GroupBox, "Coordinate Units"},
    {1002, Kind::RadioButton, "Inches"},
    {1003, Kind::RadioButton, "Thou/Mils"},
    {1004, Kind::RadioButton, "cm"},
    {1005, Kind::RadioButton, "mm"},
    {IDOK, Kind::PushButton, "OK"},
    {IDCANCEL, Kind::PushButton, "Cancel"},
};

// The template number, 12001, is also a message number; the two are separate series. The ids in
// kPlacementItems are literals that must agree with the kId constants in
// import_placement_dialog.h.
const host::DialogTemplateEntry gPlacementDialog({linkroll::kPlacementDialogTemplate, "Import Placement CSV", 230, 124, kPlacementItems});

// No other line here names this object: its constructor runs when the plug-in is loaded, after
// kMessages above it is set up.
host::PluginModule gModule("linkroll", kMessages);

}  // namespace
