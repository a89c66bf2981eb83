// "*S" in a schematic: a symbol drawing with its box, outline, pins, arcs
// and the attribute texts that make its component and pin table.
#include <cstdlib>
#include <set>

#include "design/transform.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"

namespace ultimate {
namespace {

// Builds a symbol from a schematic record whose blocks come in a fixed order: name and box,
// outline, pins, arcs, attribute texts. Each pin becomes a lead line and a pad, and the order of
// the pads later ties the pin records to their pins. The attribute texts are walked twice from one
// saved reader state: the first walk settles the symbol's texts, the component and the number of
// parts, and the second needs these to fill in pin numbers and names for the gates. The component
// ends up in the symbol's m_LabelSlot, where ReadGateSection looks for it.
bool NoValue(const CString& v) { return v == "-" || v == "?"; }

bool IsPinRecord(const CString& name) {
    for (const char* n : {"pintype", "#", "label", "wirelabel", "signal"})
        if (name.CompareNoCase(n) == 0) return true;
    return false;
}

// Gates parts of a symbol can name at most; a larger count is a broken file.
constexpr int kMaxGates = 64;

}  // namespace

void CImportUlti::ReadSchematicSymbolSection() {
    CString name = m_Line.Mid(2);
    name.TrimRight();
    CString token;
    NextToken(token, "");
    CSymbol* symbol = m_pDesign->AddSymbol(name);
    symbol->SetOrigin(m_Origin);
    // Both texts start at the origin, so they have a position even if no refdes or device record
    // follows.
    symbol->FindValuePosition(ValueName, true)->SetPosition(m_Origin);
    symbol->FindValuePosition(ValueValue, true)->SetPosition(m_Origin);

    ReadLine();
    CPoint corner = m_Origin;
    ReadPoint(corner);
    const CBox box(m_Origin, corner);
    auto makeItem = [&](CLineStyle* style) -> CShapeItem* {
        CFreeCopper* item = symbol->AddCopper();
        item->SetStyle(style);
        return item;
    };
    // The null style makes ReadOutlineList take each figure's width from the file.
    ReadOutlineList(nullptr, makeItem);

    // Pins.
    ReadLine();
    CLineStyle* pinStyle = m_pDesign->FindLineStyle("PinStyle");
    const int bubble = CDesign::ThouToDsu(80);
    // Right after ReadLine the cursor is 0 and LastDelimiter returns the first character of the
    // line, so a line starting with ';' is an empty list.
    while (LastDelimiter() != ';') {
        int kind = 0, side = 0;
        CPoint pin;
        if (!ReadInt(kind)) break;
        ReadInt(side);
        if (!ReadPoint(pin)) break;
        CPoint start;
        CPoint end = pin;
        long long edge = 0, along = 0, beyond = 0;
        // The lead starts on the box edge of its side (0 right, 1 top, 2 left, otherwise bottom)
        // and runs to the pin point. The sums are done in long long because adding the bubble
        // could leave the int range.
        switch (side) {
        case 0: start = CPoint(box.Right(), pin.y); edge = box.Right(), along = pin.x, beyond = pin.x + static_cast<long long>(bubble); break;
        case 1: start = CPoint(pin.x, box.Top()); edge = box.Top(), along = pin.y, beyond = pin.y + static_cast<long long>(bubble); break;
        case 2: start = CPoint(box.Left(), pin.y); edge = box.Left(), along = pin.x, beyond = pin.x - static_cast<long long>(bubble); break;
        default: start = CPoint(pin.x, box.Bottom()); edge = box.Bottom(), along = pin.y, beyond = pin.y - static_cast<long long>(bubble); break;
        }
        // A bubble needs its full diameter between edge and pin. With the right edge at 1000, the
        // pin at 700 and a bubble of 80, the lead stops at 780 and the circle fills 780 to 700; a
        // shorter lead is drawn plain.
        if (kind == 1 && std::llabs(edge - along) >= bubble) {
            const std::int32_t b = RoundCoordinate(static_cast<double>(beyond));
            end = (side == 0 || side == 2) ? CPoint(b, pin.y) : CPoint(pin.x, b);
        }
        CFreeCopper* line = symbol->AddCopper();
        line->SetStyle(pinStyle);
        line->GetShape().Start(start);
        line->GetShape().InsertSegmentAfterEnd(end);
        if (end != pin) {
            // Two half circles, out to the pin point and back, form the bubble.
            line->GetShape().InsertSegmentAfterEnd(pin, CAngle(180000), true);
            line->GetShape().InsertSegmentAfterEnd(end, CAngle(180000), true);
        }
        // The pad sits at the outer end of the lead. One pad is added per pin in file order, which
        // the second pass relies on when it finds pads by index.
        symbol->AddPad(m_pDesign->GetDefaults()->GetPadStyle(), start, nullptr);
        if (LastDelimiter() == ';') break;
        ReadLine();
    }

    // Arcs and circles.
    ReadLine();
    // Peeking moves past blank lines before the delimiter is tested; a token found stays pushed
    // back for ReadPoint.
    PeekToken(token, kListDelimiters);
    while (LastDelimiter() != ';') {
        CPoint centre;
        if (!ReadPoint(centre)) break;
        int radius = 0, width = 0, ignored = 0;
        CAngle a1, a2;
        bool positive1 = false, positive2 = false;
        ReadLength(radius);
        ReadAngle(a1, positive1);
        ReadAngle(a2, positive2);
        if (!positive2) a2 = -a2;
        ReadLength(width);
        ReadInt(ignored);
        // A token of one character is a further field and is read past. A longer one stays pushed
        // back and is the next value read.
        if (PeekToken(token, kListDelimiters) && token.GetLength() == 1) ReadInt(ignored);
        CFreeCopper* arc = symbol->AddCopper();
        arc->SetStyle(LineStyleOfWidth(width));
        const CPoint start =
            host::RotatePoint(CPoint(RoundCoordinate(static_cast<double>(centre.x) + radius), centre.y), a1, centre);
        const CPoint end = host::RotatePoint(start, a2, centre);
        arc->GetShape().Start(start);
        // For a full turn both ends coincide, and one arc between equal points would not fix its
        // centre. With centre (0,0) and start (100,0), two halves run through (-100,0).
        if (end == start) {
            const CPoint opposite(RoundCoordinate(2.0 * centre.x - start.x), RoundCoordinate(2.0 * centre.y - start.y));
            arc->GetShape().InsertSegmentAfterEnd(opposite, CAngle(180000), true);
            arc->GetShape().InsertSegmentAfterEnd(start, CAngle(180000), true);
        } else {
            arc->GetShape().InsertSegmentAfterEnd(end, a2, true);
        }
    }

    // Attribute texts, first pass: the symbol's texts, reference and component.
    const ReaderState mark = SaveState();
    CString reference, package;
    bool foundReference = false;
    bool missingPackage = true;
    int parts = 1;
    CComponent* component = nullptr;
    ReadLine();
    for (TextRecord r; ReadTextRecord(r); ReadLine()) {
        const CPoint at = r.position;
        if (r.name.CompareNoCase("txt") == 0) {
            AddAlignedText(r.value, r.style, at, r.angle, r.horizontalAlignment, r.verticalAlignment, symbol);
            continue;
        }
        if (r.name.CompareNoCase("parts") == 0) {
            // ParseFileInt saturates, so a huge count ends at 64; text without digits gives 0, and
            // then no gates are added below.
            parts = std::clamp(ParseFileInt(r.value), 0, kMaxGates);
            continue;
        }
        if (r.name.CompareNoCase("refdes") == 0) {
            // "U?" gives the default reference "U"; a value without a question mark is taken
            // whole.
            const int question = r.value.Find('?');
            reference = question >= 0 ? r.value.Left(question) : r.value;
            foundReference = true;
            CValuePosition* v = symbol->FindValuePosition(ValueName, true);
            v->SetPosition(at);
            v->SetStyle(r.style);
            v->SetRotation(r.angle);
        } else if (r.name.CompareNoCase("device") == 0) {
            // "-" means no device, while "?" stands for a device named after the symbol. A
            // pkg_type record sets missingPackage again, so the later of the two records decides.
            missingPackage = r.value == "-";
            if (r.value != "-") {
                const CString device = r.value == "?" ? symbol->GetName() : r.value;
                POSITION pos;
                component = m_pDesign->FirstComponent(pos, device);
                if (!component) component = m_pDesign->AddComponent(device, "");
                CValuePosition* v = symbol->FindValuePosition(ValueValue, true);
                v->SetPosition(at);
                v->SetStyle(r.style);
                v->SetRotation(r.angle);
                v->SetAlignment(r.horizontalAlignment);
            }
        } else if (r.name.CompareNoCase("pkg_type") == 0) {
            missingPackage = r.value == "-";
            if (!NoValue(r.value)) package = r.value;
        }
        if (NoValue(r.value) || IsPinRecord(r.name)) continue;
        if (symbol->CountPads() > 0) {
            // Until a device record has been read there is no component, so attributes that come
            // before it go to the symbol.
            CDesignItem* owner = component ? static_cast<CDesignItem*>(component) : symbol;
            if (CAttribute* a = owner->FindAttribute(r.name))
                a->SetValue(r.value);
            else
                owner->AddAttribute(r.name, r.value);
        } else {
            AddAlignedText(r.value, r.style, at, r.angle, r.horizontalAlignment, r.verticalAlignment, symbol);
        }
    }
    RestoreState(mark);

    // Second pass: the pins' numbers and names.
    auto ensureComponent = [&]() {
        if (!component) {
            POSITION pos;
            component = m_pDesign->FirstComponent(pos, symbol->GetName());
            if (!component) component = m_pDesign->AddComponent(symbol->GetName(), "");
        }
        return component;
    };
    std::vector<CFreePad*> pads;
    POSITION padPos;
    for (CFreePad* p = symbol->FirstPad(padPos); p; p = symbol->NextPad(padPos)) pads.push_back(p);
    int current = -1;
    std::set<std::string> namesAtPad;
    bool labelVisible = false, numberVisible = false;
    ReadLine();
    for (TextRecord r; ReadTextRecord(r); ReadLine()) {
        if (!IsPinRecord(r.name)) continue;
        CString lower = r.name;
        lower.MakeLower();
        // Pin records carry no pin index, so a name that repeats starts the next pin: "#",
        // "label", "#", "label" makes two pins. Lower case keeps "Label" and "label" the same
        // name.
        if (current < 0 || namesAtPad.count(lower.str())) {
            ++current;
            namesAtPad.clear();
        }
        namesAtPad.insert(lower.str());
        // Records beyond the last pad are dropped, but they are still counted.
        if (current >= static_cast<int>(pads.size())) continue;
        CFreePad* pad = pads[static_cast<std::size_t>(current)];
        auto place = [&](int kind) {
            CValuePosition* v = pad->FindValuePosition(kind, true);
            v->SetPosition(r.position);
            v->SetStyle(r.style);
            v->SetRotation(r.angle);
            v->SetAlignment(r.horizontalAlignment);
        };
        if (lower == "pintype") {
            ensureComponent();
        } else if (lower == "#") {
            CComponent* c = ensureComponent();
            CString rest = r.value;
            for (int gate = 0; c && gate < parts; ++gate) {
                if (!c->FindGate(gate)) c->AddGate(gate, "", symbol->GetName(), symbol->CountPads());
                const int comma = rest.Find(',');
                const CString number = comma >= 0 ? rest.Left(comma) : rest;
                // "1,4,9" with three parts gives the gates 1, 4 and 9. The last number is not cut
                // off, so "7" goes to every gate and "1,4" gives the third gate 4 again.
                if (comma >= 0) rest = rest.Mid(comma + 1);
                // The number serves as the pin's name until a label record that follows replaces
                // it.
                c->SetPinName(gate, current, number);
                c->SetPinNumber(gate, current, number);
            }
            if (r.visible) {
                place(ValuePinNumber);
                numberVisible = true;
            }
        } else if (lower == "label") {
            CComponent* c = ensureComponent();
            // Only gates that exist get the name; they are added by the "#" records.
            for (int gate = 0; c && gate < parts; ++gate)
                if (CGate* g = c->FindGate(gate)) g->SetPinName(current, r.value);
            if (r.visible) {
                place(ValuePinName);
                labelVisible = true;
            }
        } else if (lower == "wirelabel" && !NoValue(r.value)) {
            pad->AddAttribute("wirelabel", r.value);
        }
    }

    // Without a package or a reference no default package is set, but the symbol still gets a
    // component for its gates to use.
    if (missingPackage || !foundReference) {
        package.Empty();
        ensureComponent();
    }
    if (component) {
        symbol->SetValue(m_LabelSlot, component);
        if (!package.IsEmpty()) component->SetDefaultPackage(package);
        if (foundReference) component->SetDefaultReference(reference);
        // One visible label or number record turns the display on for the whole component.
        component->SetShowName(ValueAttributes, labelVisible);
        component->SetShowName(ValuePinName, numberVisible);
    }
    EndRecord();
}

}  // namespace ultimate
