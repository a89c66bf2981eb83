// The plug-in's start-up in the host's chain, with its string table and
// the placement dialog's template.
#include "linkroll_messages.h"

#include <iterator>

#include "runtime/module.h"

namespace {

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

using Kind = host::DialogControlKind;

const host::DialogControl kPlacementControls[] = {
    {Kind::GroupBox, -1, "Component Positions", 7, 7, 216, 52},
    {Kind::Static, -1, "Positions in CSV file appear to be: ", 15, 21, 118, 8},
    {Kind::Static, 1001, "", 135, 21, 82, 8},
    {Kind::Static, -1, "Interpret positions as:", 15, 39, 80, 8},
    {Kind::ComboBox, 1000, "", 97, 37, 120, 60},
    {Kind::GroupBox, -1, "Coordinate Units", 7, 65, 216, 30},
    {Kind::RadioButton, 1002, "Inches", 15, 78, 45, 10},
    {Kind::RadioButton, 1003, "Thou/Mils", 63, 78, 52, 10},
    {Kind::RadioButton, 1004, "cm", 120, 78, 35, 10},
    {Kind::RadioButton, 1005, "mm", 160, 78, 35, 10},
    {Kind::DefPushButton, 1, "OK", 117, 103, 50, 14},
    {Kind::PushButton, 2, "Cancel", 173, 103, 50, 14},
};

const host::DialogTemplate kDialogs[] = {
    {12001, "Import Placement CSV", 230, 124, "MS Shell Dlg", 8, kPlacementControls, std::size(kPlacementControls)},
};

host::PluginModule gModule("linkroll", kMessages, kDialogs);

}  // namespace
