// The design styles that items made with an aperture use, found or added
// by their values and cached in the aperture.
#include <string>

#include "design/design.h"
#include "gerber/import_gerber.h"

namespace tessellan {

namespace {

std::string StyleName(int dCode) { return "D" + std::to_string(dCode); }

// The member pointer lets one helper serve track, line and pad styles; the null position asks for
// the start of the list.
template <class Style>
Style* FirstOf(Style* (CDesign::*first)(POSITION&) const, const CDesign& design) {
    POSITION pos = nullptr;
    return (design.*first)(pos);
}

// A design without pad styles flashes with this one.
CPadStyle* DefaultPadStyle(CDesign& design) {
    if (CPadStyle* first = FirstOf(&CDesign::FirstPadStyle, design)) return first;
    CPadStyleValues values;
    values.shape = PadRound;
    values.size = 15240;
    values.drill = 8890;
    values.plated = true;
    return design.AddPadStyle("Pad", values);
}

// RS-274-D: the design's style named after the D code, else its first, stands for the aperture.
template <class Style>
CAperture* ApertureFromWidthStyle(CApertureTable& table, int dCode, Style* named, Style* first) {
    // The style's width becomes the size of a shape 0 record. Because the record enters the table,
    // the next use of the D code finds it by number. With no style at all nothing is inserted and
    // the result is null.
    Style* style = named ? named : first;
    return style ? table.Insert(dCode, 0, style->GetWidth(), 0, 0, CAngle(), 0) : nullptr;
}

}  // namespace

// Looks for the aperture first, then for its cached style, then for a style with the D code's
// name, and last for one that matches by value. The result is kept in the aperture, so later draws
// with it skip the searches.
CTrackStyle* CImportGerber::TrackStyleFor(int dCode) {
    if (!m_pDesign) return nullptr;
    const std::string name = StyleName(dCode);
    CAperture* aperture = m_ApertureTable.FindByNumber(dCode);
    if (!aperture)
        aperture = ApertureFromWidthStyle(m_ApertureTable, dCode, m_pDesign->FindTrackStyle(name.c_str()),
                                          FirstOf(&CDesign::FirstTrackStyle, *m_pDesign));
    if (!aperture) return FirstOf(&CDesign::FirstTrackStyle, *m_pDesign);
    if (aperture->m_pTrackStyle) return aperture->m_pTrackStyle;
    CTrackStyle* named = m_pDesign->FindTrackStyle(name.c_str());
    // The name alone is not enough: the design may already hold a "D10" of another width. With an
    // aperture size of 254 and a "D10" of width 300, the search by value below decides instead.
    if (named && named->GetWidth() == aperture->m_Size) {
        aperture->m_pTrackStyle = named;
    } else {
        const CTrackStyle wanted(name.c_str(), aperture->m_Size);
        aperture->m_pTrackStyle = m_pDesign->FindTrackStyleMatch(&wanted);
    }
    return aperture->m_pTrackStyle;
}

CLineStyle* CImportGerber::LineStyleFor(int dCode) {
    if (!m_pDesign) return nullptr;
    auto findOrAdd = [this](const std::string& name, int width) {
        CLineStyle* named = m_pDesign->FindLineStyle(name.c_str());
        if (named && named->GetWidth() == width) return named;
        const CLineStyle wanted(name.c_str(), width);
        return m_pDesign->FindLineStyleMatch(&wanted);
    };
    // Regions are filled areas: their outline has no width.
    if (m_bRegion) return findOrAdd(StyleName(0), 0);
    // The region case has returned above without touching an aperture, so the zero-width outline
    // style does not end up in an aperture's cache.
    const std::string name = StyleName(dCode);
    CAperture* aperture = m_ApertureTable.FindByNumber(dCode);
    if (!aperture)
        aperture = ApertureFromWidthStyle(m_ApertureTable, dCode, m_pDesign->FindLineStyle(name.c_str()),
                                          FirstOf(&CDesign::FirstLineStyle, *m_pDesign));
    if (!aperture) return FirstOf(&CDesign::FirstLineStyle, *m_pDesign);
    if (!aperture->m_pLineStyle) aperture->m_pLineStyle = findOrAdd(name, aperture->m_Size);
    return aperture->m_pLineStyle;
}

// A cached style serves again unless a through pad asks for another drill, since the drill is part
// of the style's values. The cache then takes the newly found style, so it holds the latest one
// and not one for each drill.
CPadStyle* CImportGerber::PadStyleFor(CAperture* aperture, bool through, int hole) {
    if (!m_pDesign) return nullptr;
    if (!aperture) return DefaultPadStyle(*m_pDesign);
    if (aperture->m_pPadStyle && (!through || hole == aperture->m_pPadStyle->GetDrill())) return aperture->m_pPadStyle;
    // A through pad needs some drill: the caller's hole comes first, then the aperture's own, then
    // half its size, so a size of 1000 without a hole is drilled 500.
    if (through && hole == 0) hole = aperture->m_Hole ? aperture->m_Hole : aperture->m_Size / 2;
    CPadStyleValues values;
    values.shape = aperture->m_Shape;
    values.size = aperture->m_Size;
    values.length = aperture->m_Length;
    values.drill = hole;
    values.plated = true;
    const std::string name = StyleName(aperture->m_Number);
    // The D code's name is offered only while no pad style in the design bears it, so that two
    // styles with different values do not share one name.
    const CPadStyle wanted(m_pDesign->FindPadStyle(name.c_str()) ? "" : name.c_str(), values);
    aperture->m_pPadStyle = m_pDesign->FindOrAddPadStyleMatch(&wanted);
    return aperture->m_pPadStyle;
}

// Builds a table record from the pad style named after the D code, or from the default one, for a
// number the file did not define. The second and third dimensions are copied only for shapes that
// have them and are 0 otherwise.
CAperture* CImportGerber::ApertureFromPadStyle(int dCode) {
    if (!m_pDesign) return nullptr;
    CPadStyle* style = m_pDesign->FindPadStyle(StyleName(dCode).c_str());
    if (!style) style = DefaultPadStyle(*m_pDesign);
    if (!style) return nullptr;
    const int shape = style->GetShape();
    return m_ApertureTable.Insert(dCode, shape, style->GetSize(),
                                  CPadStyle::HasSecondDimension(shape) ? style->GetLength() : 0,
                                  CPadStyle::HasThirdDimension(shape) ? style->GetThird() : 0, CAngle(),
                                  style->GetDrill());
}

// Gives an existing pad the aperture's shape and size while its drill and other values stay. A
// style with exceptions is returned as it is. The result is not cached in the aperture, because it
// depends on the pad's own style as well.
CPadStyle* CImportGerber::ApplyAperture(CAperture* aperture, CPadStyle* style, CLayer*) {
    if (!aperture || !style || style->CountExceptions() > 0 || !m_pDesign) return style;
    // Other items share the style: the flashed pad gets a style of the new values instead.
    CPadStyleValues values = style->GetValues();
    values.shape = aperture->m_Shape;
    values.size = aperture->m_Size;
    // Length 0 means the aperture has no second dimension, so the style's own length is kept.
    if (aperture->m_Length != 0) values.length = aperture->m_Length;
    if (values == style->GetValues()) return style;
    const std::string name = StyleName(aperture->m_Number);
    const CPadStyle wanted(m_pDesign->FindPadStyle(name.c_str()) ? "" : name.c_str(), values);
    return m_pDesign->FindOrAddPadStyleMatch(&wanted);
}

}  // namespace tessellan
