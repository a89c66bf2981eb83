/*
 * Holds the editing side of pad, track, line and text styles and of net classes. A typical setter
 * calls WillChange, writes its field and then notifies the owning design, if there is one, so the
 * design is told only once the new value is in place. Pad styles also keep exceptions keyed by
 * layer pointer, and a table says which dimensions each shape code uses. After cloning,
 * RemapReferences re-points the layers, pads and styles these objects refer to.
 */
#include "design/style.h"

#include "design/design.h"

IMPLEMENT_DESIGN_ITEM(CPadStyle, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CTrackStyle, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CLineStyle, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CTextStyle, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CNetClass, CDesignItem)

namespace {

// What each pad shape code carries besides its size.
struct ShapeInfo {
    int code;
    const char* name;
    bool second;
    bool third;
    bool fourth;
};

// Names repeat and codes have gaps, so neither a name nor an array index identifies a shape. Codes
// 2, 6 and 7 are all "Rectangle" but use one, two and three dimensions besides the size; code 8
// has no entry.
constexpr ShapeInfo kShapes[] = {
    {0, "Round", false, false, false},     {1, "Square", false, false, false},
    {2, "Rectangle", true, false, false},  {3, "Finger", true, false, false},
    {4, "Bullet", true, false, false},     {5, "Octagon", false, false, false},
    {6, "Rectangle", true, true, false},   {7, "Rectangle", true, true, true},
    {9, "Octagon", false, false, false},   {11, "Round", false, false, false},
    {12, "Round", false, false, false},    {13, "Finger", true, false, false},
    {14, "Bullet", true, false, false},    {15, "Rectangle", true, false, false},
    {16, "Rectangle", true, true, false},  {17, "Rectangle", true, true, true},
    {24, "Round", false, false, false},
};

// Null for a code outside the table; the callers turn that into false or "Unknown".
const ShapeInfo* FindShape(int code) {
    for (const ShapeInfo& info : kShapes)
        if (info.code == code) return &info;
    return nullptr;
}

// An item that belongs to no design changes silently.
void Notify(CDesignItem* item) {
    if (item->GetDesign()) item->GetDesign()->OnItemChanged(item);
}

}  // namespace

// Writes the fields directly, with no WillChange or Changed; the values not passed in keep their
// CPadStyleValues defaults.
CPadStyle::CPadStyle(int shape, int size, int length, int drill) {
    m_Values.shape = shape;
    m_Values.size = size;
    m_Values.length = length;
    m_Values.drill = drill;
}

void CPadStyle::Changed() { Notify(this); }

void CPadStyle::SetName(const char* name) {
    WillChange();
    m_Name = name;
    Changed();
}

// Replaces all values in one step, so the design gets a single notification instead of one for
// each setter.
void CPadStyle::SetValues(const CPadStyleValues& values) {
    WillChange();
    m_Values = values;
    Changed();
}

void CPadStyle::SetShape(int shape) {
    WillChange();
    m_Values.shape = shape;
    Changed();
}

void CPadStyle::SetSize(int size) {
    WillChange();
    m_Values.size = size;
    Changed();
}

void CPadStyle::SetLength(int length) {
    WillChange();
    m_Values.length = length;
    Changed();
}

void CPadStyle::SetThird(int value) {
    WillChange();
    m_Values.third = value;
    Changed();
}

void CPadStyle::SetFourth(int value) {
    WillChange();
    m_Values.fourth = value;
    Changed();
}

void CPadStyle::SetDrill(int drill) {
    WillChange();
    m_Values.drill = drill;
    Changed();
}

void CPadStyle::SetHoleShape(int shape) {
    WillChange();
    // The hole shape lives in the field named further.
    m_Values.further = shape;
    Changed();
}

void CPadStyle::SetPlated(bool plated) {
    WillChange();
    m_Values.plated = plated;
    Changed();
}

CPadException* CPadStyle::GetException(const CLayer* layer, bool create) {
    // Called even for a plain lookup, because the caller gets a pointer it can write through.
    WillChange();
    auto it = m_Exceptions.find(const_cast<CLayer*>(layer));
    if (it != m_Exceptions.end()) return &it->second;
    // A null layer never gets a new exception, even when create is set.
    if (!create || !layer) return nullptr;
    return &m_Exceptions[const_cast<CLayer*>(layer)];
}

void CPadStyle::SetException(CLayer* layer, const CPadException& exception) {
    WillChange();
    if (layer) m_Exceptions[layer] = exception;
}

void CPadStyle::DeleteException(const CLayer* layer) {
    WillChange();
    m_Exceptions.erase(const_cast<CLayer*>(layer));
}

bool CPadStyle::HasSecondDimension(int shape) {
    const ShapeInfo* info = FindShape(shape);
    return info && info->second;
}

bool CPadStyle::HasThirdDimension(int shape) {
    const ShapeInfo* info = FindShape(shape);
    return info && info->third;
}

bool CPadStyle::HasFourthDimension(int shape) {
    const ShapeInfo* info = FindShape(shape);
    return info && info->fourth;
}

const char* CPadStyle::GetShapeName(int shape) {
    const ShapeInfo* info = FindShape(shape);
    return info ? info->name : "Unknown";
}

// Name and owner pad do not count, so two styles with different names can be equal. Exceptions are
// compared by layer pointer: equal exceptions on layers of two different designs still make the
// styles differ.
bool CPadStyle::operator==(const CPadStyle& other) const {
    return m_Values == other.m_Values && m_Exceptions == other.m_Exceptions;
}

void CPadStyle::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pOwnerPad);
    // The layers are the map's keys and cannot be changed in place, so each one is fixed in a
    // local copy and the map is rebuilt. Pointers obtained earlier from GetException do not
    // survive this.
    std::map<CLayer*, CPadException> remapped;
    for (const auto& [original, exception] : m_Exceptions) {
        CLayer* layer = original;
        map.Fix(layer);
        remapped[layer] = exception;
    }
    m_Exceptions = std::move(remapped);
}

void CTrackStyle::SetName(const char* name) {
    WillChange();
    m_Name = name;
    Notify(this);
}

void CTrackStyle::SetWidth(int width) {
    WillChange();
    m_Width = width;
    Notify(this);
}

void CLineStyle::SetName(const char* name) {
    WillChange();
    m_Name = name;
    Notify(this);
}

void CLineStyle::SetWidth(int width) {
    WillChange();
    m_Width = width;
    Notify(this);
}

void CTextStyle::Changed() { Notify(this); }

// Sets the height, despite the name; the width of the lines goes through SetLineWidth.
void CTextStyle::SetWidth(int height) {
    WillChange();
    m_Height = height;
    Changed();
}

void CTextStyle::SetLineWidth(int width) {
    WillChange();
    m_LineWidth = width;
    Changed();
}

void CNetClass::SetName(const char* name) {
    WillChange();
    m_Name = name;
    Notify(this);
}

// A class with no nominal style gives 0, which the caller cannot tell from a style whose width is
// 0.
int CNetClass::GetNominalWidth() const { return m_pNominal ? m_pNominal->GetWidth() : 0; }

int CNetClass::GetMinimumWidth() const { return m_pMinimum ? m_pMinimum->GetWidth() : 0; }

// Track styles and via are plain pointers, so a cloned class needs this pass to refer to the
// styles cloned with it.
void CNetClass::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pNominal);
    map.Fix(m_pMinimum);
    map.Fix(m_pVia);
}
