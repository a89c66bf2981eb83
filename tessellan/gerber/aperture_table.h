#pragma once
// CAperture and CApertureTable: the apertures of one Gerber file, defined by
// its "ADD" and "AM" blocks or taken from the design's styles, each caching
// the design styles made for it.
#include <memory>
#include <vector>

#include "afx/string.h"
#include "figura/angle.h"

class CTrackStyle;
class CLineStyle;
class CPadStyle;

namespace tessellan {

class CAperture {
public:
    int m_Hole = 0;
    int m_Length = 0;
    int m_Third = 0;
    int m_Number = 0;
    CAngle m_Angle;
    int m_Shape = 0;
    CString m_Name;
    int m_Size = 0;
    CTrackStyle* m_pTrackStyle = nullptr;
    CLineStyle* m_pLineStyle = nullptr;
    CPadStyle* m_pPadStyle = nullptr;
};

class CApertureTable {
public:
    CApertureTable() = default;
    CApertureTable(const CApertureTable&) = delete;
    CApertureTable& operator=(const CApertureTable&) = delete;

    CAperture* Insert(int number, int shape, int size, int length, int third, CAngle angle, int hole);
    // A macro's record: number 0 and the macro's name, found by name only.
    CAperture* InsertMacro(const CString& name);
    // The first record of that number, or null.
    CAperture* FindByNumber(int number) const;
    // The first record whose macro name equals name, case ignored, or null.
    CAperture* FindMacro(const char* name) const;
    int GetCount() const { return static_cast<int>(m_Apertures.size()); }
    void RemoveAll() { m_Apertures.clear(); m_ByNumber.clear(); }

private:
    std::vector<std::unique_ptr<CAperture>> m_Apertures;
    // Files select apertures at every other command: the first record of a
    // number is found directly.
    std::vector<std::pair<int, CAperture*>> m_ByNumber;  // sorted by number
};

}  // namespace tessellan
