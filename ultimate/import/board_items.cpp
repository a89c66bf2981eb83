// Find-or-add of the styles, nets and components that the file's numbers
// and names refer to.
#include <cstdlib>
#include <string>

#include "import/import_ulti.h"
#include "import/next_name.h"
#include "import/pad_codes.h"

namespace ultimate {

// The code becomes a style name, so the design's own style list serves as the lookup table.
// Records that name the same code meet in one style, whichever comes first.
CPadStyle* CImportUlti::PadStyleOfCode(int code, bool create) {
    CString name;
    name.Format(PadCodeNameFormat(code), PadCodeNameNumber(code));
    CPadStyle* style = m_pDesign->FindPadStyle(name);
    // A style made here has zero sizes; PadStyleFromSizes or the drill record fills it in later.
    if (!style && create) style = m_pDesign->AddPadStyle(name, 0, 0, 0, 0, 0, 0, 0, true, 0, 0, 0, false);
    return style;
}

// The shape follows from the sizes. In thou, width 60 with end radius 0 is a rectangle; radius 30
// with extents 50 and 50 is a finger of length 100; radius 30 with extents 30 and 30 sets the size
// alone.
CPadStyle* CImportUlti::PadStyleFromSizes(int code, int extent1, int extent2, int width, int endRadius, int drill) {
    // Tested before the lookup, so a record without a width leaves no empty style behind.
    if (width == 0) return nullptr;
    CPadStyle* style = PadStyleOfCode(code, true);
    if (!style) return nullptr;
    // The table's sizes are whole thou, and an odd width has an end radius of
    // half a thou less; so sizes count as equal within 2 thou.
    const long long tolerance = CDesign::ThouToDsu(2);
    auto differs = [&](long long a, long long b) { return std::llabs(a - b) > tolerance; };
    // The two extents add up to the length, summed in 64 bits and clamped because two large ints
    // could overflow.
    const int length = static_cast<int>(std::clamp<long long>(static_cast<long long>(extent1) + extent2, INT32_MIN, INT32_MAX));
    if (endRadius == 0 || differs(2LL * endRadius, width)) {
        style->SetShape(PadRectangle);
        style->SetSize(width);
        style->SetLength(length);
    } else if (differs(endRadius, extent1) || differs(endRadius, extent2)) {
        style->SetShape(PadFinger);
        style->SetSize(width);
        style->SetLength(length);
    } else {
        // Both extents match the end radius, so the pad is as long as it is wide, and the shape
        // and length stay as the style has them.
        style->SetSize(width);
    }
    // Zero means no drill was given, and a drill set by an earlier record is kept.
    if (drill != 0) style->SetDrill(drill);
    return style;
}

namespace {

// The place of a file number in one of the worker's tables, made when asked
// for; null for a negative number, or one the file cannot hold (`outOfRange`).
template <class T>
T** TablePlace(std::vector<T*>& table, int number, int limit, bool grow, bool& outOfRange) {
    // Negative numbers return null without setting the flag, so callers note only numbers that are
    // too large.
    outOfRange = number >= limit;
    if (number < 0 || outOfRange) return nullptr;
    const auto index = static_cast<std::size_t>(number);
    if (index >= table.size()) {
        if (!grow) return nullptr;
        table.resize(index + 1, nullptr);
    }
    // This points into the vector, so it is valid only until the table next grows.
    return &table[index];
}

}  // namespace

// With create set, a net may be used before its record is read: it starts unnamed with the default
// net class, and ReadNetSection names it later.
CNet* CImportUlti::NetOfNumber(int number, bool create) {
    bool outOfRange = false;
    CNet** place = TablePlace(m_Nets, number, kMaxNetNumber, create, outOfRange);
    if (outOfRange) Note("net number " + std::to_string(number) + " is out of range");
    if (!place || *place || !create) return place ? *place : nullptr;
    *place = m_pDesign->AddNet("");
    (*place)->SetNetClass(m_pDesign->GetDefaults()->GetNetClass());
    return *place;
}

// An empty place is filled first from a design style named by the number, as "7" for 7. Otherwise
// a style 3 thou wide is added, whose width ReadTrackStyleSection can later replace.
CTrackStyle* CImportUlti::TrackStyleOfNumber(int number, bool create) {
    bool outOfRange = false;
    CTrackStyle** place = TablePlace(m_TrackStyles, number, kMaxTrackStyleNumber, create, outOfRange);
    if (outOfRange) Note("track style number " + std::to_string(number) + " is out of range");
    if (!place || *place || !create) return place ? *place : nullptr;
    const std::string name = std::to_string(number);
    *place = m_pDesign->FindTrackStyle(name.c_str());
    if (!*place) *place = m_pDesign->AddTrackStyle(name.c_str(), CDesign::ThouToDsu(3));
    return *place;
}

// A style of the same width is reused whatever its name; names are tried from "1" only when a new
// style is needed.
CLineStyle* CImportUlti::LineStyleOfWidth(int width) {
    if (CLineStyle* style = m_pDesign->FindLineStyle(width)) return style;
    CString name("1");
    while (m_pDesign->FindLineStyle(name)) NextName(name);
    return m_pDesign->AddLineStyle(name, width);
}

CTextStyle* CImportUlti::TextStyleOfSize(int size) {
    POSITION pos;
    for (CTextStyle* style = m_pDesign->FirstTextStyle(pos); style; style = m_pDesign->NextTextStyle(pos))
        if (style->GetHeight() == size) return style;
    CString name("1");
    // Each candidate name needs a fresh walk over the styles, since an earlier one may hold it.
    for (;;) {
        bool used = false;
        for (CTextStyle* style = m_pDesign->FirstTextStyle(pos); style && !used; style = m_pDesign->NextTextStyle(pos))
            used = style->GetName() == name;
        if (!used) break;
        NextName(name);
    }
    return m_pDesign->AddTextStyle(name, size, CDesign::ThouToDsu(5), false, nullptr);
}

// Repeated calls with the same name and symbol give the same component. If U1 exists for another
// symbol, the next name is tried, and a component there is reused if its symbol matches. The
// symbol must not be null.
CComponent* CImportUlti::FindOrAddComponent(CString name, const CSymbol* symbol) {
    for (;;) {
        POSITION pos;
        CComponent* first = m_pDesign->FirstComponent(pos, name);
        if (!first) break;
        // The component made for a symbol names it as its footprint.
        for (CComponent* c = first; c; c = m_pDesign->NextComponent(pos, name))
            if (c->GetPcbSymbol().CompareNoCase(symbol->GetName()) == 0) return c;
        NextName(name);
    }
    CComponent* component = m_pDesign->AddComponent(name, "");
    if (!component) return nullptr;
    component->SetPcbSymbol(symbol->GetName());
    component->SetPackage("1");
    component->SetPinCount(symbol->CountPads());
    return component;
}

// File layers count from 1, so number 1 is entry 0; zero, negative and too large numbers give
// null.
CLayer* CImportUlti::FileLayer(int number) const {
    if (number <= 0 || static_cast<std::size_t>(number) > m_Layers.size()) return nullptr;
    return m_Layers[static_cast<std::size_t>(number) - 1];
}

}  // namespace ultimate
