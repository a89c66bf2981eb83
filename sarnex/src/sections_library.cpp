// $HEADER to $DEVICES: the board, the pad and padstack library, the shapes
// of the placed parts and the devices.
#include <memory>
#include <set>
#include <string>

#include "corekit/create_shape.h"
#include "export_gencad.h"
#include "gencad_names.h"
#include "utility/application.h"
#include "utility/module_version.h"

namespace sarnex {

// Writes the first sections of a GenCAD file, from the header to the devices, by turning design
// objects into lines of tokens. PlanShapes decides which placed parts share a shape and queues
// them in m_ShapeOwners, so it has to run before WriteShapes. WriteShapes in turn records the pin
// names of each shape in m_ShapePins, where WriteSignals looks them up later. Pads and padstacks
// are tied together by number, and names used across sections come from shared lookups so that
// references match.
void CExportGencad::WriteHeader() {
    Line({"$HEADER"});
    Line({"GENCAD", "1.4"});
    Line({"UNITS", m_UnitsKeyword});
    Write("DRAWING");
    WriteName(m_pDesign->GetDesignName());
    WriteLine();
    CString version, build;
    GetModuleVersionString(ModuleHandle(), "ProductVersion", version);
    GetModuleVersionString(ModuleHandle(), "PrivateBuild", build);
    Write("CADID");
    WriteName(FormatString("%s %s.%s", CApplication::GetProductFamily().GetString(), version.GetString(),
                           build.GetString()));
    WriteLine();
    // Board positions are written with m_Origin already subtracted, so the file's own origin stays
    // at zero; another value would shift them again.
    Line({"ORIGIN", "0 0"});
    EndSection("$HEADER");
}

void CExportGencad::WriteBoard() {
    Line({"$BOARD"});
    POSITION pos = nullptr;
    for (CBoard* board = m_pDesign->FirstBoard(pos); board; board = m_pDesign->NextBoard(pos)) {
        const CShape& outline = board->GetShape();
        if (!outline.IsEmpty()) WriteOutline(outline, m_Origin);
        for (const CShape& cutout : outline.Cutouts()) {
            // A reader takes CUTOUT with the cutout's name.
            Line({"CUTOUT", m_Names.Fresh(FormatString("CUTOUT_%d", ++m_CutoutCounter).GetString()).c_str()});
            WriteOutline(cutout, m_Origin);
        }
    }
    EndSection("$BOARD");
}

void CExportGencad::WritePads() {
    Line({"$PADS"});
    for (std::size_t i = 0; i < m_PadShapes.size(); ++i) {
        const CPadShape& shape = *m_PadShapes[i];
        const int code = shape.GetShape();
        Write("PAD");
        // Names count from 1 while the list counts from 0: m_PadShapes[0] is written under
        // PadShapeName(1). The shape numbers in the padstack elements have to follow the same
        // count.
        Write(PadShapeName(static_cast<int>(i + 1)));
        Write(PadShapeKeyword(code));
        // A drill below 1 is written as the literal token -1 instead of going through WriteLength,
        // so it does not depend on the units.
        if (shape.GetDrill() >= 1)
            WriteLength(shape.GetDrill());
        else
            Write("-1");
        WriteLine();

        const int size = shape.GetSize();
        const bool hasSecond = CPadStyle::HasSecondDimension(code);
        if (code != PadSquare && code != PadRectangle && size != 0) {
            // Dimensions that the shape code does not have are passed as 0, whatever the pad shape
            // holds for them. The unique_ptr takes ownership of the shape that CreateShape
            // returns.
            std::unique_ptr<CShape> outline(CreateShape(code, size, hasSecond ? shape.GetLength() : 0,
                                                        CPadStyle::HasThirdDimension(code) ? shape.GetThird() : 0,
                                                        CPadStyle::HasFourthDimension(code) ? shape.GetFourth() : 0,
                                                        CAngle(), CPoint(0, 0), 0, 0, 0, 0, 0, false));
            if (outline && !outline->IsEmpty()) {
                WriteOutline(*outline, CPoint(0, 0));
                WriteLine();
            } else {
                Write("RECTANGLE");
                for (int k = 0; k < 4; ++k) WriteLength(0);
                WriteLine();
            }
            continue;
        }
        // A square, or a pad of size 0, uses its size for both sides, while a rectangle takes its
        // own length. Size 1000 and length 600 give the corner -500 -300 followed by 1000 600,
        // which centres the pad on 0,0.
        const int length = (code == PadSquare || size == 0) ? size : (hasSecond ? shape.GetLength() : 0);
        Write("RECTANGLE");
        WriteLength(-size / 2);
        WriteLength(-length / 2);
        WriteLength(size);
        WriteLength(length);
        WriteLine();
    }
    EndSection("$PADS");
}

void CExportGencad::WritePadStacks() {
    Line({"$PADSTACKS"});
    for (const auto& stack : m_PadStacks) {
        Write("PADSTACK");
        Write(stack->name);
        WriteLength(stack->drill);
        WriteLine();
        for (const CPadStackElement& element : stack->elements)
            Line({"PAD", PadShapeName(element.shape), GencadLayerName(element.layer), "0", "0"});
    }
    EndSection("$PADSTACKS");
}

void CExportGencad::WriteArtworks() {
    Line({"$ARTWORKS"});
    EndSection("$ARTWORKS");
}

// Sorts the placed parts into shapes. Parts whose pads have no styles of their own share the
// symbol's shape; the others share one alternative shape for each distinct list of pad styles.
// Only a part's first symbol instance counts, and a part that is unplaced or lacks a symbol gets
// no entry.
void CExportGencad::PlanShapes() {
    POSITION pos = nullptr;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos)) {
        POSITION symbolPos = nullptr;
        CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(symbolPos);
        if (!symbolInstance || !symbolInstance->IsPlaced()) continue;
        CSymbol* symbol = symbolInstance->GetSymbol();
        if (!symbol) continue;

        bool deviant = false;
        AltKey key{symbol, {}};
        POSITION padPos = nullptr;
        for (CPadInstance* pad = symbolInstance->FirstPad(padPos); pad; pad = symbolInstance->NextPad(padPos)) {
            deviant = deviant || pad->GetOwnStyle() != nullptr;
            key.second.push_back(pad->GetStyle());
        }
        if (!deviant) {
            m_Names.Design(NameKind::Shape, symbol, symbol->GetName(), "$$SHAPE_%d");
            m_ShapeOwners.emplace_back(instance, symbol);
            continue;
        }
        // The first part with a given key becomes the owner. If R3 and R7 of symbol R0805 have the
        // same pad styles, R3 gives the name R0805_ALT_R3 and R7 is listed with R3 as its owner.
        auto [known, added] = m_AltShapeOwners.emplace(key, instance);
        if (added) {
            m_AltShapes.push_back(instance);
            m_Names.Made(NameKind::Shape, instance,
                         std::string(symbol->GetName().GetString()) + "_ALT_" + instance->GetName().GetString());
        }
        m_ShapeOwners.emplace_back(instance, known->second);
    }
}

void CExportGencad::WriteShapes() {
    Line({"$SHAPES"});
    POSITION pos = nullptr;
    for (const auto& [instance, owner] : m_ShapeOwners) {
        const std::string shapeName = InstanceShapeName(instance);
        if (!m_WrittenShapes.insert(shapeName).second) continue;
        POSITION symbolPos = nullptr;
        // PlanShapes lists only parts that have a placed symbol instance with a symbol, which is
        // why neither pointer is tested here.
        CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(symbolPos);
        CSymbol* symbol = symbolInstance->GetSymbol();

        Write("SHAPE");
        WriteName(shapeName.c_str());
        WriteLine();
        POSITION copperPos = nullptr;
        for (CFreeCopper* copper = symbol->FirstCopper(copperPos); copper; copper = symbol->NextCopper(copperPos))
            if (!copper->GetShape().IsEmpty()) WriteOutline(copper->GetShape(), symbol->GetOrigin());

        // Holds one entry per pad, in pad order. WriteSignals finds a pad's pin by its position in
        // this list, so a pad without a pin must still take up an entry.
        std::vector<std::optional<std::string>>& pins = m_ShapePins[shapeName];
        // Pin names are made printable, which may make two of them one.
        std::set<std::string> shapePinNames;
        POSITION symbolPadPos = nullptr;
        POSITION padPos = nullptr;
        CFreePad* symbolPad = symbol->FirstPad(symbolPadPos);
        CPadInstance* pad = symbolInstance->FirstPad(padPos);
        // The symbol's pads and the instance's pads are walked in step and paired by position; the
        // walk ends with the shorter list.
        for (; symbolPad && pad; symbolPad = symbol->NextPad(symbolPadPos), pad = symbolInstance->NextPad(padPos)) {
            const CLayer* layer = PadLayer(pad);
            // The instance's own style first, so that an alternative shape
            // shows the pads that made it one.
            const CPadStack* stack = FindPadStack(pad->GetStyle(), layer);
            if (!stack) stack = FindPadStack(symbolPad->GetStyle(), layer);
            if (!stack) {
                // The empty entry keeps the later pads in place: if the second of three pads has
                // no stack, the third still sits at index 2.
                pins.emplace_back();
                continue;
            }
            // A pad without a pin number takes the number of the symbol's pad. Names that clash
            // grow a suffix, so three pads called 1 come out as 1, 1_1 and 1_1_1.
            std::string pin = PrintableName(pad->GetPinNum().IsEmpty() ? std::to_string(symbolPad->GetNumber()).c_str()
                                                                      : pad->GetPinNum().GetString());
            while (!shapePinNames.insert(pin).second) pin += "_1";
            pins.emplace_back(pin);
            Write("PIN");
            WriteName(pin.c_str());
            Write(stack->name);
            WritePoint(symbolPad->GetPosition() - symbol->GetOrigin());
            Write("TOP");
            WriteAngle(symbolPad->GetRotation());
            Write("0");
            WriteLine();
        }
        WriteLine();
    }
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) {
        // Each free pad becomes a shape of its own with its pin at 0,0, because WriteComponents
        // places it as a component at the pad's position. Without a padstack the shape has no PIN.
        Line({"SHAPE", FreePadName(pad)});
        if (const CPadStack* stack = FindPadStack(pad->GetStyle(), pad->GetLayer())) {
            Write("PIN");
            Write("1");
            Write(stack->name);
            WritePoint(CPoint(0, 0));
            Write("TOP");
            WriteAngle(pad->GetRotation());
            Write("0");
            WriteLine();
        }
    }
    EndSection("$SHAPES");
}

void CExportGencad::WriteDevices() {
    Line({"$DEVICES"});
    POSITION pos = nullptr;
    for (CComponent* component = m_pDesign->FirstComponent(pos); component; component = m_pDesign->NextComponent(pos)) {
        const CString name = NameOf(NameKind::Device, component);
        Write("DEVICE");
        WriteName(name);
        WriteLine();
        Write("PART");
        WriteName(name);
        WriteLine();
        if (!component->GetDescription().IsEmpty()) {
            Write("DESC");
            WriteName(component->GetDescription());
            WriteLine();
        }
    }
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) {
        // Free pads need a device too, because $COMPONENTS gives each of them a DEVICE line under
        // this name.
        Line({"DEVICE", FreePadName(pad)});
        Line({"PART", FreePadName(pad)});
    }
    EndSection("$DEVICES");
}

}  // namespace sarnex
