#pragma once
// The drill point list: the hits of NC drill files (or the flashes of a
// Gerber layer collected for the alignment), each with the tool it was
// drilled with. The list owns its points and tool entries.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/basics.h"
#include "figura/box.h"

class CLayer;

namespace tessellan {

// One tool of one drill file.
struct CDrillWidth {
    CLayer* m_pLayer = nullptr;      // the drill file's layer or layer span
    int m_Tool = 0;
    std::int32_t m_Diameter = 0;     // design units; 0 when the file gave none
    std::int32_t m_Tolerance = 0;    // design units
    std::string m_File;              // the drill file that defined the tool (empty: none)
};

// One hit.
struct CDrillPoint {
    CPoint m_Point;
    CDrillWidth* m_pWidth = nullptr;
    int m_Line = 0;           // the drill file's line (0: not from a file)
    CPoint m_Read;            // where the file put it, before any scaling or move
    // A flash took it as its hole: a mark of the import, set through the
    // list's const look-ups.
    mutable bool m_bMetPad = false;
};

// `value` rounded to the nearest multiple of `step`, halves away from zero.
// A step below 1 is refused: the value comes back as it is.
std::int32_t SnapToStep(std::int32_t value, std::int32_t step);

class CDrillPoints {
public:
    CDrillPoint* AddPoint(const CPoint& point, CDrillWidth* width);
    // A tool entry with the current layer and tolerance.
    CDrillWidth* AddWidth(int tool, std::int32_t diameter);
    // The first entry of the tool on the current layer made since the last
    // BeginFile, else a new one of diameter 0.
    CDrillWidth* FindWidth(int tool);
    // Tools of files read before are not found again: another drill file of
    // the same layers numbers its own tools. The tools made from now on
    // belong to `file`.
    void BeginFile(const std::string& file) {
        m_FirstWidthOfFile = m_Widths.size();
        m_File = file;
    }
    // The first point in list order within 2 * max(tolerance, its tool's
    // tolerance) of `point` on both axes whose tool's layer shares a layer
    // with `layer`; null when none does.
    const CDrillPoint* Match(const CPoint& point, CLayer* layer, std::int32_t tolerance) const;
    // The first point in list order within `window` of `point` on both axes
    // whose tool's layer shares a layer with `layer` and that `accept` takes;
    // null when none does.
    const CDrillPoint* FirstNear(const CPoint& point, std::int64_t window, CLayer* layer,
                                 const std::function<bool(const CDrillPoint&)>& accept) const;
    // By x, then y, then the order of the tools' layers, then the order of entry.
    void Sort();
    // Empty when the list holds no point.
    CBox BoundingBox() const;
    // Every coordinate times the factor, rounded half away from zero (clamped to 32 bits).
    void Scale(double factor);
    void Translate(std::int32_t dx, std::int32_t dy);
    // Every point back where it was read: the scalings and moves undone.
    void PlaceAsRead();
    // The list's tolerance and that of every tool entry; a negative value is taken as 0.
    void SetTolerance(std::int32_t tolerance);

    // Every tool entry's layer, and the current layer, replaced by what `map` gives for it.
    void RemapLayers(const std::function<CLayer*(CLayer*)>& map);

    // Drops the points and tool entries added after the counts given: what a
    // run that did not complete added is not kept.
    void Truncate(std::size_t points, std::size_t widths);

    std::size_t GetCount() const { return m_Points.size(); }
    std::size_t GetWidthCount() const { return m_Widths.size(); }
    const CDrillPoint& GetAt(std::size_t index) const { return *m_Points[index]; }
    // Which points a flash took as its hole, in list order; and those marks set back.
    std::vector<bool> MetPads() const;
    void SetMetPads(const std::vector<bool>& met);
    const CDrillWidth& GetWidthAt(std::size_t index) const { return *m_Widths[index]; }
    bool IsEmpty() const { return m_Points.empty(); }

    CLayer* m_pLayer = nullptr;
    std::int32_t m_Tolerance = 0;

private:
    // A point of the index of Match: its place and its number in the list.
    struct Placed {
        std::int32_t x, y;
        std::uint32_t index;
    };
    // The points from `from` on that lie within `window` of `point` on both
    // axes, in list order, until `take` takes one; its number, or `none`.
    template <class Take>
    std::size_t FirstPlaced(const CPoint& point, std::int64_t window, Take take) const;
    // The index no longer holds the points where they are.
    void Moved() { m_Placed.clear(); }
    // The index made again once the points added since outnumber those it holds.
    void Index() const;

    std::vector<std::unique_ptr<CDrillPoint>> m_Points;
    std::vector<std::unique_ptr<CDrillWidth>> m_Widths;
    std::size_t m_FirstWidthOfFile = 0;
    std::string m_File;
    // The greatest tolerance of a tool entry: the widest window Match looks in.
    std::int32_t m_WidestTolerance = 0;
    // The first points of the list by x, then y, so that Match reads only
    // those near its point; points added later are walked in list order
    // until they outnumber these, and the index is then made again.
    mutable std::vector<Placed> m_Placed;
};

}  // namespace tessellan
