// Every placement of a rich footprint (pads with their own texts, a text, an
// outline with an arc, a cutout and a terminal, the footprint's own texts),
// over rotations x mirror x gate, must land exactly where it always has: the
// figures are a digest of the whole placed content, taken from the placements
// as they were first built (copied in footprint coordinates, then moved).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// The instance belongs to the builder's design, so the two are kept together and the pointer is of
// use only while the builder lives. It stays null until MakeRich sets it.
struct Rich {
    DesignBuilder builder = DesignBuilder::Pcb();
    CComponentInstance* instance = nullptr;
};

// The position is used without a check, so the lookup with true has to supply one even when the
// item has none of this kind yet.
void AddValue(CDesignItem& item, int kind, const CPoint& at, int rotation, CLayer* layer, bool mirror) {
    CValuePosition* v = item.FindValuePosition(kind, true);
    v->SetPosition(at);
    v->SetRotation(CAngle(rotation));
    v->SetLayer(layer);
    v->SetMirror(mirror);
}

// A two-gate part on one footprint; the gates name the pads differently.
void MakeRich(Rich& r) {
    CDesign& d = r.builder.Design();
    CLayer* top = d.FindLayer("Top");
    CLayer* silk = d.FindLayer("Top Silk");
    CSymbol* symbol = d.AddSymbol("RICH");
    // An origin away from (0, 0) and unequal on the two axes, so the rows also cover how a
    // placement treats the footprint's origin.
    symbol->SetOrigin(CPoint(3000, -2000));
    symbol->AddPad(r.builder.m_pPadStyle, CPoint(0, 0), top);
    CFreePad* pad2 = symbol->AddPad(r.builder.m_pPadStyle, CPoint(10000, 5000), r.builder.AllLayers());
    // The pad has a turn of its own, 30 degrees, so a placement has to combine two rotations. Its
    // two texts differ in layer, rotation and mirror state, so a mirrored placement meets both an
    // unmirrored and an already mirrored text.
    pad2->SetRotation(CAngle(30000));
    AddValue(*pad2, ValuePinName, CPoint(10000, 7000), 45000, silk, false);
    AddValue(*pad2, ValuePinNumber, CPoint(11000, 3000), 0, top, true);
    CFreeText text("T", CPoint(2000, 8000));
    text.SetRotation(CAngle(15000));
    text.SetLayer(silk);
    symbol->AddText(text);
    CFreeCopper* outline = symbol->AddCopper();
    outline->SetLayer(silk);
    CShape& shape = outline->GetShape();
    shape.Start(CPoint(-1000, -1000));
    shape.InsertSegmentAfterEnd(CPoint(12000, -1000));
    // This arc sweeps 90 degrees with the direction flag set; the one in the cutout sweeps -45
    // degrees with it clear. Both signs and both flag values thus pass through each placement.
    shape.InsertSegmentAfterEnd(CPoint(12000, 9000), CAngle(90000), true);
    shape.InsertSegmentAfterEnd(CPoint(-1000, 9000));
    shape.Close();
    CShape hole;
    hole.Start(CPoint(4000, 2000));
    hole.InsertSegmentAfterEnd(CPoint(4000, 4000));
    hole.InsertSegmentAfterEnd(CPoint(6000, 4000), CAngle(-45000), false);
    hole.Close();
    shape.AddCutout(hole);
    outline->AddTerminal(CPoint(5000, -1000));
    // A second copper that is left open, with a single segment, next to the closed outline.
    CFreeCopper* area = symbol->AddCopper();
    area->SetLayer(top);
    area->GetShape().Start(CPoint(0, 0));
    area->GetShape().InsertSegmentAfterEnd(CPoint(7000, 1000));
    AddValue(*symbol, ValueName, CPoint(0, 12000), 90000, silk, false);
    AddValue(*symbol, ValueValue, CPoint(6000, -6000), 0, top, true);

    CComponent* part = d.AddComponent("RICHPART", "RICH");
    part->SetPcbSymbol("RICH");
    // Gate A lists 2 before 1 while gate B uses 7 and 8. Describe writes each pad's number and
    // name, so the two gates have different digests even at the same rotation and mirror.
    part->AddGate(0, "A", "", 2, {"IN", "OUT"}, std::vector<CString>{"2", "1"});
    part->AddGate(1, "B", "", 2, {"X", "Y"}, std::vector<CString>{"7", "8"});
    // Added last, when the footprint, the part and both gates are complete, so the placement is
    // built from finished content.
    r.instance = d.AddComponentInstance("U1", "RICHPART", "", "", true, false, false);
}

// Writes the name and not the pointer, which would change from run to run and spoil the digest. An
// item without a layer still gets a mark, so losing a layer changes the text.
std::string LayerName(const CLayer* layer) { return layer ? std::string(layer->GetName().GetString()) : "-"; }

// The comma and the trailing space keep neighbouring numbers apart: without them (1, 23) and (12,
// 3) would read the same.
void Put(std::ostream& out, const CPoint& p) { out << p.x << ',' << p.y << ' '; }

void PutValues(std::ostream& out, const CDesignItem& item) {
    POSITION pos;
    for (const CValuePosition* v = item.FirstValuePosition(pos); v; v = item.NextValuePosition(pos)) {
        out << "v" << v->GetKind() << ' ';
        Put(out, v->GetPosition());
        out << v->GetRotation().ThouDegrees() << ' ' << v->GetMirror() << ' ' << LayerName(v->GetLayer()) << ' ';
    }
}

// Calls itself for each cutout and puts brackets around the result, so a cutout's segments cannot
// be taken for those of the outline. The start point is written on its own, which lets a shape
// without segments still show where it is.
void PutShape(std::ostream& out, const CShape& shape) {
    out << "s" << shape.IsStarted() << ' ';
    Put(out, shape.GetStart());
    for (const CSegment& s : shape.Segments()) {
        Put(out, s.GetStart());
        Put(out, s.GetEnd());
        // Sweep and direction stand next to each other with no space. The stored digests are
        // compared over this exact text, so even adding a space here would fail every row.
        out << s.GetSweep().ThouDegrees() << s.GetDirection() << ' ';
    }
    for (const CShape& cutout : shape.Cutouts()) {
        out << "( ";
        PutShape(out, cutout);
        out << ") ";
    }
}

// Everything a placement decides, as text.
std::string Describe(const CSymbolInstance& s) {
    std::ostringstream out;
    out << "at ";
    Put(out, s.GetPosition());
    out << s.GetRotation().ThouDegrees() << ' ' << s.IsMirrored() << " | ";
    // One position serves all the walks in turn, since each First call starts it afresh. The order
    // of the walks is part of the text and so of the digest.
    POSITION pos;
    for (CPadInstance* pad = s.FirstPad(pos); pad; pad = s.NextPad(pos)) {
        out << "pad" << pad->GetTerminalNumber() << ' ' << pad->GetPinNum().GetString() << '/'
            << pad->GetPinName().GetString() << ' ';
        Put(out, pad->GetPosition());
        out << pad->GetRotation().ThouDegrees() << ' ' << LayerName(pad->GetLayer()) << ' ';
        PutValues(out, *pad);
        out << "| ";
    }
    for (CFreeText* text = s.FirstText(pos); text; text = s.NextText(pos)) {
        out << "text ";
        Put(out, text->GetPosition());
        out << text->GetRotation().ThouDegrees() << ' ' << text->GetMirror() << ' ' << LayerName(text->GetLayer())
            << " | ";
    }
    for (CFreeCopper* copper = s.FirstCopper(pos); copper; copper = s.NextCopper(pos)) {
        out << "copper " << LayerName(copper->GetLayer()) << ' ';
        PutShape(out, copper->GetShape());
        // The terminals need a position of their own, because pos is still in use by the walk over
        // the coppers around them.
        POSITION tpos;
        for (CCopperTerminal* t = copper->FirstTerminal(tpos); t; t = copper->NextTerminal(tpos)) {
            out << "t ";
            Put(out, t->GetPosition());
        }
        out << "| ";
    }
    PutValues(out, s);
    return out.str();
}

// Mixes in one byte at a time by XOR and multiplication, so the order of the bytes counts.
// Unsigned 64-bit arithmetic wraps in a defined way, which makes the figures repeatable across
// platforms, something std::hash does not promise. Reading the text as unsigned char keeps bytes
// above 127 from being sign-extended.
std::uint64_t Digest(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct PlacementRow {
    int rotation;  // thousandths of a degree
    bool mirrored;
    int gate;
    // Digest of what Describe writes after PlaceAsImported; the undo test does not use it.
    std::uint64_t digest;
};

class PlacementTableTest : public ::testing::TestWithParam<PlacementRow> {
protected:
    void SetUp() override {
        // Every test builds its own board, so each row starts from an unmoved placement. A failed
        // ASSERT in SetUp keeps the test body from running on a null pointer.
        MakeRich(m_Rich);
        ASSERT_NE(m_Rich.instance, nullptr);
        ASSERT_NE(Symbol(), nullptr);
    }
    CSymbolInstance* Symbol() const { return m_Rich.instance->GetSymbolInstance(GetParam().gate); }
    Rich m_Rich;
};

// As the transfer import places a part: moved, mirrored, then turned.
void PlaceAsImported(CSymbolInstance& s, const PlacementRow& row) {
    // The order is part of what the digests record. A mirror and a turn cannot be swapped freely:
    // turning by 30 degrees before the mirror would leave the part turned the other way.
    s.Shift(CPoint(250000, -40000));
    if (row.mirrored) s.Mirror(true, host::kUnsetPoint);
    s.Rotate(CAngle(row.rotation));
}

TEST_P(PlacementTableTest, PlacedContentIsWhereItAlwaysWas) {
    const PlacementRow& row = GetParam();
    CSymbolInstance* s = Symbol();
    PlaceAsImported(*s, row);
    const std::string text = Describe(*s);
    // The digest only tells that something differs, so the full text is printed on failure to show
    // what was placed where.
    EXPECT_EQ(Digest(text), row.digest) << text;
}

// Undoing a placement gives the content as it was built, exactly.
TEST_P(PlacementTableTest, UndoingThePlacementRestoresTheBuiltContent) {
    const PlacementRow& row = GetParam();
    CSymbolInstance* s = Symbol();
    const std::string built = Describe(*s);
    CDesign& d = m_Rich.builder.Design();
    d.StartUndoLevel(1);
    PlaceAsImported(*s, row);
    d.UndoCurrentLevel();
    // Fetched again by name, so the check reads what the design holds after the undo and not a
    // pointer taken before it. Texts are compared here instead of digests, which shows the
    // differing spot directly.
    s = d.FindComponentInstance("U1")->GetSymbolInstance(row.gate);
    EXPECT_EQ(Describe(*s), built);
}

// Gate 0 runs six rotations with and without mirror, gate 1 three, and one negative rotation is
// added: 12 + 6 + 1 = 19 rows, each used by both tests. Angles such as 30000 and 123457 are no
// quarter turns, so their rows also fix how coordinates are rounded.
INSTANTIATE_TEST_SUITE_P(
    RotationMirrorGate, PlacementTableTest,
    ::testing::Values(
        PlacementRow{0, false, 0, 15226514658527063435ull}, PlacementRow{0, true, 0, 7920418763324088164ull},
        PlacementRow{90000, false, 0, 11361264289714292375ull}, PlacementRow{90000, true, 0, 2059599995031220712ull},
        PlacementRow{180000, false, 0, 4538315363219992716ull}, PlacementRow{180000, true, 0, 6059126232450779872ull},
        PlacementRow{270000, false, 0, 2624518600890481176ull}, PlacementRow{270000, true, 0, 3636757434950190292ull},
        PlacementRow{30000, false, 0, 16652845190433700231ull}, PlacementRow{30000, true, 0, 15738118091282463295ull},
        PlacementRow{123457, false, 0, 14155851072409398073ull}, PlacementRow{123457, true, 0, 4693620499874095840ull},
        PlacementRow{0, false, 1, 110716279989294283ull}, PlacementRow{0, true, 1, 2948586357231924458ull},
        PlacementRow{90000, false, 1, 8378792519457309981ull}, PlacementRow{90000, true, 1, 9149729611523068130ull},
        PlacementRow{30000, false, 1, 12966538830366884753ull}, PlacementRow{30000, true, 1, 2044259967829894785ull},
        PlacementRow{-45000, true, 1, 12657742161414757084ull}),
    [](const ::testing::TestParamInfo<PlacementRow>& info) {
        // Test names may hold only letters, digits and underscores, so a minus sign is spelled
        // out: -45000 mirrored on gate 1 becomes minus45000_mirrored_gate1. Names must also be
        // unique, which is why mirror and gate are part of them.
        std::string rotation = std::to_string(info.param.rotation < 0 ? -info.param.rotation : info.param.rotation);
        return std::string(info.param.rotation < 0 ? "minus" : "") + rotation +
               (info.param.mirrored ? "_mirrored" : "") + "_gate" + std::to_string(info.param.gate);
    });

}  // namespace
