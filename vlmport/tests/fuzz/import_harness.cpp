/*
 * Hands the bytes to the host's shared import harness with this importer's extension, validity
 * check and import function.
 */
#include "import_harness.h"

#include "import/import_entry_points.h"
#include "testing/import_fuzz.h"

namespace vlmport::fuzz {

int ExerciseImport(const std::uint8_t* data, std::size_t size) {
    return host::testing::ExerciseImportEntryPoints(data, size, ".qtx", &IsValidImportFile, &Import);
}

}  // namespace vlmport::fuzz
