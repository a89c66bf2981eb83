/*
 * Passes this plug-in's validity test and import function to the host's shared import harness.
 */
#include "fuzz/import_harness.h"

#include "import/entry_points.h"
#include "testing/import_fuzz.h"

namespace ultimate::fuzz {

int ExerciseImport(const std::uint8_t* data, std::size_t size) {
    return host::testing::ExerciseImportEntryPoints(data, size, ".txt", &IsValidImportFile, &Import);
}

}  // namespace ultimate::fuzz
