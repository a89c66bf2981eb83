#pragma once
// The multi-file import command, called by the host by its bare name.
#include "runtime/module.h"

// Runs the file list dialog and, on OK, imports its files into the design it made.
HOST_PLUGIN_EXPORT void TessellanImport();
