// The library's start-up: its messages join the host's chain while it is
// loaded, and its version resource is kept for the file header.
#include "export_gencad.h"
#include "runtime/module.h"
#include "utility/module_version.h"

namespace {

const host::MessageEntry kMessages[] = {
    {12700, "Output GenCAD"},
    {12701, "Output file already exists, overwrite?"},
    {12702, "Choose the attribute name used to identify Fiducials"},
    {12703, "GenCAD files are written from PCB designs only."},
    {12705, "Choose the value name used in place of Component name"},
    {12706, "%1 Precision %2"},
    {12707, "GenCAD Files (*.cad)|*.cad|All Files (*.*)|*.*||"},
};

const host::VersionValue kVersion[] = {
    {"ProductVersion", "1.0"},
    {"PrivateBuild", "0"},
    {"FileDescription", "GenCAD 1.4 writer"},
};

host::PluginModule gModule("sarnex", kMessages);
const host::ModuleVersion gVersion(kVersion);

}  // namespace

namespace sarnex {

const host::ModuleVersion* ModuleHandle() { return &gVersion; }

}  // namespace sarnex
