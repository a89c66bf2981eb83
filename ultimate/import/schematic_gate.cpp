// "*C" in a schematic: one gate of a component placed, with its reference,
// its attributes and the gate's texts.
#include <cctype>
#include <vector>

#include "design/transform.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"
#include "import/next_name.h"

namespace ultimate {
namespace {

// Places one gate of a component from a schematic record. The header line gives position,
// orientation and symbol name; the text records after it are walked twice from one saved reader
// state. The first walk collects reference, component and gate index, from which a gate of an
// existing or a new component instance is chosen. The second walk needs that gate, because it
// turns the texts with it and stores attributes on its instance. If no gate results, the records
// are still read through, so the reader ends up past them.
bool NoValue(const CString& v) { return v == "-" || v == "?"; }

// The component whose first gate uses the symbol, or null.
CComponent* ComponentOfSymbol(CDesign* design, const CString& symbolName) {
    POSITION pos;
    for (CComponent* c = design->FirstComponent(pos); c; c = design->NextComponent(pos)) {
        POSITION gpos;
        CGate* gate = c->FirstGate(gpos);
        if (gate && gate->GetSymbolName() == symbolName) return c;
    }
    return nullptr;
}

}  // namespace

void CImportUlti::ReadGateSection() {
    CString token;
    NextToken(token, "");
    CPoint position = m_Origin;
    int orientation = 0;
    ReadPoint(position);
    ReadInt(orientation);
    // Values 4 to 7 are the mirrored forms of 0 to 3: 6 means mirrored and two quarter turns,
    // which makes 180000 thousandths of a degree below.
    const bool mirrored = orientation > 3;
    if (mirrored) orientation -= 4;
    const CAngle rotation(CAngle::AngleNormalize(static_cast<int>((static_cast<long long>(orientation) % 4) * 90000)));
    CString symbolName;
    RestOfLine(symbolName);
    symbolName.Trim();
    CSymbol* symbol = m_pDesign->FindSymbol(symbolName);

    // First pass: reference, component, gate and the pin-number list.
    const ReaderState mark = SaveState();
    CString reference;
    CComponent* component = nullptr;
    int gateIndex = -1;
    std::vector<CString> pinNumbers;
    ReadLine();
    for (TextRecord r; ReadTextRecord(r); ReadLine()) {
        if (r.name.CompareNoCase("refdes") == 0) {
            reference = r.value;
        } else if (r.name.CompareNoCase("device") == 0 && r.value != "-") {
            POSITION pos;
            component = m_pDesign->FirstComponent(pos, r.value);
            // A device name that the design lacks is created by copying the component whose first
            // gate uses this symbol. If there is none, component stays null and the symbol's own
            // component is tried after this pass.
            if (!component)
                if (CComponent* model = ComponentOfSymbol(m_pDesign, symbolName))
                    component = m_pDesign->CopyComponent(model, r.value, model->GetPackage());
        } else if (r.name.CompareNoCase("gate1") == 0 && !r.value.IsEmpty()) {
            const int letter = std::toupper(static_cast<unsigned char>(r.value[0]));
            // 'C' gives 2. Anything outside A to Z leaves the index at -1, so the suffix of the
            // reference can still decide.
            if (letter >= 'A' && letter <= 'Z') gateIndex = letter - 'A';
        } else if (r.name.CompareNoCase("pkg_type") == 0 && r.value != "-" && component) {
            // This sets the default of the component, not of the one instance, and only once a
            // device record earlier in the list has found a component.
            component->SetDefaultPackage(r.value);
        } else if (r.name == "#") {
            pinNumbers.push_back(r.value);
        }
    }
    RestoreState(mark);

    CSymbolInstance* gate = nullptr;
    if (symbol) {
        // Falls back to the component that ReadSchematicSymbolSection stored in this slot of the
        // symbol.
        if (!component) symbol->GetValue(m_LabelSlot, component);
        if (reference.IsEmpty()) reference = m_pDesign->NextFreeComponentName(symbol->GetName());
    }
    if (symbol && component) {
        if (component->CountGates() == 0) {
            component->AddGate(0, "", symbol->GetName(), symbol->CountPads());
        } else if (component->CountGates() == 1) {
            POSITION gpos;
            // The single gate is drawn with another symbol, so this component cannot stand for the
            // placed one. It stays as it is, and a new component with the next unused name takes
            // the symbol.
            if (component->FirstGate(gpos)->GetSymbolName() != symbol->GetName()) {
                CString name = component->GetName();
                for (;;) {
                    NextName(name);
                    POSITION p;
                    if (!m_pDesign->FirstComponent(p, name)) break;
                }
                component = m_pDesign->AddComponent(name, "");
                component->AddGate(0, "", symbol->GetName(), symbol->CountPads());
                // Later placements of this symbol without a device record now find the new
                // component.
                symbol->SetValue(m_LabelSlot, component);
            }
        } else if (gateIndex < 0 && reference.GetLength() >= 3) {
            const unsigned char last = static_cast<unsigned char>(reference[reference.GetLength() - 1]);
            const unsigned char before = static_cast<unsigned char>(reference[reference.GetLength() - 2]);
            // "U3B" becomes gate index 1 of "U3". The digit before the letter is required, so a
            // reference such as "VCC" stays whole.
            if (std::isalpha(last) && std::isdigit(before)) {
                gateIndex = std::tolower(last) - 'a';
                reference = reference.Left(reference.GetLength() - 1);
            }
        }
        if (gateIndex < 0) gateIndex = 0;
        CComponentInstance* instance = m_pDesign->FindComponentInstance(reference);
        CSymbolInstance* candidate = instance ? instance->GetSymbolInstance(gateIndex) : nullptr;
        // Gates of one component arrive as separate records, so "U3" may already exist with this
        // gate still unplaced; it is then filled in. If the gate is taken or not there, a new
        // instance gets the next free reference.
        if (candidate && !candidate->IsPlaced()) {
            gate = candidate;
        } else {
            if (instance) reference = m_pDesign->NextFreeComponentName(reference);
            instance = m_pDesign->AddComponentInstance(reference, component->GetName(), "", "", false, false, false);
            if (instance) {
                instance->SetPlaced(false);
                gate = instance->GetSymbolInstance(gateIndex);
            }
        }
    }
    if (gate) {
        gate->SetPlaced(true);
        gate->MoveTo(position);
        gate->Rotate(rotation);
        if (mirrored) gate->Mirror(!gate->IsMirrored(), host::kUnsetPoint);
        POSITION vpos;
        // Gives every value position the default style first; the second pass overrides it where a
        // text record brings its own.
        for (CValuePosition* v = gate->FirstValuePosition(vpos); v; v = gate->NextValuePosition(vpos))
            v->SetStyle(m_pDesign->GetDefaults()->GetTextStyle());
    }

    // Second pass: the gate's texts and the instance's attributes.
    ReadLine();
    for (TextRecord r; ReadTextRecord(r); ReadLine()) {
        // The "txt" records are skipped here because the symbol section adds them to the symbol
        // itself.
        if (!gate || r.name.CompareNoCase("txt") == 0) continue;
        // The text turns with the gate; a text turned upside down reads
        // upright again, shifted by its height to keep its place.
        CPoint at = host::RotatePoint(r.position, rotation, position);
        // A text at 90 degrees in a gate turned by 180 gives 270000, which the remainder below
        // brings back to 90000.
        const int sum = CAngle::AngleNormalize((r.angle + rotation).ThouDegrees());
        if (sum >= 180000) {
            const int height = r.style ? r.style->GetHeight() : 0;
            if (r.verticalAlignment == 0) at.y = RoundCoordinate(static_cast<double>(at.y) - height);
            if (r.verticalAlignment == 2) at.y = RoundCoordinate(static_cast<double>(at.y) + height);
        }
        const CAngle textAngle(sum % 180000);
        auto place = [&](CValuePosition* v) {
            v->SetPosition(at);
            v->SetStyle(r.style);
            v->SetRotation(textAngle);
            v->SetAlignment(r.horizontalAlignment);
        };
        const CString name = r.name;
        if (name.CompareNoCase("refdes") == 0) {
            place(gate->FindValuePosition(ValueName, true));
        } else if (name.CompareNoCase("device") == 0) {
            if (r.value != "-") place(gate->FindValuePosition(ValueValue, true));
        } else if (name == "#" || name.CompareNoCase("label") == 0 || name.CompareNoCase("wirelabel") == 0 ||
                   name.CompareNoCase("gate1") == 0 || name.CompareNoCase("pkg_type") == 0 ||
                   name.CompareNoCase("parts") == 0 || name.CompareNoCase("pintype") == 0 ||
                   name.CompareNoCase("signal") == 0) {
            // Pins and part data: no text of the instance.
        } else if (!NoValue(r.value)) {
            CComponentInstance* instance = gate->GetComponentInstance();
            CAttribute* a = instance->FindAttribute(name);
            if (a)
                a->SetValue(r.value);
            else
                a = instance->AddAttribute(name, r.value);
            a->SetDisplayed(r.visible);
            // With pads, the value is shown through the gate's attribute position. A symbol
            // without pads gets it as free text in the design, already turned and moved.
            if (gate->CountPads() > 0) {
                place(gate->FindValuePosition(ValueAttributes, true));
            } else {
                CFreeText text(r.value, at, r.style);
                text.SetRotation(textAngle);
                m_pDesign->AddText(text);
            }
        }
    }
    if (gate && component) {
        // The flags are stored under shifted kinds: the one under ValueAttributes governs pin
        // names, the one under ValuePinName pin numbers. ReadSchematicSymbolSection writes them
        // the same way, so both places must change together.
        gate->SetPinValuesDisplayed(ValuePinName, component->GetShowName(ValueAttributes));
        gate->SetPinValuesDisplayed(ValuePinNumber, component->GetShowName(ValuePinName));
    }
    EndRecord();
}

}  // namespace ultimate
