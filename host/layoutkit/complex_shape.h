#pragma once
// CComplexShape: a set of closed outlines, each with a CShapeInfo record,
// that can be merged into one area (outlines with cutouts) or have its
// cutouts broken away.
#include <vector>

#include "figura/shape.h"

// How an outline takes part in a merge.
struct CShapeInfo {
    // First flag: the outline adds its area to the result.
    bool m_bSolid = true;
    // Second flag, for an outline that adds nothing: set, the result is kept
    // within the outlines so marked (all of them together); clear, the
    // outline's area is taken away from the result.
    bool m_bBounds = false;

    static CShapeInfo CreateShapeInfo(bool solid = true, bool bounds = false) { return CShapeInfo{solid, bounds}; }
};

class CComplexShape {
public:
    void AddShape(const CShape& outline, const CShapeInfo& info = CShapeInfo::CreateShapeInfo());
    void Clear();

    int GetCount() const { return static_cast<int>(m_Shapes.size()); }
    const CShape& GetShape(int index) const { return m_Shapes.at(static_cast<std::size_t>(index)); }
    const CShapeInfo& GetShapeInfo(int index) const { return m_Infos.at(static_cast<std::size_t>(index)); }
    // Walks the outlines: pos starts at the first and moves on; null at the end.
    const CShape* FirstShape(int& pos) const;
    const CShape* NextShape(int& pos) const;

    // Replaces the outlines by their merge: the solid area, kept within the
    // bounding outlines, less the removed ones (see CShapeInfo). The results
    // carry their holes as cutouts when keepCutouts is set, else the holes
    // are filled. Each result gets a plain solid record. False when nothing
    // is left.
    bool Merge(bool keepCutouts);
    // Replaces every outline that has cutouts by fragments without any that
    // cover the same area; outlines without cutouts stay as they are.
    void BreakCutouts();

private:
    void Replace(std::vector<CShape> shapes);

    std::vector<CShape> m_Shapes;
    std::vector<CShapeInfo> m_Infos;
};
