/*
 * Turns arbitrary bytes into BOM imports on a scratch file: first with the layout the sniff
 * guessed, when it gives one, then into a fresh design with a layout that reads fixed columns. The
 * parts listed after each import are counted, offered to the design and freed, and the two counts
 * are summed.
 */
#include "bom_reader_harness.h"

#include <memory>
#include <string>

#include "bom/import_bom.h"
#include "design/design.h"
#include "layoutkit/parts_list.h"
#include "scratch_run.h"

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
    return RunOnScratch(ScratchPath(), data, size, [&](const CString& path) {
        int parts = 0;
        if (std::unique_ptr<CTSIBOMFile> entry = SniffBOMFile(path)) {
            CPcbDesign design;
            CImportBOM().ImportBOMFile(path, &design, *entry);
            parts += Listed(design);
        }
        // Every column read, whatever the file is.
        CTSIBOMFile entry;
        // The first input byte doubles as the separator, and an even size means a header, so the
        // input itself varies the layout.
        entry.m_Separator = size > 0 ? CString(static_cast<char>(data[0])) : CString(",");
        entry.m_bHasHeader = size % 2 == 0;
        entry.m_TextColumn = 4;
        entry.m_SecondTextColumn = 5;
        entry.m_NumberColumn = 6;
        CPcbDesign design;
        CImportBOM().ImportBOMFile(path, &design, entry);
        return parts + Listed(design);
    });
}

}  // namespace tessellan::fuzz
