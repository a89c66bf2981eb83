#include "import_harness.h"

#include <cstdio>
#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/fuzz_scratch.h"

namespace vlmport::fuzz {
namespace {

const std::string& ScratchPath() {
    static const std::string path = host::testing::FuzzScratchPath("vlm-import-fuzz", ".qtx");
    return path;
}

// The host's way: the validity test first, the import only when it passes.
bool ImportInto(CDesign& design) {
    const CString path(ScratchPath());
    CDocTemplate* docTemplate = nullptr;
    if (!IsValidImportFile(path, &docTemplate)) return false;
    return Import(path, &design) == ConduixCompleted;
}

}  // namespace

int ExerciseImport(const std::uint8_t* data, std::size_t size) {
    // Reports and messages of earlier runs would pile up without end.
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    if (!host::testing::WriteFuzzScratch(ScratchPath(), data, size)) return 0;
    int completed = 0;
    {
        CPcbDesign pcb;
        if (ImportInto(pcb)) ++completed;
    }
    {
        CScmDesign schematic;
        if (ImportInto(schematic)) ++completed;
    }
    std::remove(ScratchPath().c_str());
    host::Journal::Clear();
    return completed;
}

}  // namespace vlmport::fuzz
