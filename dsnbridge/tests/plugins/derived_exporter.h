#pragma once
// A driver-like exporter built into a shared library of its own, as the
// autorouter drivers derive theirs from the exported DSN writer.
#include <string>

class CDesign;

#define DSN_TEST_EXPORTER_API __attribute__((visibility("default")))

// Writes the design through the derived exporter, its writer kept in memory.
DSN_TEST_EXPORTER_API std::string ExportWithDerivedHooks(CDesign* design);
