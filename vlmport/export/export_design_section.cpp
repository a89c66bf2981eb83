// The "__design" section: texts, references, free pads, nets, and the
// outlines and copper of a PCB design or the tracks of a schematic.
#include <vector>

#include "design/design.h"
#include "export/export_vlm.h"
#include "net_names.h"
#include "pad_codes.h"

namespace vlmport {

namespace {

// A missing layer counts as neither electrical nor documentation, so an item without one is left
// out of both the copper and the silk blocks.
bool IsElectrical(const CLayer* layer) { return layer && layer->GetUsage() == UsageElectrical; }
bool IsDocumentation(const CLayer* layer) { return layer && layer->GetUsage() == UsageDocumentation; }

}  // namespace

// Needs WriteDefinitions to have run, since WriteNets names pins by the pad places recorded there.
// The first four parts are common to both kinds of design; just the last depends on the kind.
void CExportVLM::WriteDesignSection() {
    Token("__design");
    m_Writer.EndLine();
    WriteDesignTexts();
    WriteReferences();
    WriteFreePads();
    WriteNets();
    if (IsPcb())
        WriteOutlinesAndCopper();
    else
        WriteSchematicTracks();
}

// Writes the texts of every layer. In a PCB design a text on an electrical layer appears a second
// time, as a box among the copper tracks.
void CExportVLM::WriteDesignTexts() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    Token("__text");
    m_Writer.Int(design.CountText());
    m_Writer.EndLine();
    POSITION pos = nullptr;
    for (const CFreeText* text = design.FirstText(pos); text; text = design.NextText(pos))
        WriteTextRecord(*text, text->GetPosition(), text->GetRotation());
    BlankLine();
}

// Writes one record per placed symbol and then one per free pad, which is posed as an instance of
// the one-pad part of its style.
void CExportVLM::WriteReferences() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    Token("__references");
    // The count is by symbol instance, not by component instance: a component instance with two
    // placed symbols adds two records.
    m_Writer.Int(design.CountPads() + m_VLMDesign.CountSymbolInstances());
    m_Writer.EndLine();
    POSITION pos = nullptr;
    for (const CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
         instance = design.NextComponentInstance(pos)) {
        const CString part = ReferencePart(instance);
        const bool marked = IsMarked(instance);
        bool first = false, second = false, third = false, fourth = false;
        instance->GetNameDisplayed(first, second, third, fourth);
        // Packs the display flags into one number, with 1, 2 and 4 for the first three: first and
        // third shown gives 5. The fourth flag has no bit. The number belongs to the component
        // instance, so all its symbols repeat it.
        const int displayBits = (first ? 1 : 0) | (second ? 2 : 0) | (third ? 4 : 0);
        POSITION symbolPos = nullptr;
        for (const CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(symbolPos); symbolInstance;
             symbolInstance = instance->NextSymbolInstance(symbolPos)) {
            Token("__reference");
            Token(symbolInstance->GetName());
            m_Writer.EndLine();
            Token(part);
            m_Writer.EndLine();
            Token("__values");
            // The attributes belong to the component instance and are written again in full under
            // each of its symbols.
            m_Writer.Int(instance->CountAttributes());
            m_Writer.EndLine();
            POSITION attributePos = nullptr;
            for (const CAttribute* attribute = instance->FirstAttribute(attributePos); attribute;
                 attribute = instance->NextAttribute(attributePos)) {
                Token("v=" + attribute->GetName() + ":" + attribute->GetValue());
                m_Writer.EndLine();
            }
            // The mirror flag goes in both places: the reader takes the
            // fifth field in a PCB design and the sixth in a schematic.
            const int mirrored = symbolInstance->IsMirrored() ? 1 : 0;
            m_Writer.Length(symbolInstance->GetPosition().x);
            m_Writer.Length(symbolInstance->GetPosition().y);
            m_Writer.Int(0);
            // The definition of a marked instance is already turned, so writing its rotation here
            // as well would apply it twice.
            m_Writer.Rotation(marked ? CAngle() : symbolInstance->GetRotation());
            m_Writer.Int(mirrored);
            m_Writer.Int(mirrored);
            m_Writer.EndLine();
            // Without a value position the line still goes out, with zeros for place and rotation,
            // so that the record keeps its number of lines.
            const CValuePosition* value = symbolInstance->FindValuePosition(ValueName);
            m_Writer.Length(value ? value->GetPosition().x : 0);
            m_Writer.Length(value ? value->GetPosition().y : 0);
            m_Writer.Rotation(value ? value->GetRotation() : CAngle());
            m_Writer.Int(displayBits);
            m_Writer.EndLine();
        }
    }
    for (const CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) {
        const CString styleName = FreePadStyleName(pad->GetStyle());
        // The one-pad definition has rotation zero, so the whole turn of the pad must be given
        // here.
        const CAngle rotation = CAngle::AngleNormalize(pad->GetRotation() + CAngle(kPadTurnInFile));
        Token("__reference");
        Token(FreePadName(pad));
        m_Writer.EndLine();
        // Must equal the name WriteParts gives the part of this style, which joins the style name
        // to itself with a hyphen.
        Token(styleName + "-" + styleName);
        m_Writer.EndLine();
        Token("__values");
        m_Writer.Int(0);
        m_Writer.EndLine();
        m_Writer.Length(pad->GetPosition().x);
        m_Writer.Length(pad->GetPosition().y);
        m_Writer.Int(0);
        m_Writer.Rotation(rotation);
        m_Writer.Int(0);
        m_Writer.Int(0);
        m_Writer.EndLine();
        // A free pad has no value position of its own here, so the value line repeats the pad's
        // position and rotation with no display bits set.
        m_Writer.Length(pad->GetPosition().x);
        m_Writer.Length(pad->GetPosition().y);
        m_Writer.Rotation(rotation);
        m_Writer.Int(0);
        m_Writer.EndLine();
    }
    BlankLine();
}

// Lists the free pads a second time, now with style and layer. They carry no name here, and they
// go out in the same order as their references.
void CExportVLM::WriteFreePads() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    Token("__freepads");
    m_Writer.Int(design.CountPads());
    m_Writer.EndLine();
    POSITION pos = nullptr;
    for (const CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) {
        m_Writer.Length(pad->GetPosition().x);
        m_Writer.Length(pad->GetPosition().y);
        WritePadStyle(pad->GetStyle());
        WriteLayerToken(pad->GetLayer());
        m_Writer.Rotation(CAngle::AngleNormalize(pad->GetRotation() + CAngle(kPadTurnInFile)));
        m_Writer.EndLine();
    }
    BlankLine();
}

// Writes each net with its nodes. In a PCB design, nets that have nodes also get a widths line,
// and one extra net without nodes closes the list.
void CExportVLM::WriteNets() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    Token("__nets");
    // The extra one is the no-net entry written after the loop; a schematic has none.
    m_Writer.Int(design.CountNets() + (IsPcb() ? 1 : 0));
    m_Writer.EndLine();
    POSITION pos = nullptr;
    for (const CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        const int nodes = CVLMDesign::CountNetNodes(net);
        Token("__net");
        Token(FileNetName(design, net->GetName()));
        m_Writer.Int(nodes);
        m_Writer.EndLine();
        // The reader takes a net of no nodes as one line; a widths line
        // there would be read as the next net.
        if (IsPcb() && nodes > 0) WriteWidthsLine(*net);
        POSITION nodePos = nullptr;
        for (const CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos)) {
            const CNodeItem* item = node->GetItem();
            // The item's type picks the record: a component pad and a free pad become connections,
            // a via gets its own form. An item of another type writes no line.
            if (const auto* pad = dynamic_cast<const CPadInstance*>(item)) {
                const CSymbolInstance* symbolInstance = pad->GetSymbolInstance();
                // The pin is named by the pad's place in the written
                // definition, which is its number unless the numbers leave gaps.
                const auto place = m_WrittenPadPlace.find(pad->GetSourcePad());
                Token("__con");
                Token(symbolInstance ? symbolInstance->GetName() : CString());
                // With pads numbered 1, 2 and 5, pad 5 was written third and goes out as 3. A pad
                // that is not in the map falls back to its terminal number.
                m_Writer.Int(place != m_WrittenPadPlace.end() ? place->second : pad->GetTerminalNumber());
                m_Writer.EndLine();
            } else if (const auto* via = dynamic_cast<const CVia*>(item)) {
                Token("__via");
                // A via has no reference to name, so it is given by the number of its style and
                // its position.
                m_Writer.Int(NumberOf(via->GetStyle()));
                m_Writer.Length(via->GetPosition().x);
                m_Writer.Length(via->GetPosition().y);
                m_Writer.EndLine();
            } else if (const auto* freePad = dynamic_cast<const CFreePad*>(item)) {
                Token("__con");
                Token(FreePadName(freePad));
                // The definition of a free pad holds a single pad, so the pin is 1 whatever number
                // the pad itself has.
                m_Writer.Int(1);
                m_Writer.EndLine();
            }
        }
        StepProgress();
    }
    if (IsPcb()) {
        Token("__net");
        // Copper blocks that belong to no net use this same name, so the entry gives them a net to
        // refer to. With zero nodes it gets no widths line.
        Token(m_pVLMDesign->GetNoNetName());
        m_Writer.Int(0);
        m_Writer.EndLine();
    }
    BlankLine();
}

// Writes nominal width, minimum width, via style, spacing and a flag, from the net class if there
// is one and otherwise from the design's defaults. The design must have a defaults object, as it
// is used without a test.
void CExportVLM::WriteWidthsLine(const CNet& net) {
    const CDesign& design = *m_VLMDesign.GetDesign();
    const CDefaults& defaults = *design.GetDefaults();
    Token("__widths");
    if (const CNetClass* netClass = net.GetNetClass()) {
        m_Writer.Length(netClass->GetNominalWidth());
        m_Writer.Length(netClass->GetMinimumWidth());
        m_Writer.Int(NumberOf(netClass->GetViaStyle()));
        // The spacing is read from the net in both branches; the class does not supply it.
        m_Writer.Length(net.GetGuardSpacing());
        // The flag is 1 when either the net or its class holds a number in the slot, so a mark on
        // the class covers all its nets.
        m_Writer.Int(net.HasValue(m_NumberSlot) || netClass->HasValue(m_NumberSlot) ? 1 : 0);
    } else {
        const CTrackStyle* track = defaults.GetTrackStyle();
        m_Writer.Length(track ? track->GetWidth() : 0);
        // The defaults give no minimum width, so zero keeps the field in place.
        m_Writer.Int(0);
        m_Writer.Int(NumberOf(defaults.GetViaStyle()));
        m_Writer.Length(net.GetGuardSpacing());
        m_Writer.Int(net.HasValue(m_NumberSlot) || defaults.HasValue(m_NumberSlot) ? 1 : 0);
    }
    m_Writer.EndLine();
}

// Every section here states its count first. Each count must apply the same conditions as the loop
// that writes the blocks, or the two drift apart.
void CExportVLM::WriteOutlinesAndCopper() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    const CString& noNet = m_pVLMDesign->GetNoNetName();
    // The two settings differ just in the second flag. Outlines, areas and silk use this one; free
    // copper and text boxes use the other.
    const BlockExtras firstLine{true, false, 1, 1};
    const BlockExtras everyLine{true, true, 1, 1};

    POSITION pos = nullptr;
    // Just the first board is written, so it adds at most one to the outline count.
    const CBoard* board = design.FirstBoard(pos);
    // Areas are collected before writing because the count needs the filtered number. Areas of
    // another kind are not written by this method.
    std::vector<const CArea*> areas;
    for (const CArea* area = design.FirstArea(pos); area; area = design.NextArea(pos))
        if (area->GetKind() == AreaPlain) areas.push_back(area);
    Token("__outlines");
    m_Writer.Int((board ? 1 : 0) + static_cast<int>(areas.size()));
    m_Writer.EndLine();
    if (board) WriteShapeBlock("OUTLINE", board->GetShape(), board->GetWidth(), board->GetLayer(), firstLine);
    for (const CArea* area : areas) WriteShapeBlock("AREA", area->GetShape(), area->GetWidth(), area->GetLayer(), firstLine);

    // Every line of a copper block carries the routed and fixed flags: the
    // reader takes nine fields per line there.
    int blocks = 0;
    for (const CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        POSITION connectionPos = nullptr;
        for (const CConnection* connection = net->FirstConnection(connectionPos); connection;
             connection = net->NextConnection(connectionPos))
            if (connection->GetTrack()) ++blocks;
    }
    for (const CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos))
        if (IsElectrical(copper->GetLayer())) ++blocks;
    for (const CFreeText* text = design.FirstText(pos); text; text = design.NextText(pos))
        if (IsElectrical(text->GetLayer())) ++blocks;
    Token("__coppertracks");
    m_Writer.Int(blocks);
    m_Writer.EndLine();
    for (const CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        const CString name = FileNetName(design, net->GetName());
        POSITION connectionPos = nullptr;
        for (const CConnection* connection = net->FirstConnection(connectionPos); connection;
             connection = net->NextConnection(connectionPos))
            if (const CTrack* track = connection->GetTrack()) WriteTrackBlock(name, *track);
    }
    // Copper without a net goes under the no-net name, which WriteNets has listed as the last net.
    for (const CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos))
        if (IsElectrical(copper->GetLayer()))
            WriteShapeBlock(copper->GetNet() ? FileNetName(design, copper->GetNet()->GetName()) : noNet,
                            copper->GetShape(), copper->GetWidth(), copper->GetLayer(), everyLine);
    for (const CFreeText* text = design.FirstText(pos); text; text = design.NextText(pos)) {
        if (!IsElectrical(text->GetLayer())) continue;
        // The text is not drawn as letters; the rectangle around it takes its place as copper.
        const CBox box = text->GetExtents();
        CShape outline;
        outline.Start(box.GetLow());
        outline.InsertSegmentAfterEnd(CPoint(box.Right(), box.Bottom()));
        outline.InsertSegmentAfterEnd(box.GetHigh());
        outline.InsertSegmentAfterEnd(CPoint(box.Left(), box.Top()));
        // Returning to the low corner closes the rectangle. For left 0, right 100, bottom 0 and
        // top 50 the path is (0,0), (100,0), (100,50), (0,50), (0,0).
        outline.InsertSegmentAfterEnd(box.GetLow());
        const CTextStyle* style = text->GetStyle();
        WriteShapeBlock(noNet, outline, style ? style->GetLineWidth() : 0, text->GetLayer(), everyLine);
    }
    Token("__polygons");
    // No polygons are written; the heading with a zero count keeps the section in its place.
    m_Writer.Int(0);
    m_Writer.EndLine();

    // Takes free copper on documentation layers. Copper on a layer of any other usage is in
    // neither this list nor the electrical one, so this method does not write it.
    std::vector<const CFreeCopper*> silk;
    for (const CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos))
        if (IsDocumentation(copper->GetLayer())) silk.push_back(copper);
    Token("__silktracks");
    m_Writer.Int(static_cast<int>(silk.size()));
    m_Writer.EndLine();
    for (const CFreeCopper* copper : silk)
        WriteShapeBlock("__NC__", copper->GetShape(), copper->GetWidth(), copper->GetLayer(), firstLine);
    BlankLine();
}

// The schematic counterpart of the copper blocks: just routed connections are written, with no
// free copper or text boxes.
void CExportVLM::WriteSchematicTracks() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    Token("__tracks");
    // Counted in a pass of its own because the number precedes the blocks. Connections without a
    // track are skipped in both passes.
    int blocks = 0;
    POSITION pos = nullptr;
    for (const CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        POSITION connectionPos = nullptr;
        for (const CConnection* connection = net->FirstConnection(connectionPos); connection;
             connection = net->NextConnection(connectionPos))
            if (connection->GetTrack()) ++blocks;
    }
    m_Writer.Int(blocks);
    m_Writer.EndLine();
    for (const CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        // Made once per net, since every track block of the net carries the same name. It is built
        // by the same call as in WriteNets, so the tracks and the net list agree.
        const CString name = FileNetName(design, net->GetName());
        POSITION connectionPos = nullptr;
        for (const CConnection* connection = net->FirstConnection(connectionPos); connection;
             connection = net->NextConnection(connectionPos))
            if (const CTrack* track = connection->GetTrack()) WriteTrackBlock(name, *track);
    }
    BlankLine();
}

}  // namespace vlmport
