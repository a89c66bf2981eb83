// Nets (nodes, vias, classes) and copper tracks, for design files (missing
// nets added) and router results (missing nets reported).
#include "design/design.h"
#include "import_vlm.h"
#include "instance_names.h"
#include "utility/app_error.h"

namespace vlmport {

namespace {

constexpr UINT kMsgMissingNet = 8001;
constexpr UINT kMsgDuplicatedPin = 8024;
constexpr UINT kMsgUnknownPin = 8034;
constexpr const char* kFreeCopperName = "__NC__";


}  // namespace

// Pads are numbered from 1 in the design's order. The list is rebuilt when the pad count differs
// from the one it was made at; a number outside it gives null, and NetNodes then makes no node.
CPadItem* CImportVLM::FindFreePad(int number) {
    if (m_FreePadsCounted != m_pDesign->CountPads()) {
        m_FreePads.clear();
        POSITION pos = nullptr;
        for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) m_FreePads.push_back(pad);
        m_FreePadsCounted = m_pDesign->CountPads();
    }
    if (number < 1 || number > static_cast<int>(m_FreePads.size())) return nullptr;
    return m_FreePads[static_cast<std::size_t>(number - 1)];
}

void CImportVLM::ConnectionTarget(const CString& reference, CString& name, CString& suffix) const {
    if (const auto placed = m_PlacedReferences.find(reference.view()); placed != m_PlacedReferences.end()) {
        name = placed->second.name;
        suffix = placed->second.suffix;
        return;
    }
    // No reference of this text was placed (router results name the open
    // design's instances): an instance of exactly that name wins, else the
    // same reading of the name as a reference's.
    if (m_pDesign->FindComponentInstance(reference)) {
        name = reference;
        suffix.Empty();
        return;
    }
    // A connection never makes an instance, so a suffix holds only if the existing instance has
    // that gate. If R1 has no gate "A", "R1A" is read as a whole name, and NetNodes reports the
    // pin as unknown when there is no such instance.
    ReadReference(*m_pDesign, reference, kNoNewInstance, name, suffix);
}

// Expects the reader on the "__nets" line and leaves it on the line after the last net's lines. A
// missing keyword aborts the run, as the counts that follow could not be relied on.
void CImportVLM::Nets(bool addMissing) {
    if (NextToken() != "__nets") {
        CAppError::ReportError(kMsgDamagedSection);
        m_Result = ConduixAborted;
        return;
    }
    const int count = ReadInt();
    for (int i = 0; i < count && m_Result == ConduixNone; ++i) {
        NextLine();
        m_Reader.NextTokenView();
        const CString name = NextToken();
        const int nodes = ReadInt();
        // A net without nodes is not added here; it can still come into being in TrackBlock if it
        // has tracks.
        if (nodes == 0) continue;
        CNet* net = m_VLMDesign.FindNetByFileName(name);
        if (!net) {
            if (addMissing)
                net = m_VLMDesign.AddNet(name);
            else if (name != m_VLMDesign.GetNoNetName())
                Error(kMsgMissingNet, name);
            // The no-net copper of router results has no net here: its
            // lines are passed over like those of a missing net.
        }
        // Called for a null net as well, because its node lines must be read past for the next net
        // to start on its own line.
        NetNodes(net, nodes);
    }
    NextLine();
}

void CImportVLM::NetNodes(CNet* net, int count) {
    int lines = count;
    bool widthsSeen = false;
    for (int j = 0; j < lines; ++j) {
        NextLine();
        enum class Kind { Widths, Con, Pad, Via, Other };
        const Kind kind = [](std::string_view keyword) {
            if (keyword == "__widths") return Kind::Widths;
            if (keyword == "__con") return Kind::Con;
            if (keyword == "__pad") return Kind::Pad;
            if (keyword == "__via") return Kind::Via;
            return Kind::Other;
        }(m_Reader.NextTokenView());
        if (kind == Kind::Widths) {
            // The widths line stands among the node lines without being counted.
            if (!widthsSeen) ++lines;
            // Only the first widths line lengthens the loop: a count of 3 with one such line makes
            // 4 lines, of which 3 are nodes. Without this the last node would be taken for the
            // next net's line.
            widthsSeen = true;
            // A net that already has a class keeps it, so the file's widths do not replace the
            // class of a net found in the open design.
            if (net && !net->GetNetClass()) NetWidths(net);
            continue;
        }
        if (!net) continue;
        CPadItem* pad = nullptr;
        if (kind == Kind::Con) {
            const CString reference = NextToken();
            const int pin = ReadInt();
            CString pinText;
            pinText.Format("%d", pin);
            CString name;
            CString suffix;
            ConnectionTarget(reference, name, suffix);
            CComponentInstance* instance = m_pDesign->FindComponentInstance(name);
            // This is only a warning: the pin is still connected on the instance found by that
            // name. The flag is tested first to spare the workspace query while nothing is marked.
            if (instance && m_bDuplicatesMarked && instance->HasValue(m_DuplicateWorkspace))
                Warning(kMsgDuplicatedPin, name, pinText);
            pad = CVLMDesign::GetPad(CVLMDesign::GetSymbolInstance(instance, suffix), pin);
            if (!pad) {
                // Passing over it would leave the net without that pin, unseen.
                CString line;
                line.Format("%d", m_File.GetLineNumber());
                Error(kMsgUnknownPin, m_FilePath, line, reference, pinText);
                continue;
            }
        } else if (kind == Kind::Pad) {
            pad = FindFreePad(ReadInt());
        } else if (kind == Kind::Via) {
            const auto definition = m_ViaDefinitions.find(ReadInt());
            CPadStyle* style = definition != m_ViaDefinitions.end() ? definition->second : nullptr;
            // The via's style is chosen in three steps: the definition the line numbers, then the
            // net class's via, then the design's default.
            if (!style && net->GetNetClass()) style = net->GetNetClass()->GetViaStyle();
            if (!style) style = m_pDesign->GetDefaults()->GetViaStyle();
            const CPoint point = ReadPoint();
            m_VLMDesign.AddVia(net, point, style);
        }
        // A pad that already has a node is left alone, so a pin listed under two nets stays with
        // the first. Via lines leave pad null and add no node here.
        if (pad && !pad->GetNode()) m_VLMDesign.AddNode(net, pad);
    }
}

void CImportVLM::NetWidths(CNet* net) {
    // Each call takes the next token, so the order is the file's: nominal width, minimum width,
    // via definition, guard spacing. A via number without a definition gives a null style.
    CTrackStyle* nominal = m_VLMDesign.FindTrackStyle(ReadLength());
    CTrackStyle* minimum = m_VLMDesign.FindTrackStyle(ReadLength());
    const auto definition = m_ViaDefinitions.find(ReadInt());
    CPadStyle* via = definition != m_ViaDefinitions.end() ? definition->second : nullptr;
    net->SetNetClass(m_VLMDesign.FindNetClass(0, nominal, minimum, via));
    net->SetGuardSpacing(ReadLength());
}

void CImportVLM::Tracks(bool addMissing) {
    // Forgets the layer found in an earlier section, so the first segment built here looks its
    // token up again.
    m_TrackLayerCount = -1;
    NextLine();
    while (PeekIs("__segments") && m_Result == ConduixNone) TrackBlock(addMissing);
}

void CImportVLM::TrackBlock(bool addMissing) {
    // The name is the optional third token after the keyword and the count; without it the net is
    // looked up by an empty name.
    const bool named = m_Reader.TokensOnLine() >= 3;
    m_Reader.NextTokenView();
    const int count = ReadInt();
    if (count == 0) {
        NextLine();
        return;
    }
    const CString name = named ? NextToken() : CString();
    CNet* net = m_VLMDesign.FindNetByFileName(name);
    bool build = true;
    if (!net) {
        if (addMissing) {
            net = m_VLMDesign.AddNet(name);
        } else if (name == kFreeCopperName || name == m_VLMDesign.GetNoNetName()) {
            // The block's lines are still read in full, but nothing is made of them.
            build = false;
        } else {
            // Here build stays true: the routed segments are dropped for want of a net, but
            // segments on non-electrical layers still become free copper.
            Error(kMsgMissingNet, name);
        }
    }
    // A net that got no class from a widths line takes via definition 1, or a null via where the
    // file defines none.
    if (net && !net->GetNetClass()) {
        const auto first = m_ViaDefinitions.find(1);
        net->SetNetClass(
            m_VLMDesign.FindNetClass(0, nullptr, nullptr, first != m_ViaDefinitions.end() ? first->second : nullptr));
    }
    // Taken before the loop, so that a design without copper is spared the edge test for every
    // fixed segment.
    const bool anyCopper = m_pDesign->CountCopper() > 0;
    CFreeCopper* copper = nullptr;
    // The routed segments are added together after the block: nothing else
    // the loop does looks at the net's tracks. A block broken off midway
    // still gets those read before the break, as one by one it would.
    std::vector<CVLMDesign::RoutedSegment>& routedSegments = m_RoutedSegments;
    routedSegments.clear();
    try {
        for (int i = 0; i < count; ++i) {
            NextLine();
            const CPoint start = ReadPoint();
            const CPoint end = ReadPoint();
            const int width = ReadLength();
            CLayer* layer = nullptr;
            // The token is read in the condition's first part so that it is consumed even when
            // nothing is built; otherwise ReadArcSweep would start on the layer.
            if (const std::string_view token = m_Reader.NextTokenView(); build) {
                // Segments mostly run on one layer: its token is looked up
                // once a section.
                if (m_TrackLayerCount < 0 || token != m_TrackLayerToken.view() ||
                    m_pDesign->CountLayers() != m_TrackLayerCount) {
                    m_pTrackLayer = LayerOfToken(token);
                    m_TrackLayerToken = CString(token);
                    // Counted after the lookup, which may itself have added the layer; an earlier
                    // count would force the next segment to look up again.
                    m_TrackLayerCount = m_pDesign->CountLayers();
                }
                layer = m_pTrackLayer;
            }
            const ArcSweep sweep = ReadArcSweep();
            const bool routed = ReadInt() == 1;
            const bool fixed = ReadInt() == 1;
            if (!build) continue;
            if (fixed && anyCopper &&
                m_VLMDesign.IsCopperEdge(start, end, width, layer, net, sweep.sweep, sweep.direction))
                continue;
            // Successive segments on non-electrical layers are chained into one copper shape: the
            // first gives start and end, later ones only their ends, so A to B and B to C become
            // A, B, C. The first segment's width and layer hold for the whole shape. A null layer
            // is treated like an electrical one.
            if (layer && !layer->IsElectrical()) {
                if (!copper) {
                    copper = m_pDesign->AddCopper();
                    copper->SetStyle(m_VLMDesign.FindLineStyle(width));
                    copper->SetLayer(layer);
                    copper->GetShape().Start(start);
                }
                copper->GetShape().InsertSegmentAfterEnd(end, sweep.sweep, sweep.direction);
                continue;
            }
            // The first other segment after such a chain adds its end to the shape and closes it,
            // so a later non-electrical segment starts new copper.
            if (copper) {
                copper->GetShape().InsertSegmentAfterEnd(end, sweep.sweep, sweep.direction);
                copper = nullptr;
            }
            if (!routed || !net) continue;
            routedSegments.push_back(
                {start, end, layer, sweep.sweep, sweep.direction, m_VLMDesign.FindTrackStyle(width), fixed});
        }
    } catch (...) {
        if (net) m_VLMDesign.AddRoutedBlock(net, routedSegments, false);
        throw;
    }
    if (net) m_VLMDesign.AddRoutedBlock(net, routedSegments, build);
    // Has to follow AddRoutedBlock, since the block's tracks are not in the net before that.
    if (net && build) m_VLMDesign.JoinTwoTrackJunctions(net);
    // Moves to the line after the block, where the loop in Tracks looks for the next "__segments".
    NextLine();
}

}  // namespace vlmport
