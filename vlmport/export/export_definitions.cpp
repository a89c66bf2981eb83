// Definitions (footprints and symbols, private footprints of special
// instances, one-pad footprints of free-pad styles), the pin-name index and
// the parts list.
#include <vector>

#include "design/design.h"
#include "export/export_vlm.h"
#include "figura/geometry.h"
#include "pad_codes.h"

namespace vlmport {

// A symbol as a definition writes it: turned about the origin (for a marked
// instance) and with the pad styles of the instance's own pads.
struct CExportVLM::DefinitionView {
    // May be null, in which case the definition is still written, with zero counts in every
    // section.
    const CSymbol* symbol = nullptr;
    CAngle rotation;
    // Set just for special instances; null means each pad keeps the style its symbol gives it.
    const CSymbolInstance* instance = nullptr;

    // Every coordinate of a definition has to pass through here, so that pads, texts and the value
    // position turn together. With no rotation the point comes back untouched, without any
    // rounding.
    CPoint Map(const CPoint& p) const {
        return rotation.ThouDegrees() == 0 ? p : PointRotate(p, rotation, CPoint(0, 0));
    }
    // Looks for the instance's pad that stems from this symbol pad and prefers the style set on
    // it. Without an instance, or when that pad has no style of its own, the symbol's style
    // applies.
    const CPadStyle* StyleOf(const CFreePad& pad) const {
        if (instance) {
            POSITION pos = nullptr;
            for (const CPadInstance* own = instance->FirstPad(pos); own; own = instance->NextPad(pos))
                if (own->GetSourcePad() == &pad && own->GetOwnStyle()) return own->GetOwnStyle();
        }
        return pad.GetStyle();
    }
};

// Fills m_WrittenPadPlace by way of WriteDefinition, and WriteNets reads it, so the definitions
// must be written before the nets. The three loops write shared symbols, private copies for
// special instances, and one definition for each free-pad style.
void CExportVLM::WriteDefinitions() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    POSITION pos = nullptr;
    for (const CSymbol* symbol = design.FirstSymbol(pos); symbol; symbol = design.NextSymbol(pos)) {
        DefinitionView view;
        view.symbol = symbol;
        WriteDefinition(SymbolName(symbol), view);
        StepProgress();
    }
    for (const CComponentInstance* instance : SpecialInstances()) {
        POSITION first = nullptr;
        const CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(first);
        DefinitionView view;
        view.symbol = symbolInstance ? symbolInstance->GetSymbol() : nullptr;
        view.instance = symbolInstance;
        // The turn is 360 degrees less the instance's rotation, in thousandths of a degree: an
        // instance at 90000 gives 270000. WriteReferences writes rotation zero for a marked
        // instance, because the turn is already in its definition.
        if (IsMarked(instance))
            view.rotation = CAngle(CAngle::AngleNormalize(360000 - symbolInstance->GetRotation().ThouDegrees()));
        // WriteParts builds the same symbol_instance name for the part of this instance. Both
        // places must change together, or the part names a definition that is not in the file.
        WriteDefinition(SymbolName(view.symbol) + "_" + instance->GetName(), view);
        StepProgress();
    }
    for (const CPadStyle* style : m_FreePadStyles) {
        WriteFreePadDefinition(FreePadStyleName(style), style);
        StepProgress();
    }
}

// Writes one record in fixed order: name, value position, texts, pads, tracks. A null symbol and a
// symbol without a value position are both allowed; the position then goes out as the default
// point.
void CExportVLM::WriteDefinition(const CString& name, const DefinitionView& view) {
    const CSymbol* symbol = view.symbol;
    Token("__definition");
    Token(name);
    m_Writer.EndLine();

    const CValuePosition* value = symbol ? symbol->FindValuePosition(ValueName) : nullptr;
    const CPoint valueAt = value ? view.Map(value->GetPosition()) : CPoint();
    m_Writer.Length(valueAt.x);
    m_Writer.Length(valueAt.y);
    m_Writer.EndLine();

    Token("__text");
    m_Writer.Int(symbol ? symbol->CountText() : 0);
    m_Writer.EndLine();
    POSITION pos = nullptr;
    if (symbol)
        for (const CFreeText* text = symbol->FirstText(pos); text; text = symbol->NextText(pos))
            WriteTextRecord(*text, view.Map(text->GetPosition()), text->GetRotation() + view.rotation);

    // Pads go out by terminal number; pads whose numbers leave gaps follow,
    // so that every pad is written once and the count holds.
    std::vector<const CFreePad*> pads;
    // With no symbol this is zero, which keeps both pad loops from touching the null pointer.
    const int padCount = symbol ? symbol->CountPads() : 0;
    // FindPad gives one pad for a number, so a duplicate number or one above the count leaves this
    // list short. Pads numbered 1, 2 and 5 have a count of 3, and the lookup of 3 finds nothing.
    for (int terminal = 1; terminal <= padCount; ++terminal)
        if (const CFreePad* pad = symbol->FindPad(terminal)) pads.push_back(pad);
    if (static_cast<int>(pads.size()) < padCount)
        for (const CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos)) {
            // Takes just the pads the first pass missed: a number out of range, or a pad that
            // shares its number with the one FindPad returns. In the example of 1, 2 and 5, pad 5
            // is appended here and gets place 3.
            const int terminal = pad->GetNumber();
            if (terminal < 1 || terminal > padCount || symbol->FindPad(terminal) != pad) pads.push_back(pad);
        }
    Token("__pads");
    m_Writer.Int(static_cast<int>(pads.size()));
    m_Writer.EndLine();
    for (std::size_t place = 0; place < pads.size(); ++place) {
        // Places start at 1. The order depends on the symbol alone, so a special instance that
        // writes the same symbol again stores the same places.
        m_WrittenPadPlace[pads[place]] = static_cast<int>(place) + 1;
        WriteDefinitionPad(*pads[place], view);
    }

    Token("__tracks");
    m_Writer.Int(symbol ? symbol->CountCopper() : 0);
    m_Writer.EndLine();
    if (symbol)
        for (const CFreeCopper* copper = symbol->FirstCopper(pos); copper; copper = symbol->NextCopper(pos)) {
            // The turn is applied to a local shape, so the symbol's own copper is not rotated by
            // an export.
            CShape shape = copper->GetShape();
            if (view.rotation.ThouDegrees() != 0) shape.Rotate(view.rotation, CPoint(0, 0));
            WriteShapeBlock(CString(), shape, copper->GetWidth(), copper->GetLayer(), BlockExtras{});
        }
    BlankLine();
}

// The fields are position, text triple, the same triple again, style, layer and rotation.
// WriteFreePadDefinition writes this layout by hand and must follow any change here.
void CExportVLM::WriteDefinitionPad(const CFreePad& pad, const DefinitionView& view) {
    const CPoint at = view.Map(pad.GetPosition());
    m_Writer.Length(at.x);
    m_Writer.Length(at.y);
    // One text position per pad: written in both places the record has.
    const CValuePosition* text = pad.FindValuePosition(ValuePinName);
    for (int twice = 0; twice < 2; ++twice) {
        if (text) {
            // The text goes out relative to its pad. Both points are mapped before the
            // subtraction, so the offset turns with the definition.
            const CPoint offset = view.Map(text->GetPosition()) - at;
            m_Writer.Length(offset.x);
            m_Writer.Length(offset.y);
            m_Writer.Int(text->GetAlignment() != 1 ? 1 : 0);
        } else {
            m_Writer.Int(0);
            m_Writer.Int(0);
            m_Writer.Int(0);
        }
    }
    WritePadStyle(view.StyleOf(pad));
    WriteLayerToken(pad.GetLayer());
    // The pad's own rotation, the definition's turn and the fixed turn of the file format are
    // summed before normalizing, so the result is a single angle in range.
    m_Writer.Rotation(CAngle::AngleNormalize(pad.GetRotation() + view.rotation + CAngle(kPadTurnInFile)));
    m_Writer.EndLine();
}

// Writes the same sections as WriteDefinition for a single pad at the origin, with no texts or
// tracks.
void CExportVLM::WriteFreePadDefinition(const CString& name, const CPadStyle* style) {
    Token("__definition");
    Token(name);
    m_Writer.EndLine();
    m_Writer.Int(0);
    m_Writer.Int(0);
    m_Writer.EndLine();
    Token("__text");
    m_Writer.Int(0);
    m_Writer.EndLine();
    Token("__pads");
    m_Writer.Int(1);
    m_Writer.EndLine();
    // Eight zeros stand for the pad's x and y and the two text triples of three fields each: 2 + 2
    // * 3 = 8.
    for (int zero = 0; zero < 8; ++zero) m_Writer.Int(0);
    WritePadStyle(style);
    Token("A");
    // The rotation is zero here because WriteReferences puts the pad's rotation, with the file's
    // fixed turn added, into the reference.
    m_Writer.Int(0);
    m_Writer.EndLine();
    Token("__tracks");
    m_Writer.Int(0);
    m_Writer.EndLine();
    BlankLine();
}

// Stores a table number on each component with a footprint, or on each gate of a schematic.
// WriteParts reads these numbers back, so the index has to be written first.
void CExportVLM::WritePinNameIndex() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    // The tables are numbered first: the count comes before them.
    int tables = 0;
    POSITION pos = nullptr;
    for (CComponent* component = design.FirstComponent(pos); component; component = design.NextComponent(pos)) {
        if (IsPcb()) {
            // The write loop skips components without a footprint by the same test. If the two
            // tests differed, the count and the table numbers would no longer fit the tables.
            if (component->FindPcbSymbol()) component->SetValue(m_NumberSlot, ++tables);
        } else {
            POSITION gatePos = nullptr;
            for (CGate* gate = component->FirstGate(gatePos); gate; gate = component->NextGate(gatePos))
                gate->SetValue(m_NumberSlot, ++tables);
        }
    }
    Token("__pinnameindex");
    m_Writer.Int(tables);
    m_Writer.EndLine();
    for (const CComponent* component = design.FirstComponent(pos); component; component = design.NextComponent(pos)) {
        if (IsPcb()) {
            const CSymbol* footprint = component->FindPcbSymbol();
            if (!footprint) continue;
            Token("__pinnames");
            m_Writer.Int(footprint->CountPads());
            m_Writer.EndLine();
            POSITION padPos = nullptr;
            for (const CFreePad* pad = footprint->FirstPad(padPos); pad; pad = footprint->NextPad(padPos)) {
                // A footprint pad has its number written in both fields; no separate pin name is
                // looked up.
                m_Writer.Int(pad->GetNumber());
                m_Writer.Int(pad->GetNumber());
                m_Writer.EndLine();
            }
            continue;
        }
        POSITION gatePos = nullptr;
        for (const CGate* gate = component->FirstGate(gatePos); gate; gate = component->NextGate(gatePos)) {
            Token("__pinnames");
            m_Writer.Int(gate->GetPinCount());
            m_Writer.EndLine();
            for (int pin = 0; pin < gate->GetPinCount(); ++pin) {
                // Gate pins are indexed from 0 but numbered from 1 in the file.
                m_Writer.Int(pin + 1);
                Token(gate->GetPinNum(pin));
                Token(gate->GetPinName(pin));
                m_Writer.EndLine();
            }
        }
    }
    BlankLine();
}

void CExportVLM::WriteParts() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    const std::vector<const CComponentInstance*> special = SpecialInstances();
    // The total comes before the records, so it must match the three loops below: one part per
    // component in a PCB design or one per gate in a schematic, plus special instances and
    // free-pad styles.
    int parts = static_cast<int>(special.size() + m_FreePadStyles.size());
    POSITION pos = nullptr;
    for (const CComponent* component = design.FirstComponent(pos); component; component = design.NextComponent(pos))
        parts += IsPcb() ? 1 : component->CountGates();

    // Writes one two-line record. The gate position counts from 1: the second of four gates has
    // index 1 and goes out as 2, followed by 4.
    auto part = [this](const CString& name, const CString& package, const CString& symbol, int table, int gate,
                       int gates) {
        Token("__part");
        Token(name + "-" + package);
        m_Writer.EndLine();
        Token(symbol);
        m_Writer.Int(table);
        m_Writer.Int(gate);
        m_Writer.Int(gates);
        m_Writer.EndLine();
    };
    // Uses the number of the first gate if the gates were numbered, and otherwise that of the
    // component, so one lookup serves both kinds of design.
    auto tableOf = [this](const CComponent* component) {
        POSITION gatePos = nullptr;
        const CGate* first = component->FirstGate(gatePos);
        return first && first->HasValue(m_NumberSlot) ? NumberOf(first) : NumberOf(component);
    };

    Token("__parts");
    m_Writer.Int(parts);
    m_Writer.EndLine();
    for (const CComponent* component = design.FirstComponent(pos); component; component = design.NextComponent(pos)) {
        if (IsPcb()) {
            part(ComponentName(component), component->GetPackage(), SymbolName(component->FindPcbSymbol()),
                 tableOf(component), 1, 1);
            continue;
        }
        POSITION gatePos = nullptr;
        for (const CGate* gate = component->FirstGate(gatePos); gate; gate = component->NextGate(gatePos))
            part(ComponentName(component), component->GetPackage(), SymbolName(gate->GetSymbol()), NumberOf(gate),
                 gate->GetIndex() + 1, component->CountGates());
    }
    for (const CComponentInstance* instance : special) {
        const CComponent* component = instance->GetComponent();
        POSITION first = nullptr;
        const CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(first);
        part(ComponentName(component) + "_" + instance->GetName(), component->GetPackage(),
             SymbolName(symbolInstance ? symbolInstance->GetSymbol() : nullptr) + "_" + instance->GetName(),
             tableOf(component), 1, 1);
    }
    for (const CPadStyle* style : m_FreePadStyles) {
        const CString name = FreePadStyleName(style);
        // Name and package are the same, giving "style-style", which is how WriteReferences names
        // the part of a free pad. Table 0 refers to no pin-name table, as their numbers start at
        // 1.
        part(name, name, name, 0, 1, 1);
    }
    BlankLine();
}

}  // namespace vlmport
