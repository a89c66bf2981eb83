// "*C" on a board: one placed component with its pins (net numbers) and
// attributes, and the components made from symbols when a file has none.
#include <string>

#include "design/transform.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"
#include "utility/app_error.h"

namespace ultimate {
namespace {

// Attribute names the design knows; adding one to the design is the host's
// bookkeeping, which the stand-in keeps with the attribute itself.
bool SameAttribute(const CComponent* component, const CString& name, const CString& value) {
    // A null component or a missing attribute counts as different, so the value then goes onto the
    // instance.
    const CAttribute* a = component ? component->FindAttribute(name) : nullptr;
    return a && a->GetValue() == value;
}

}  // namespace

// Reads the record in file order: names, placement, name text, then one line for each pin and the
// attributes. The instance must exist before the pin lines, since they look up its pads. A failure
// to create it sets m_Result to aborted and returns at once.
void CImportUlti::ReadComponentSection() {
    CString token, reference, componentName, symbolName;
    NextToken(token, "");
    NextToken(reference, "");
    NextToken(componentName, "");
    NextToken(symbolName, "");
    // The first character is dropped whatever it is; a name of one character becomes empty.
    if (!componentName.IsEmpty()) componentName = componentName.Mid(1);
    CSymbol* symbol = m_pDesign->FindSymbol(symbolName);
    if (!symbol) {
        // Three reads lead to the same line at which the pin loop below starts; EndRecord takes
        // over from there.
        ReadLine();
        ReadLine();
        ReadLine();
        CString line;
        line.LoadString(kMissingSymbolString);
        CString text;
        text.Format(line.IsEmpty() ? "Component %s not added to design because symbol %s is missing\n" : line.GetString(),
                    reference.GetString(), symbolName.GetString());
        WriteReport(text);
        EndRecord();
        return;
    }
    CComponent* component = FindOrAddComponent(componentName, symbol);
    CComponentInstance* instance =
        component ? m_pDesign->AddComponentInstance(reference, component->GetName(), "1", "", false, false, false)
                  : nullptr;
    if (!instance) {
        CAppError::ReportLastError();
        m_Result = ConduixAborted;
        return;
    }
    instance->SetNameDisplayed(true, false, false, false);
    instance->SetPlaced(true);
    CSymbolInstance* placed = instance->GetSymbolInstance(0);

    ReadLine();
    CPoint position = m_Origin;
    CAngle rotation;
    bool mirrored = false;
    ReadPoint(position);
    ReadRotation(rotation, mirrored);
    if (placed) {
        placed->MoveTo(position);
        placed->Rotate(rotation);
    }
    int dx = 0, dy = 0, width = 0;
    CAngle nameAngle;
    bool positive = false;
    ReadLength(dx);
    ReadLength(dy);
    ReadAngle(nameAngle, positive);
    ReadLength(width);
    CTextStyle* nameStyle = m_pDesign->GetSymbolNameTextStyle();
    // The style belongs to the design, not to this component, so a later component with a width
    // above zero changes it again.
    if (nameStyle && width > 0) nameStyle->SetWidth(width);
    if (placed) {
        // The offset is given for the unrotated part and turned with it: an offset of 100, 0 under
        // a quarter turn ends up 100 away along y. Adding as double keeps large coordinates from
        // overflowing before they are rounded.
        const CPoint namePoint = host::RotatePoint(
            CPoint(RoundCoordinate(static_cast<double>(position.x) + dx), RoundCoordinate(static_cast<double>(position.y) + dy)),
            rotation, position);
        const CAngle textAngle(CAngle::AngleNormalize((rotation + nameAngle).ThouDegrees()));
        CValuePosition* name = placed->FindValuePosition(ValueName, true);
        name->SetLayer(m_pDesign->FindLayer(3, SideTop, UsageDocumentation, nullptr));
        name->SetStyle(nameStyle);
        // Centred on its point as free texts are: a text of the reference.
        CFreeText probe(instance->GetName(), namePoint, nameStyle);
        const CBox box = probe.GetExtents();
        // Half the extents are taken off to get the corner: a 60 by 20 text centred on 500, 500
        // gives 470, 490. Turning that corner about namePoint then keeps the centre in place. An
        // empty box uses the point itself.
        const CPoint corner = box.IsEmpty() ? namePoint
                                            : CPoint(RoundCoordinate(namePoint.x - box.Width() / 2.0),
                                                     RoundCoordinate(namePoint.y - box.Height() / 2.0));
        name->SetPosition(host::RotatePoint(corner, textAngle, namePoint));
        name->SetRotation(textAngle);
    }

    ReadLine();
    ReadLine();
    // Set when the loop stops on a line that already belongs to the next keyword; EndRecord must
    // not run then.
    bool endedAtKeyword = false;
    int pin = 0;
    for (;;) {
        if (!PeekToken(token, kListDelimiters)) break;
        if (m_Line[0] == '*') {
            endedAtKeyword = true;
            break;
        }
        CString trimmed = m_Line;
        trimmed.TrimRight();
        // A semicolon at the end, trailing blanks aside, marks the record's last line. Such a line
        // is handled as an attribute even without an equals sign.
        const bool last = !trimmed.IsEmpty() && trimmed[trimmed.GetLength() - 1] == ';';
        const int equals = m_Line.Find('=');
        if (equals < 0 && !last) {
            // Pads are found by the position of their line, so the count goes up even when the pad
            // or net is missing; otherwise later pins would land on the wrong pads.
            ++pin;
            int netNumber = -1, ignored = 0;
            ReadInt(netNumber);
            ReadInt(ignored);
            CPadInstance* pad = placed ? placed->FindPad(pin) : nullptr;
            CNet* net = NetOfNumber(netNumber, false);
            if (pad && net)
                if (CNode* node = net->AddNode(pad)) m_Index.AddNode(node);
            ReadLine();
            continue;
        }
        CString line = last ? trimmed.Left(trimmed.GetLength() - 1) : m_Line;
        CString name, value;
        // Only the first equals sign splits: "A=b=c;" gives name "A" and value "b=c". A last line
        // without one is a value with an empty name, and a lone semicolon stores nothing.
        const int split = line.Find('=');
        if (split >= 0) {
            name = line.Left(split);
            value = line.Mid(split + 1);
        } else {
            value = line;
        }
        if ((!name.IsEmpty() || !value.IsEmpty()) && !SameAttribute(component, name, value)) {
            // A name that occurs twice keeps its last value.
            if (CAttribute* a = instance->FindAttribute(name))
                a->SetValue(value);
            else
                instance->AddAttribute(name, value);
        }
        if (last) break;
        ReadLine();
    }
    // Mirroring waits until pins and attributes are done and toggles the current state; the
    // rotation is then applied once more.
    if (mirrored && placed) {
        placed->Mirror(!placed->IsMirrored(), host::kUnsetPoint);
        placed->Rotate(rotation);
    }
    if (!endedAtKeyword) EndRecord();
}

// Runs after the reading loop, since a single component in the design is enough to make it do
// nothing.
void CImportUlti::ComponentsFromSymbols() {
    if (m_pDesign->CountComponents() > 0) return;
    POSITION pos;
    for (CSymbol* symbol = m_pDesign->FirstSymbol(pos); symbol; symbol = m_pDesign->NextSymbol(pos))
        FindOrAddComponent(symbol->GetName(), symbol);
}

}  // namespace ultimate
