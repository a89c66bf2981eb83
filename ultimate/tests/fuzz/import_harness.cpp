#include "fuzz/import_harness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "conduix/result.h"
#include "design/design.h"
#include "import/entry_points.h"
#include "runtime/journal.h"
#include "runtime/script.h"

namespace ultimate::fuzz {
namespace {

const std::string& ScratchPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("ulti-import-fuzz-" + std::to_string(getpid()) + ".txt")).string();
    return path;
}

bool WriteScratch(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool ImportInto(CDesign& design) {
    const CString path(ScratchPath());
    CDocTemplate* docTemplate = nullptr;
    if (!IsValidImportFile(path, &docTemplate)) return false;
    return Import(path, &design) == ConduixCompleted;
}

}  // namespace

int ExerciseImport(const std::uint8_t* data, std::size_t size) {
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    if (!WriteScratch(data, size)) return 0;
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

}  // namespace ultimate::fuzz
