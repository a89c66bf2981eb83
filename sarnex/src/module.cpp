// The library's start-up: its messages join the host's chain while it is
// loaded, and its version resource is kept for the file header.
#include "export_gencad.h"
#include "runtime/dialog_template.h"
#include "runtime/module.h"
#include "utility/module_version.h"

namespace {

// Each text is found by its number, so rewording is free but renumbering is not. A new wording of
// 12706 has to keep the places %1 and %2. 12707 is a file-dialog filter: bars part each label from
// its pattern and a double bar ends the list.
const host::MessageEntry kMessages[] = {
    {12700, "Output GenCAD"},
    {12701, "Output file already exists, overwrite?"},
    {12702, "Choose the attribute name used to identify Fiducials"},
    {12703, "GenCAD files are written from PCB designs only."},
    {12705, "Choose the value name used in place of Component name"},
    {12706, "%1 Precision %2"},
    {12707, "GenCAD Files (*.cad)|*.cad|All Files (*.*)|*.*||"},
};

using Dialog = sarnex::CExportGencadDialog;
using Kind = host::DialogItemKind;

// The options dialog, group by group.
const host::DialogItem kDialogItems[] = {
    {host::kNoControlId, Kind::GroupBox, "Output File &Name"},
    {Dialog::IDC_OUTPUT_PATH, Kind::Edit, ""},
    {Dialog::IDC_BROWSE, Kind::PushButton, "&Browse..."},
    {Dialog::IDC_ALWAYS_OVERWRITE, Kind::CheckBox, "&Always overwrite existing output files"},
    {host::kNoControlId, Kind::GroupBox, "Settings"},
    {Dialog::IDC_INCLUDE_ATTRIBUTES, Kind::CheckBox, "Include Component Values"},
    {Dialog::IDC_SUBST_PART_NAME, Kind::CheckBox, "Use Value In Place of Compname:"},
    {Dialog::IDC_SUBST_NAME, Kind::DropDownList, nullptr},
    {Dialog::IDC_INCLUDE_COPPER, Kind::CheckBox, "Include Copper"},
    // Kept in the settings but not offered.
    {Dialog::IDC_IDENTIFY_FIDUCIALS, Kind::CheckBox, "Identify &Fiducials by Value:", true, true},
    {Dialog::IDC_FIDUCIAL_NAME, Kind::DropDownList, nullptr, true, true},
    {Dialog::IDC_INCLUDE_DOC_SYMBOLS, Kind::CheckBox, "Include Documentation Symbols", true, true},
    {host::kNoControlId, Kind::GroupBox, "Units"},
    {Dialog::IDC_USE_THESE_UNITS, Kind::RadioButton, "Use &These Units:"},
    {Dialog::IDC_USE_DESIGN_UNITS, Kind::RadioButton, "Use &Design Units:"},
    {Dialog::IDC_UNITS, Kind::DropDownList, nullptr},
    {Dialog::IDC_PRECISION_LABEL, Kind::Label, "&Precision:"},
    {Dialog::IDC_PRECISION, Kind::NumberEdit, ""},
    {Dialog::IDC_PRECISION_SPIN, Kind::UpDown, nullptr},
    {Dialog::IDC_DESIGN_UNITS_TEXT, Kind::Text, "", false, true},
    {Dialog::IDC_USE_DESIGN_ORIGIN, Kind::CheckBox, "Use Design &Coordinate Origin for all coordinates"},
    {IDOK, Kind::PushButton, "OK"},
    {IDCANCEL, Kind::PushButton, "Cancel"},
    {Dialog::IDC_HELP_BUTTON, Kind::PushButton, "Help"},
};

// Binds the item table to the dialog's id, title and size. Objects at this level are constructed
// in the order they stand in the file, when the library is loaded.
const host::DialogTemplateEntry gDialog({Dialog::IDD, "GenCAD Output", 344, 185, kDialogItems});

// Both halves of a pair are text, numbers included.
const host::VersionValue kVersion[] = {
    {"ProductVersion", "1.0"},
    {"PrivateBuild", "0"},
    {"FileDescription", "GenCAD 1.4 writer"},
};

// Lives from library load to unload, which is what ties the messages to that span.
host::PluginModule gModule("sarnex", kMessages);
const host::ModuleVersion gVersion(kVersion);

}  // namespace

namespace sarnex {

// The object is hidden in the unnamed namespace, so other files reach it through this function.
// The pointer is never null and must not be deleted. Static objects in other files should not use
// it in their constructors, since the order of construction between files is not fixed.
const host::ModuleVersion* ModuleHandle() { return &gVersion; }

}  // namespace sarnex
