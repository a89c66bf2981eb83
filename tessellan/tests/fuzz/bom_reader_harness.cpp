#include "bom_reader_harness.h"

#include <cstdio>
#include <memory>
#include <string>

#include "afx/file.h"
#include "bom/import_bom.h"
#include "design/design.h"
#include "layoutkit/parts_list.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/fuzz_scratch.h"

namespace tessellan::fuzz {
namespace {

const std::string& ScratchPath() {
    static const std::string path = host::testing::FuzzScratchPath("bom-fuzz", ".csv");
    return path;
}

int Listed(CDesign& design) {
    CPartsList* list = CPartsList::GetPartsList(&design, false);
    if (!list) return 0;
    const int count = list->GetCount();
    // The design holds no parts: every line is refused, once.
    list->AddPartsToDesign();
    delete list;
    return count;
}

}  // namespace

int ExerciseBOMReader(const std::uint8_t* data, std::size_t size) {
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    if (!host::testing::WriteFuzzScratch(ScratchPath(), data, size)) return 0;
    const CString path(ScratchPath());
    int parts = 0;
    try {
        if (std::unique_ptr<CTSIBOMFile> entry = SniffBOMFile(path)) {
            CPcbDesign design;
            CImportBOM().ImportBOMFile(path, &design, *entry);
            parts += Listed(design);
        }
        // Every column read, whatever the file is.
        CTSIBOMFile entry;
        entry.m_Separator = size > 0 ? CString(static_cast<char>(data[0])) : CString(",");
        entry.m_bHasHeader = size % 2 == 0;
        entry.m_TextColumn = 4;
        entry.m_SecondTextColumn = 5;
        entry.m_NumberColumn = 6;
        CPcbDesign design;
        CImportBOM().ImportBOMFile(path, &design, entry);
        parts += Listed(design);
    } catch (const CFileException&) {
    }
    std::remove(ScratchPath().c_str());
    host::Journal::Clear();
    return parts;
}

}  // namespace tessellan::fuzz
