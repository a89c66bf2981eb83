/*
 * Writes the fuzzer's bytes to a scratch file and runs a plug-in's validity test and import on it
 * twice, each time into a fresh design of another kind.
 */
#include "testing/import_fuzz.h"

#include <cstdio>
#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/fuzz_scratch.h"

namespace host::testing {
namespace {

bool ImportInto(CDesign& design, const CString& path, IsValidImportFileFunction isValid, ImportFunction import) {
    CDocTemplate* docTemplate = nullptr;
    // A refused file counts as not completed, and the import is not called on it.
    if (!isValid(path, &docTemplate)) return false;
    return import(path, &design) == ConduixCompleted;
}

}  // namespace

int ExerciseImportEntryPoints(const std::uint8_t* data, std::size_t size, const char* extension,
                              IsValidImportFileFunction isValid, ImportFunction import) {
    // Reports and messages of earlier runs would pile up without end.
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    const std::string path = FuzzScratchPath("import-fuzz", extension);
    if (!WriteFuzzScratch(path, data, size)) return 0;
    int completed = 0;
    {
        // The block destroys this design before the next one is built, so the two imports share
        // only the file on disk.
        CPcbDesign pcb;
        if (ImportInto(pcb, CString(path), isValid, import)) ++completed;
    }
    {
        CScmDesign schematic;
        if (ImportInto(schematic, CString(path), isValid, import)) ++completed;
    }
    // Removed only after both imports have read it.
    std::remove(path.c_str());
    host::Journal::Clear();
    return completed;
}

}  // namespace host::testing
