/*
 * Keeps outlines and their records in two parallel vectors, where index i in one belongs to index
 * i in the other. Merging and breaking first build a new list of outlines and then put it in place
 * through Replace, which discards the old records.
 */
#include "layoutkit/complex_shape.h"

#include <utility>

#include "polyfuse/outline_merge.h"

void CComplexShape::AddShape(const CShape& outline, const CShapeInfo& info) {
    m_Shapes.push_back(outline);
    m_Infos.push_back(info);
}

void CComplexShape::Clear() {
    m_Shapes.clear();
    m_Infos.clear();
}

const CShape* CComplexShape::FirstShape(int& pos) const {
    pos = 0;
    return m_Shapes.empty() ? nullptr : &m_Shapes[0];
}

const CShape* CComplexShape::NextShape(int& pos) const {
    ++pos;
    return (pos >= 0 && pos < GetCount()) ? &m_Shapes[static_cast<std::size_t>(pos)] : nullptr;
}

bool CComplexShape::Merge(bool keepCutouts) {
    std::vector<const CShape*> solid;
    std::vector<const CShape*> bounding;
    std::vector<const CShape*> removed;
    for (std::size_t i = 0; i < m_Shapes.size(); ++i) {
        // Solid wins: an outline with both flags set adds its area and does not bound the result.
        if (m_Infos[i].m_bSolid) {
            solid.push_back(&m_Shapes[i]);
        } else if (m_Infos[i].m_bBounds) {
            bounding.push_back(&m_Shapes[i]);
        } else {
            removed.push_back(&m_Shapes[i]);
        }
    }
    // The three lists point into m_Shapes, so it must stay untouched until the merge has returned
    // its own outlines.
    Replace(host::MergeOutlines(solid, bounding, removed, keepCutouts));
    return !m_Shapes.empty();
}

void CComplexShape::BreakCutouts() {
    std::vector<CShape> fragments;
    for (const CShape& outline : m_Shapes) {
        for (CShape& fragment : host::BreakOutline(outline)) fragments.push_back(std::move(fragment));
    }
    Replace(std::move(fragments));
}

void CComplexShape::Replace(std::vector<CShape> shapes) {
    m_Shapes = std::move(shapes);
    m_Infos.assign(m_Shapes.size(), CShapeInfo::CreateShapeInfo());
}
