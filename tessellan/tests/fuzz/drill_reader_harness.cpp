#include "drill_reader_harness.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "afx/file.h"
#include "design/design.h"
#include "drill/import_nc_drill.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/fuzz_scratch.h"

namespace tessellan::fuzz {
namespace {

const std::string& ScratchPath() {
    static const std::string path = host::testing::FuzzScratchPath("drill-fuzz", ".drl");
    return path;
}

// What the alignment does with a list: sort, measure, scale both ways, move, match.
void WorkTheList(CDrillPoints& list, CLayer* layer) {
    list.Sort();
    const CBox box = list.BoundingBox();
    list.Scale(0.1);
    list.Scale(10);
    list.SetTolerance(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{list.m_Tolerance} * 10, INT32_MAX)));
    list.Translate(box.Left() / 2, -box.Bottom() / 2);
    if (!list.IsEmpty()) (void)list.Match(list.GetAt(list.GetCount() / 2).m_Point, layer, 0);
    (void)list.Match(CPoint(INT32_MAX, INT32_MIN), layer, INT32_MAX / 2);
}

}  // namespace

int ExerciseDrillReader(const std::uint8_t* data, std::size_t size) {
    // Reports and messages of earlier runs would pile up without end.
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    if (!host::testing::WriteFuzzScratch(ScratchPath(), data, size)) return 0;
    const CString path(ScratchPath());
    int hits = 0;
    try {
        std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(path);
        if (entry) {
            // The digits and zeros the file's dialog may have set: the first byte chooses them.
            if (size > 0) {
                entry->m_Format.m_Decimal = data[0] % 7;
                entry->m_Format.m_Integer = (data[0] / 7) % 7;
                entry->m_Format.m_ZeroSuppression = (data[0] / 49) % 3;
            }
            CPcbDesign design;
            CLayer* layer = design.FindLayer(3, SideAll, UsageCopper, nullptr);
            CDrillPoints list;
            // Twice, the second time moved far out: the offset must not carry a hit past 32 bits.
            CImportNCDrill first(list);
            first.ImportDrillFile(path, &design, *entry, layer, CPoint(0, 0));
            CImportNCDrill second(list);
            second.ImportDrillFile(path, &design, *entry, layer, CPoint(INT32_MAX - 1000, INT32_MIN + 1000));
            hits = static_cast<int>(list.GetCount());
            WorkTheList(list, layer);
        }
    } catch (const CFileException&) {
    }
    std::remove(ScratchPath().c_str());
    host::Journal::Clear();
    return hits;
}

}  // namespace tessellan::fuzz
