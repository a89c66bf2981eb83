// The header of the transfer file: kind, identity, via definitions, default
// text, and for a PCB design the router, spacing and layer sections.
#include <string>

#include "afx/app_name.h"
#include "bias_letters.h"
#include "design/design.h"
#include "export/export_vlm.h"
#include "export/router_settings.h"
#include "net_names.h"
#include "spacing_pairs.h"
#include "utility/version.h"

namespace vlmport {

// The calls follow the order of the sections in the file. WriteViaDefinitions does more than
// write: it leaves a number on each pad style it defines, so it has to run before anything that
// reads those numbers through NumberOf.
void CExportVLM::WriteHeader() {
    WriteKind();
    WriteIdentity();
    WriteComment();
    WriteViaDefinitions();
    WriteStandardText();
    if (IsPcb()) {
        WriteRouter();
        WriteSpacing();
        WriteLayers();
    }
    BlankLine();
}

void CExportVLM::WriteKind() {
    Token(IsPcb() ? "pcb" : "sch");
    m_Writer.EndLine();
}

void CExportVLM::WriteIdentity() {
    Token("__version");
    m_Writer.Int(m_Version);
    m_Writer.EndLine();
    Token("__origin");
    Token("VLMDESK");
    m_Writer.EndLine();
    // 1e-7 metres per file unit, as "%.8f" gives it: file units are design units.
    Token("__units");
    Token("0.00000010");
    m_Writer.EndLine();
    Token("__name");
    Token(m_VLMDesign.GetDesign()->GetPathName());
    m_Writer.EndLine();
}

void CExportVLM::WriteComment() {
    Token("__comment");
    Token(AfxGetAppName());
    CString version;
    // When the version cannot be read or is empty the token is left out, and the line ends after
    // the application name.
    if (GetApplicationVersion(version) && !version.IsEmpty()) Token(version);
    m_Writer.EndLine();
}

void CExportVLM::WriteViaDefinitions() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    // The slot value is both the style's number and the mark that it has been written, so a style
    // reached by several routes gets one record. Null styles are passed over and use up no number.
    auto define = [this](CPadStyle* style) {
        if (!style || style->HasValue(m_NumberSlot)) return;
        style->SetValue(m_NumberSlot, m_NextViaNumber++);
        Token("__viadef");
        WritePadStyle(style);
        m_Writer.EndLine();
    };
    // The default style comes first and so takes number 1 when there is one. If the defaults and a
    // net class share style A and a pad on a net uses B, two records result: A is 1 and B is 2.
    define(design.GetDefaults()->GetViaStyle());
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        if (const CNetClass* netClass = net->GetNetClass()) define(netClass->GetViaStyle());
        POSITION nodePos = nullptr;
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos))
            if (auto* item = dynamic_cast<CPadItem*>(node->GetItem())) define(item->GetStyle());
    }
}

void CExportVLM::WriteStandardText() {
    const CTextStyle* style = m_VLMDesign.GetDesign()->GetPinNumberTextStyle();
    Token("__stdtext");
    // Without a text style two zero lengths are written, so the line keeps its number of fields.
    m_Writer.Length(style ? style->GetHeight() : 0);
    m_Writer.Length(style ? style->GetLineWidth() : 0);
    m_Writer.EndLine();
    BlankLine();
}

void CExportVLM::WriteRouter() {
    const CRoutingParameters& settings = *m_VLMDesign.GetDesign()->GetRoutingParameters();
    auto value = [&settings](int id) { return static_cast<int>(ReadRouterSetting(settings, id)); };
    auto flag = [&value](int id) { return value(id) ? 1 : 0; };
    // Effort is stored in hundreds and the division drops the rest: 250 gives 2. A stored 50 gives
    // 0, which is written as 1 below.
    const int effort = value(RouterEffort) / 100;

    Token("__router");
    Token(RouterModeWord(value(RouterMode)));
    m_Writer.Int(value(RouterRoutingPasses));
    m_Writer.Int(value(RouterSmoothingPasses));
    m_Writer.Int(effort == 0 ? 1 : effort);
    m_Writer.Int(flag(RouterFinalSmooth));
    m_Writer.Int(flag(RouterFixResults));
    m_Writer.Int(flag(RouterMitre));
    m_Writer.Int(value(RouterFurtherSwitch));
    m_Writer.EndLine();
    m_Writer.Length(value(RouterTrackGrid));
    // This setting is a multiple of the track grid, not a distance, so it is written as a plain
    // integer and not through Length.
    m_Writer.Int(value(RouterViaGrid));
    m_Writer.EndLine();
    m_Writer.Int(flag(RouterOptimalExit));
    m_Writer.Int(flag(RouterAddVias));
    m_Writer.EndLine();
    // No keyword marks these four values, so only their place tells them apart; keep the order 15,
    // 14, 12, 13.
    m_Writer.Int(value(RouterLength15));
    m_Writer.Int(value(RouterLength14));
    m_Writer.Int(value(RouterLength12));
    m_Writer.Int(value(RouterLength13));
    m_Writer.EndLine();
    BlankLine();
}

void CExportVLM::WriteSpacing() {
    const CDesignSpacings& spacings = *m_VLMDesign.GetDesign()->GetDesignSpacings();
    Token("__spacing");
    m_Writer.EndLine();
    for (const SpacingPair& pair : SpacingPairs()) {
        Token(pair.name);
        m_Writer.Length(spacings.GetValue(pair.first, pair.second));
        m_Writer.EndLine();
    }
    BlankLine();
}

void CExportVLM::WriteLayers() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    // The order of this list decides the layer numbers: the first layer is written as 1, the next
    // as 2.
    const std::vector<CLayer*> layers = m_VLMDesign.LayerNumbering(UsageElectrical);
    Token("__layers");
    m_Writer.Int(static_cast<int>(layers.size()));
    m_Writer.EndLine();
    int number = 1;
    for (const CLayer* layer : layers) {
        m_Writer.Int(number++);
        // Only a plane layer that has a net takes this branch, and its row carries one more token,
        // the net name. A plane without a net falls through to the plain bias letter.
        if (layer->GetBias() == BiasPlane && layer->GetNet()) {
            Token("P");
            Token(FileNetName(design, layer->GetNet()->GetName()));
        } else {
            Token(LetterOfBias(layer->GetBias()));
        }
        Token(layer->GetName());
        m_Writer.EndLine();
    }
}

}  // namespace vlmport
