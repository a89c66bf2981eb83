// Holes off their pad's centre: a pad offset from its hole (the hole still
// inside the copper) finds no hit at its centre. Such a flash is a pad of
// its side, as any flash without a hole, until the file's last flash: when
// every pad's centre is known, it takes a hit inside its copper that no
// flash is centred on (a hit at another pad's centre, a via in a large pad,
// is that pad's hole) and goes through the board with it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "design/design.h"
#include "drill/drill_points.h"
#include "gerber/design_lookup.h"
#include "gerber/import_gerber.h"

namespace tessellan {

namespace {

// Half the extent of the aperture's copper on each axis at most.
std::int64_t Reach(const CAperture& aperture) { return std::max(aperture.m_Size, aperture.m_Length) / 2; }

// Whether `hit` lies in the copper of the aperture flashed at `centre`:
// squares, rectangles and obrounds by their sides (turned a quarter or not;
// at another angle, by the circle inside them), every other shape by the
// circle of its size.
bool InCopper(const CAperture& aperture, const CPoint& centre, const CPoint& hit) {
    const double dx = static_cast<double>(hit.x) - centre.x, dy = static_cast<double>(hit.y) - centre.y;
    double halfX = aperture.m_Size / 2.0, halfY = (aperture.m_Length ? aperture.m_Length : aperture.m_Size) / 2.0;
    const bool sided = aperture.m_Shape == 1 || aperture.m_Shape == 2 || aperture.m_Shape == 3;
    const int turn = ((aperture.m_Angle.ThouDegrees() % 360000) + 360000) % 360000;
    if (!sided || turn % 90000 != 0) {
        const double radius = std::min(halfX, halfY);
        return dx * dx + dy * dy <= radius * radius;
    }
    if (turn / 90000 % 2 == 1) std::swap(halfX, halfY);
    return std::abs(dx) <= halfX && std::abs(dy) <= halfY;
}

bool Before(const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

}  // namespace

bool CImportGerber::HasHitInCopper(const CAperture* aperture, const CPoint& point) const {
    if (!aperture) return false;
    return m_pDrillPoints->FirstNear(point, Reach(*aperture), m_pPadLayer, [&](const CDrillPoint& hit) {
        return InCopper(*aperture, point, hit.m_Point);
    }) != nullptr;
}

bool CImportGerber::NearFlashCentre(const CDrillPoint& hit) const {
    // The window in which a flash's centre matches a hit.
    const std::int64_t window =
        2 * std::max<std::int64_t>(m_Tolerance, hit.m_pWidth ? hit.m_pWidth->m_Tolerance : 0);
    const CPoint from(static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{hit.m_Point.x} - window, INT32_MIN)),
                      INT32_MIN);
    for (auto at = std::lower_bound(m_FlashCentres.begin(), m_FlashCentres.end(), from, Before);
         at != m_FlashCentres.end() && at->x <= std::int64_t{hit.m_Point.x} + window; ++at)
        if (std::abs(std::int64_t{at->y} - hit.m_Point.y) <= window) return true;
    return false;
}

CFreePad* CImportGerber::DrilledPadAt(const CPoint& point) const {
    return m_pLookup->Pads().First(point, m_Tolerance, [](CFreePad* each) {
        return each->GetLayer() && each->GetLayer()->GetSide() == SideAll && each->GetStyle() &&
               each->GetStyle()->GetDrill() > 0;
    });
}

void CImportGerber::PlaceOffCentreFlashes() {
    if (m_OffCentre.empty()) return;
    std::sort(m_FlashCentres.begin(), m_FlashCentres.end(), Before);
    for (const OffCentreFlash& flash : m_OffCentre) {
        const CDrillPoint* hit = m_pDrillPoints->FirstNear(flash.point, Reach(*flash.aperture), m_pPadLayer,
                                                           [&](const CDrillPoint& each) {
                                                               return InCopper(*flash.aperture, flash.point, each.m_Point) &&
                                                                      !NearFlashCentre(each);
                                                           });
        if (!hit) continue;
        hit->m_bMetPad = true;
        // As a flash on its hole: the hole's size and layers.
        CLayer* layer = hit->m_pWidth && hit->m_pWidth->m_pLayer ? hit->m_pWidth->m_pLayer : m_pPadLayer;
        const int hole = hit->m_pWidth ? hit->m_pWidth->m_Diameter : 0;
        if (hole > flash.aperture->m_Size) CountHoleOverPad(hit->m_pWidth->m_File);
        flash.pad->SetLayer(layer);
        flash.pad->SetStyle(PadStyleFor(flash.aperture, layer->GetSide() == SideAll, hole));
    }
    m_OffCentre.clear();
}

}  // namespace tessellan
