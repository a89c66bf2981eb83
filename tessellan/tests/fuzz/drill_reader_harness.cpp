#include "drill_reader_harness.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "design/design.h"
#include "drill/import_nc_drill.h"
#include "scratch_run.h"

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
    list.Translate(box.Left() / 2, static_cast<std::int32_t>(-std::int64_t{box.Bottom()} / 2));
    if (!list.IsEmpty()) (void)list.Match(list.GetAt(list.GetCount() / 2).m_Point, layer, 0);
    (void)list.Match(CPoint(INT32_MAX, INT32_MIN), layer, INT32_MAX / 2);
}

}  // namespace

int ExerciseDrillReader(const std::uint8_t* data, std::size_t size) {
    return RunOnScratch(ScratchPath(), data, size, [&](const CString& path) {
        std::unique_ptr<CTSINCDrillFile> entry = SniffDrillFile(path);
        if (!entry) return 0;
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
        CImportNCDrill(list).ImportDrillFile(path, &design, *entry, layer, CPoint(0, 0));
        CImportNCDrill(list).ImportDrillFile(path, &design, *entry, layer, CPoint(INT32_MAX - 1000, INT32_MIN + 1000));
        const int hits = static_cast<int>(list.GetCount());
        WorkTheList(list, layer);
        return hits;
    });
}

}  // namespace tessellan::fuzz
