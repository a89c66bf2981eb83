/*
 * Builds the designs that the export tests share, runs the exporter on them and turns the written
 * file back into lines that can be compared. A test takes a design from a builder, ExportTo writes
 * it, PlainText undoes the scrambling, and Section cuts out the part of interest with the help of
 * Lines. The helpers keep no state between calls: each export has its own worker and each read its
 * own scrambler. The expected lines in the tests repeat coordinates, widths and names set here, so
 * the two have to change together.
 */
#include "export_test_support.h"

#include <sstream>

#include "afx/file.h"
#include "design/design.h"
#include "export/export_vlm.h"
#include "testing/shapes.h"
#include "transfer_scrambler.h"

namespace vlmport::testing {

using host::testing::DesignBuilder;
using host::testing::Pin;

int ExportTo(CDesign& design, const CString& path) {
    CExportVLM worker;
    return worker.Export(path, &design);
}

std::string PlainText(const CString& path) {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    bytes.resize(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
    // A new scrambler starts at the seed, as byte 0 of the file needs. The marker byte has to go
    // through it too: byte 0 meets the mask 0x3C and byte 1 meets 0x1E ^ 1 = 0x1F, so cutting the
    // marker first would shift all the masks by one.
    CTransferScrambler scrambler;
    scrambler.Apply(bytes.data(), bytes.size());
    // substr(1) on an empty string would throw, so an empty file gives an empty text.
    return bytes.empty() ? bytes : bytes.substr(1);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, but blank lines in between are kept; Section relies on
    // them to find its end.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Section(const std::string& text, const std::string& keyword) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        // The keyword must be followed by a blank or the end of the line, so "__net" does not stop
        // at "__nets 4". Only the first match opens the section, its heading becomes element 0,
        // and a missing keyword gives an empty vector.
        if (!inside && line.rfind(keyword, 0) == 0 &&
            (line.size() == keyword.size() || line[keyword.size()] == ' '))
            inside = true;
        if (!inside) continue;
        if (line.empty()) break;
        section.push_back(line);
    }
    return section;
}

CShape Rectangle(const CPoint& low, const CPoint& high) { return host::testing::Rectangle(low.x, low.y, high.x, high.y); }

void AddBoardAndArea(CDesign& design, const CShape& outline) {
    // Uses a line style of width 254 if the design has one, and adds it otherwise.
    CLineStyle* line = design.FindLineStyle(254);
    if (!line) line = design.AddLineStyle("Outline", 254);
    CBoard board;
    board.SetShape(outline);
    board.SetStyle(line);
    design.AddBoard(board);
    CArea area;
    area.SetShape(Rectangle(CPoint(10000, 10000), CPoint(20000, 20000)));
    area.SetStyle(line);
    area.SetLayer(design.FindLayer("Top"));
    design.AddArea(area);
}

DesignBuilder SmallPcb() {
    DesignBuilder b = DesignBuilder::Pcb(1);
    CDesign& d = b.Design();
    b.RowSymbol("DIP4", 4, 25400);
    b.Part("IC", "DIP4");
    b.Place("U1", "IC", CPoint(254000, 254000));
    // Turned by 180 degrees, so its pads run to the left: pad 2 is at 508000 - 25400 = 482600.
    b.Place("U2", "IC", CPoint(508000, 254000), CAngle(180000));
    CNet* clock = b.Net("clk", {Pin{"U1", 1}, Pin{"U2", 2}});
    b.Net("gnd", {Pin{"U1", 4}, Pin{"U2", 4}});

    CPadStyle* viaStyle = d.AddPadStyle("Via30", PadRound, 7620, 0, 0, 0, 3810, 0, true, 0, 0, 0, false);
    CTrackStyle* wide = d.AddTrackStyle("T20", 5080);
    CNetClass* power = d.AddNetClass("Power", 0, wide, b.m_pTrackStyle, viaStyle);
    clock->SetNetClass(power);
    clock->SetGuardSpacing(1270);
    // What gnd falls back to, since only clk gets a net class.
    d.GetDefaults()->SetTrackStyle(b.m_pTrackStyle);

    // A track from U1.1 through a via to U2.2, with a quarter arc on the way.
    CVia localVia(viaStyle, CPoint(381000, 300000), d.AddThroughHoleSpan());
    CNode* via = clock->AddNode(&localVia);
    CNode* start = b.NodeOf(Pin{"U1", 1});
    CNode* end = b.NodeOf(Pin{"U2", 2});
    CConnection* first = clock->AddConnection(start, via);
    CTrack track;
    track.SetDefaultStyle(b.m_pTrackStyle);
    track.Start(start->GetPosition());
    track.InsertSegmentAfterEnd(CPoint(254000, 300000), CAngle(), true, b.m_pTrackStyle);
    track.InsertSegmentAfterEnd(CPoint(381000, 300000), CAngle(90000), true, b.m_pTrackStyle);
    track.SetLayer(b.Layer("Top"));
    first->SetTrack(track);
    CConnection* second = clock->AddConnection(via, end);
    // The first half of the route is on Top and this one on Inner1, so the via really joins two
    // layers.
    second->Route(wide)->SetLayer(b.Layer("Inner1"));

    CShape outline;
    outline.Start(CPoint(0, 0));
    outline.InsertSegmentAfterEnd(CPoint(762000, 0));
    outline.InsertSegmentAfterEnd(CPoint(762000, 508000));
    // The top side as a quarter arc; the other three sides are straight.
    outline.InsertSegmentAfterEnd(CPoint(0, 508000), CAngle(90000), true);
    outline.InsertSegmentAfterEnd(CPoint(0, 0));
    AddBoardAndArea(d, outline);

    CTextStyle* textStyle = d.AddTextStyle("Label", 12700, 1270);
    CFreeText text("BOARD 1", CPoint(50800, 50800), textStyle);
    text.SetLayer(b.Layer("Top Silk"));
    d.AddText(text);
    d.SetPathName("/designs/small.pcb");
    return b;
}

DesignBuilder SmallSchematic() {
    DesignBuilder b = DesignBuilder::Schematic();
    CDesign& d = b.Design();
    b.RowSymbol("NAND", 3, 2540);
    CComponent* part = d.AddComponent("7400", "DIL14");
    part->AddGate(0, "", "NAND", 3, std::vector<CString>{"A", "B", "Y"}, std::vector<CString>{"1", "2", "3"});
    part->AddGate(1, "", "NAND", 3, std::vector<CString>{"A", "B", "Y"}, std::vector<CString>{"4", "5", "6"});
    CComponentInstance* instance =
        d.AddComponentInstance("U1", "7400", "DIL14", "", true, false, false);
    instance->GetSymbolInstance(0)->MoveTo(CPoint(25400, 25400));
    instance->GetSymbolInstance(1)->MoveTo(CPoint(76200, 25400));
    // The wire joins the third pin of gate one to the first pin of gate two, so both gates have a
    // connected pin.
    CNet* net = d.AddNet("A0");
    CNode* from = net->AddNode(instance->GetSymbolInstance(0)->FindPad(3));
    CNode* to = net->AddNode(instance->GetSymbolInstance(1)->FindPad(1));
    net->AddConnection(from, to)->Route(b.m_pTrackStyle);
    return b;
}

}  // namespace vlmport::testing
