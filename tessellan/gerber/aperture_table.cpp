/*
 * Keeps the apertures in the order they were added and finds them by number or by macro name. The
 * table owns the records through unique pointers, so the plain pointers it returns and indexes
 * stay valid as the list grows, until RemoveAll. Numbers are found by binary search in a sorted
 * index, names by a walk through the list.
 */
#include "gerber/aperture_table.h"

#include <algorithm>

namespace tessellan {

namespace {

auto ByNumber(const std::vector<std::pair<int, CAperture*>>& list, int number) {
    return std::lower_bound(list.begin(), list.end(), number,
                            [](const std::pair<int, CAperture*>& entry, int n) { return entry.first < n; });
}

}  // namespace

CAperture* CApertureTable::Insert(int number, int shape, int size, int length, int third, CAngle angle, int hole) {
    auto aperture = std::make_unique<CAperture>();
    aperture->m_Number = number;
    aperture->m_Shape = shape;
    aperture->m_Size = size;
    aperture->m_Length = length;
    aperture->m_Third = third;
    aperture->m_Angle = angle;
    aperture->m_Hole = hole;
    CAperture* added = aperture.get();
    m_Apertures.push_back(std::move(aperture));
    auto at = ByNumber(m_ByNumber, number);
    // Only the first record of a number enters the index. A later one is still stored and returned
    // to its caller, but FindByNumber does not reach it.
    if (at == m_ByNumber.end() || at->first != number) m_ByNumber.insert(at, {number, added});
    return added;
}

CAperture* CApertureTable::InsertMacro(const CString& name) {
    auto aperture = std::make_unique<CAperture>();
    aperture->m_Name = name;
    m_Apertures.push_back(std::move(aperture));
    return m_Apertures.back().get();
}

CAperture* CApertureTable::FindByNumber(int number) const {
    auto at = ByNumber(m_ByNumber, number);
    return at != m_ByNumber.end() && at->first == number ? at->second : nullptr;
}

CAperture* CApertureTable::FindMacro(const char* name) const {
    for (const auto& aperture : m_Apertures)
        if (!aperture->m_Name.IsEmpty() && aperture->m_Name.CompareNoCase(name) == 0) return aperture.get();
    return nullptr;
}

}  // namespace tessellan
