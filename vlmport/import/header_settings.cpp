// The rest of the header (units, colours, via definitions, default text,
// router lines, spacing, layers) and the defaults a new design takes.
#include "bias_letters.h"
#include "design/design.h"
#include "import_vlm.h"
#include "spacing_pairs.h"

namespace vlmport {

namespace {

constexpr int kPaletteSize = 16;
constexpr int kRouterLines = 4;
constexpr int kTranslatedGridStep = 25400;
constexpr int kTranslatedSnapMode = 2;

}  // namespace

void CImportVLM::RestOfHeader(bool full) {
    ReadUnitsLine();
    NextLine();
    NextLine();
    ReadColours();
    ReadViaDefinitions();
    ReadStandardText();
    ReadRouterLines();
    if (full) {
        ReadSpacing();
        ReadLayers();
    }
}

void CImportVLM::ReadUnitsLine() {
    // A file without an origin record stopped the header check at its units
    // line, which is then read where it stands.
    if (!m_bAtUnits) NextLine();
    if (PeekIs("__units")) {
        NextToken();
        m_Reader.ReadUnits();
    }
}

void CImportVLM::ReadColours() {
    if (!PeekIs("__colours")) return;
    NextToken();
    const int count = ReadInt();
    for (int i = 0; i < count; ++i) {
        const int colour = ReadInt();
        // Values index the palette; no writer writes others.
        if (colour < 0 || colour >= kPaletteSize) Invalid();
        m_Colours.push_back(colour);
        NextLine();
    }
}

void CImportVLM::ReadViaDefinitions() {
    int number = 0;
    while (PeekIs("__viadef")) {
        NextToken();
        m_ViaDefinitions[++number] = ReadPadStyle();
        NextLine();
    }
}

void CImportVLM::ReadStandardText() {
    if (!PeekIs("__stdtext")) return;
    NextToken();
    m_TextHeight = ReadLength();
    m_TextLineWidth = ReadLength();
    NextLine();
}

void CImportVLM::ReadRouterLines() {
    if (!PeekIs("__router")) return;
    for (int i = 0; i < kRouterLines; ++i) NextLine();
}

void CImportVLM::ReadSpacing() {
    if (!PeekIs("__spacing")) return;
    CDesignSpacings* spacings = m_pDesign->GetDesignSpacings();
    for (const SpacingPair& pair : SpacingPairs()) {
        NextLine();
        NextToken();
        const int value = ReadLength();
        spacings->SetSpacing(pair.first, pair.second, value);
    }
    NextLine();
}

void CImportVLM::ReadLayers() {
    if (!PeekIs("__layers")) return;
    NextToken();
    const int count = ReadInt();
    for (int i = 0; i < count; ++i) {
        NextLine();
        CLayer* layer = ReadLayer();
        const CString letter = NextToken();
        if (letter == "P") {
            const CString netName = NextToken();
            CNet* net = m_VLMDesign.FindNetByFileName(netName);
            if (!net) net = m_VLMDesign.AddNet(netName);
            // A plane of that net: without the plane bias it would be written back as "U".
            if (layer) {
                layer->SetNet(net);
                layer->SetBias(BiasPlane);
            }
        } else if (layer) {
            layer->SetBias(BiasOfLetter(letter.view()));
        }
    }
    NextLine();
}

void CImportVLM::Defaults() {
    CDefaults* defaults = m_pDesign->GetDefaults();
    if (m_pDesign->IsPcb()) {
        if (auto via = m_ViaDefinitions.find(1); via != m_ViaDefinitions.end()) defaults->SetViaStyle(via->second);
    } else if (CPadStyle* junction = defaults->GetJunctionStyle()) {
        junction->SetShape(0);
        junction->SetSize(0);
        junction->SetLength(0);
    }
    // Files without "__stdtext" keep the host's text sizes.
    if (m_TextHeight > 0) {
        for (CTextStyle* style : {m_pDesign->GetPinNumberTextStyle(), m_pDesign->GetPinNameTextStyle(),
                                  m_pDesign->GetSymbolNameTextStyle()}) {
            if (!style) continue;
            style->SetWidth(m_TextHeight);
            style->SetLineWidth(m_TextLineWidth);
        }
    }
    if (m_bTranslated) {
        m_pDesign->GetWorkingGrid()->SetStep(kTranslatedGridStep);
        m_pDesign->GetWorkingGrid()->SetSnapMode(kTranslatedSnapMode);
    }
    LayerOfToken("1");
}

}  // namespace vlmport
