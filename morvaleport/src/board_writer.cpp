/*
 * Exports a design as a text board file, together with a marker file that tells a reader the board
 * file is complete. Run checks the layers, shows the options dialog, opens the marker and then
 * starts the progress window, whose OnProcess builds the text and replaces the target; the marker
 * is committed last. MakeText runs a fixed list of steps that append to one BoardText, which
 * places the commas between fields. The first step stores numbers on the design's items in the
 * workspace slot m_Slot, and the later steps look them up there, so the order of the steps
 * matters.
 */
#include "board_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "afx/app_name.h"
#include "afx/file.h"
#include "conduix/replacing_text_file.h"
#include "design/component.h"
#include "design/graphics.h"
#include "design/instance.h"
#include "design/net.h"
#include "design/settings.h"
#include "design/style.h"
#include "design/workspace.h"
#include "figura/geometry.h"
#include "utility/app_error.h"
#include "utility/file_path.h"
#include "utility/version.h"

#include <sys/stat.h>
#include <unistd.h>

namespace morvaleport {

namespace {

constexpr UINT kMsgTitle = 20003;
constexpr UINT kMsgLayers = 20004;
constexpr UINT kMsgFile = 20011;
constexpr int kViaMetal = 17;
// The bottom layer has this number however many layers the design has, which leaves 1 to 13 for
// the layers above it.
constexpr int kBottomLayerNumber = 14;
// The free pads are written as the pads of a component with this number, so Number starts the real
// components at 2.
constexpr int kFreePadComponent = 1;
constexpr int kLayerEntries = 16;
// Arcs become chords no further than half a thou from the curve.
constexpr double kChordTolerance = 127.0;

// Board-file shape codes by host pad shape; rows for drilled pads add 6.
int ShapeCode(int hostShape) {
    switch (hostShape) {
        case PadSquare: return 1;
        case PadRectangle: return 3;
        case PadFinger: return 2;
        case PadBullet: return 4;
        default: return 0;
    }
}

// The result is in design units, not thou. Codes 0 and 1 have one dimension, so their length is
// their size. Other shapes give their length only where they have a second dimension, and
// otherwise 0.
int StyleLength(const CPadStyle& style) {
    const int code = ShapeCode(style.GetShape());
    if (code <= 1) return style.GetSize();
    return CPadStyle::HasSecondDimension(style.GetShape()) ? style.GetLength() : 0;
}

CString IntText(long value) { return CString(std::to_string(value).c_str()); }

// No layer counts as no power plane, so an item without a layer is still written, with layer
// number 0.
bool OnPowerPlane(const CLayer* layer) { return layer && layer->GetPowerPlane(); }

// Here no layer counts as not electrical, so texts and symbol copper without a layer are left out.
bool IsElectrical(const CLayer* layer) { return layer && layer->GetUsage() == UsageElectrical; }

// The thou points of an outline, every vertex with arcs as chords, without
// the closing repeat of the start and without repeats left by rounding.
std::vector<CPoint> OutlinePoints(const CShape& shape) {
    std::vector<CPoint> points;
    for (const CPoint& p : shape.Polygon(kChordTolerance)) {
        CPoint thou(static_cast<std::int32_t>(ToThou(p.x)), static_cast<std::int32_t>(ToThou(p.y)));
        // Points are compared after rounding: x values of 0 and 100 units both become 0 thou, so
        // with equal y the second point is dropped.
        if (points.empty() || !(points.back() == thou)) points.push_back(thou);
    }
    while (points.size() > 1 && points.back() == points.front()) points.pop_back();
    // An outline smaller than a thou can end as a single point, because the loop above never
    // removes the last one.
    return points;
}

}  // namespace

// There are 254 units to a thou, and halves round away from zero: 126 gives 0, 127 gives 1 and
// -127 gives -1. Integer division cuts towards zero, so negative values need their own branch:
// -300 gives -427 / 254 = -1, where adding 127 would give 0.
long ToThou(long long v) { return static_cast<long>(v >= 0 ? (v + 127) / 254 : (v - 127) / 254); }

// Called before each field is appended. The first field of a line gets no comma, and each one
// after it does.
void BoardText::Separate() {
    if (!m_bLineStart) m_text += ',';
    m_bLineStart = false;
}

// The width is a minimum: a longer number is written in full and pushes the columns on, which the
// commas allow. In mid-line, 42 with width 6 becomes a comma, four spaces and 42.
void BoardText::Number(int width, long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
    Separate();
    m_text += buffer;
}

void BoardText::Text(int width, const char* text) {
    // Made safe before it is measured, so that the padding is worked out from the characters
    // really written. Text longer than the width is not cut.
    const std::string safe = SafeFieldText(text);
    Separate();
    if (safe.size() < static_cast<std::size_t>(width)) m_text.append(static_cast<std::size_t>(width) - safe.size(), ' ');
    m_text += safe;
}

void BoardText::Raw(const char* text) {
    m_text += text;
    const std::size_t length = std::strlen(text);
    // Text that ends without a newline leaves the line open, so a field after it gets a comma.
    // Empty text changes nothing.
    if (length > 0) m_bLineStart = text[length - 1] == '\n';
}

// The slot holds one value for each item, and its meaning depends on the kind of item: a number
// for components, free pads, layers and via styles, and a mark that it has been written for
// connections. The destructor gives the slot back.
CMorvaleOut::CMorvaleOut() : m_Slot(CWorkspace::Allocate("Morvale numbers")) {}

CMorvaleOut::~CMorvaleOut() { CWorkspace::Free(m_Slot); }

// Fits the used electrical layers into two places, top and bottom; a layer on neither side may
// stand in for one that is free. With one layer to a side, at most two layers pass. For top,
// inner, bottom the inner layer takes the bottom place, and the real bottom layer then finds it
// taken and fails the test. A design with no used electrical layer passes with both places empty.
bool CMorvaleOut::LayerTest(CDesign* design) {
    bool top = false;
    bool bottom = false;
    const CLayer* topPlace = nullptr;
    const CLayer* bottomPlace = nullptr;
    bool ok = true;
    POSITION pos;
    for (CLayer* layer = design->FirstLayer(pos); layer && ok; layer = design->NextLayer(pos)) {
        if (!layer->IsElectrical() || !design->IsLayerUsed(layer)) continue;
        if (layer->GetSide() == SideTop) {
            if (topPlace) ok = false;
            top = true;
        } else if (layer->GetSide() == SideBottom) {
            if (bottomPlace) ok = false;
            bottom = true;
        } else if (top && bottom) {
            ok = false;
        } else if (!top && !topPlace) {
            topPlace = layer;
        } else if (bottomPlace || bottom) {
            ok = false;
        } else {
            bottomPlace = layer;
        }
    }
    if (!ok) {
        CAppError::ReportError(kMsgLayers);
        return false;
    }
    m_bTopMetal = top || topPlace;
    m_bBottomMetal = bottom || bottomPlace;
    return true;
}

namespace {

// A previous run's marker or results file is removed only where it is a
// plain file of its own: a link, a folder, a fifo or a device there is the
// user's.
void RemoveEarlierFile(const CString& path) {
    struct stat status {};
    // lstat looks at the name itself, so a link to a plain file is not mistaken for one. The
    // access check keeps a file the user has made read-only, which remove alone would not do,
    // since deleting depends on the folder's permissions.
    if (::lstat(path, &status) == 0 && S_ISREG(status.st_mode) && ::access(path, W_OK) == 0) std::remove(path);
}

}  // namespace

// args is extended only after both the board file and the marker are in place; on every other
// result it is left as the caller passed it.
ConduixResult CMorvaleOut::Run(const CString& path, CDesign* design, CString& args) {
    m_Result = ConduixNone;
    m_Path = path;
    m_pDesign = design;
    // Nothing is made or removed at the board path before its replacing
    // writer comes to it: whatever stands there is that writer's to judge.
    CString shortPath = CFilePath(path).GetShortPath();
    // Without a short form the full path is used for the results file's name and the arguments.
    if (shortPath.IsEmpty()) shortPath = path;

    if (!m_Dialog.Prepare(design, path)) return m_Result = ConduixAborted;
    if (!LayerTest(design)) {
        // An ini file that was not there before this export does not stay behind when the layers
        // rule the export out, unless control statements are on.
        if (!m_Dialog.m_bControlStatements && !m_Dialog.m_bIniExisted) std::remove(m_Dialog.m_IniPath);
        return m_Result = ConduixAborted;
    }
    // The dialog needs to know which sides carry metal before it is shown, so the layer test has
    // to come first.
    m_Dialog.m_Stack.topMetal = m_bTopMetal;
    m_Dialog.m_Stack.bottomMetal = m_bBottomMetal;
    m_bControlStatements = m_Dialog.m_bControlStatements;
    if (m_Dialog.DoModal() != IDOK) return m_Result = ConduixAborted;

    // Without its marker the board file is not taken as finished, so a
    // marker that cannot be written stops the export before the board file
    // is replaced. It is written by the same rule as the board file.
    const CString marker = WithExtension(path, "lli");
    CReplacingTextFile markerFile;
    try {
        markerFile.Open(marker);
    } catch (const CFileException& e) {
        CAppError::ReportError(kMsgFile, marker, WriteFailureReason(e));
        return m_Result = ConduixAborted;
    }
    // The previous run's marker and results go only now that a new board
    // file is on its way, so a cancelled export keeps them.
    for (const CString& old : {marker, WithExtension(shortPath, "lel")}) RemoveEarlierFile(old);
    // OnProcess reports through m_Result. If it was never reached, m_Result is still ConduixNone,
    // which also returns here with the marker uncommitted.
    DoModal();
    if (m_Result != ConduixCompleted) return m_Result;
    try {
        // Nothing is written into the marker, as its presence is the whole message. It is
        // committed after the board file, so whoever finds the marker finds a complete board file
        // too. If this commit fails, the new board file stays but has no marker.
        markerFile.Commit();
    } catch (const CFileException& e) {
        CAppError::ReportError(kMsgFile, marker, WriteFailureReason(e));
        return m_Result = ConduixAborted;
    }
    m_Dialog.AppendArguments(args, shortPath);
    return m_Result;
}

void CMorvaleOut::OnProcess() {
    SetWindowTextA(kMsgTitle);
    // Written beside the target and moved into its place when complete, by
    // the suite's one rule for replacing a file: a failed write never leaves
    // a partial board file, a link keeps pointing at the new board file, and
    // a target that is no regular file is refused.
    CReplacingTextFile file;
    try {
        file.Open(m_Path);
        // The whole text is made in memory before any of it is written to the file.
        const std::string text = MakeText(m_pDesign);
        file.WriteString(text.c_str());
        file.Commit();
        m_Result = ConduixCompleted;
    } catch (const CFileException& e) {
        file.Discard();
        CAppError::ReportError(kMsgFile, m_Path, WriteFailureReason(e));
        m_Result = ConduixAborted;
    }
}

// Clears the text and the count of unnamed polygons, so that nothing carries over from an earlier
// call.
std::string CMorvaleOut::MakeText(CDesign* design) {
    m_pDesign = design;
    m_Out = BoardText();
    m_UnnamedPolygons = 0;
    // Nine is the number of entries in kSteps, each of which moves the bar on by one. A step added
    // there needs a larger range here.
    SetRange(9, 0, 0, 1);
    using Step = void (CMorvaleOut::*)();
    // Number has to come first, since the other steps read what it stores. ViaTable has to come
    // before Tracks, whose rows refer to a via by its index in that table.
    static constexpr Step kSteps[] = {&CMorvaleOut::Number,     &CMorvaleOut::Header,     &CMorvaleOut::ViaTable,
                                      &CMorvaleOut::Tracks,     &CMorvaleOut::DesignCopper, &CMorvaleOut::FreePads,
                                      &CMorvaleOut::FreeTexts,  &CMorvaleOut::Components, &CMorvaleOut::LayersUsed};
    for (Step step : kSteps) {
        (this->*step)();
        StepIt();
    }
    return m_Out.Get();
}

// Gives out the numbers that the later steps write as references, and collects the net and part
// names that they look up with Written.
void CMorvaleOut::Number() {
    POSITION pos;
    // 1 is taken by the component that holds the free pads.
    int number = 2;
    m_NetNames = FieldNames();
    m_PartNames = FieldNames();
    for (CComponentInstance* c = m_pDesign->FirstComponentInstance(pos); c; c = m_pDesign->NextComponentInstance(pos)) {
        c->SetValue(m_Slot, number++);
        m_PartNames.Add(c->GetName().str());
    }
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) m_NetNames.Add(net->GetName().str());
    number = 1;
    for (CFreePad* p = m_pDesign->FirstPad(pos); p; p = m_pDesign->NextPad(pos)) p->SetValue(m_Slot, number++);
    number = 1;
    for (CLayer* l = m_pDesign->FirstLayer(pos); l; l = m_pDesign->NextLayer(pos)) {
        if (!l->IsElectrical()) continue;
        // The count jumps to 14 at the bottom layer: top, two inner layers and bottom become 1, 2,
        // 3 and 14. Layers that are not electrical get no number.
        if (l->GetSide() == SideBottom) number = kBottomLayerNumber;
        l->SetValue(m_Slot, number++);
    }
}

int CMorvaleOut::NumberOf(const CDesignItem* item) const {
    // Starts at 0, so a null item gives 0, which the rows use for "none".
    int value = 0;
    if (item) item->GetValue(m_Slot, value);
    return value;
}

int CMorvaleOut::LayerNumber(const CLayer* layer) const { return NumberOf(layer); }

void CMorvaleOut::Header() {
    m_Out.Raw("/* MORVALEPCBDATA */\n");
    CString version;
    CString line = "/* EXEREVISION: ";
    line += AfxGetAppName();
    // The version is added only when it can be read; without it the line names just the
    // application.
    if (GetApplicationVersion(version)) line += " " + version;
    line += " */\n";
    m_Out.Raw(line);
    m_Out.Raw("/* MRVFILEVER: 1.10 */\n");
}

// Writes one row for each via style, the design's default first, and stores the row's index on the
// style. With default A and vias of styles B, A and B, A gets 1 and B gets 2.
void CMorvaleOut::ViaTable() {
    m_Out.Raw("\nVIA_HEADER\n");
    m_Out.Raw("/* index outer-diam inner-diam shape length metal */\n");
    int next = 1;
    auto row = [&](CPadStyle* style) {
        // A style that already has a value has its row. Styles are told apart as objects, so two
        // with equal sizes get a row each.
        if (!style || style->HasValue(m_Slot)) return;
        style->SetValue(m_Slot, next);
        m_Out.Number(6, next++);
        m_Out.Number(10, ToThou(style->GetSize()));
        m_Out.Number(10, ToThou(style->GetDrill()));
        m_Out.Number(6, ShapeCode(style->GetShape()));
        m_Out.Number(6, ToThou(StyleLength(*style)));
        m_Out.Number(5, kViaMetal);
        m_Out.EndLine();
    };
    row(m_pDesign->GetDefaults()->GetViaStyle());
    POSITION netPos;
    for (CNet* net = m_pDesign->FirstNet(netPos); net; net = m_pDesign->NextNet(netPos)) {
        POSITION pos;
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
            if (auto* via = dynamic_cast<CVia*>(node->GetItem())) row(via->GetStyle());
    }
    m_Out.EndLine();
}

void CMorvaleOut::TrackHeader(const CNet* net) {
    m_Out.Raw("\nTRACKHEADER\n");
    // Copper that has no net, or is written without one, gets the bare header with no name lines.
    if (!net) return;
    m_Out.Raw("/*   netname */\n");
    m_Out.Text(11, m_NetNames.Written(net->GetName().str()).c_str());
    m_Out.EndLine();
}

void CMorvaleOut::NodeHeader() {
    m_Out.Raw("\nTRACKNODES\n");
    m_Out.Raw("/* x      y     width  layer  via    component  pin   curved */\n");
}

// Writes the via, component and pin columns. A via of style row 2 gives 2, 0, 0; pin 7 of
// component 5 gives 0, 5, 7; free pad 3 gives 0, 1, 3. A point with no node, or a node with no
// such item, gives zeros, because a dynamic_cast of null is null.
void CMorvaleOut::ConnectionColumns(const CNode* node) {
    CNodeItem* item = node ? node->GetItem() : nullptr;
    if (auto* via = dynamic_cast<CVia*>(item)) {
        m_Out.Number(4, NumberOf(via->GetStyle()));
        m_Out.Number(10, 0);
        m_Out.Text(6, "0");
    } else if (auto* pad = dynamic_cast<CPadInstance*>(item)) {
        const CSymbolInstance* symbol = pad->GetSymbolInstance();
        m_Out.Number(4, 0);
        m_Out.Number(10, NumberOf(symbol ? symbol->GetComponentInstance() : nullptr));
        m_Out.Text(6, pad->GetPinNum());
    } else if (auto* freePad = dynamic_cast<CFreePad*>(item)) {
        m_Out.Number(4, 0);
        m_Out.Number(10, kFreePadComponent);
        m_Out.Text(6, IntText(NumberOf(freePad)));
    } else {
        m_Out.Number(4, 0);
        m_Out.Number(10, 0);
        m_Out.Text(6, "0");
    }
}

void CMorvaleOut::CurveColumns(const CSegment* segment) {
    if (!segment || !segment->IsArc()) {
        m_Out.Number(7, 0);
        return;
    }
    m_Out.Number(7, 1);
    // An arc's details go on a second line, which the EndLine in NodeRow closes.
    m_Out.EndLine();
    const CPoint centre = segment->Centre();
    m_Out.Number(9, ToThou(centre.x));
    m_Out.Number(9, ToThou(centre.y));
    m_Out.Number(10, segment->GetDirection() ? 1 : 0);
    m_Out.Number(7, ToThou(std::llround(segment->Radius())));
    // Angles are written as whole degrees, and the division cuts the fraction: 45999 thousandths
    // become 45.
    m_Out.Number(6, PointAngle(segment->GetStart(), centre).ThouDegrees() / 1000);
    m_Out.Number(4, PointAngle(segment->GetEnd(), centre).ThouDegrees() / 1000);
}

// The curve columns describe the segment that starts at this point, so the last point of a track
// or outline is passed no curve.
void CMorvaleOut::NodeRow(const CPoint& point, int width, int layer, const CNode* node, const CSegment* curve) {
    m_Out.Number(6, ToThou(point.x));
    m_Out.Number(6, ToThou(point.y));
    m_Out.Number(6, ToThou(width));
    m_Out.Number(6, layer);
    ConnectionColumns(node);
    CurveColumns(curve);
    m_Out.EndLine();
}

// Writes a row for the start of each segment and one for the end of the last: the first node goes
// on the first row written, the second on the last. A via at x = 0 with segments to 100 and then
// to 2540 units gives rows at 0 and 10 thou. The first segment is skipped because 100 rounds to 0,
// and the via moves to the row of the second.
void CMorvaleOut::TrackRows(const CTrack& track, int layer, const CNode* first, const CNode* second) {
    const auto& segments = track.Segments();
    // A skipped first point hands its node on to the next row, so that a
    // sub-thou first segment keeps the via or pad it starts at.
    const CNode* pending = first;
    for (const CTrackSegment& s : segments) {
        const bool sameThou = ToThou(s.GetStart().x) == ToThou(s.GetEnd().x) &&
                              ToThou(s.GetStart().y) == ToThou(s.GetEnd().y);
        if (sameThou) continue;
        NodeRow(s.GetStart(), s.GetWidth(), layer, pending, &s);
        pending = nullptr;
    }
    // An empty track has no last segment, so this return has to come before back().
    if (segments.empty()) return;
    const CTrackSegment& last = segments.back();
    // A node still pending means that every segment was skipped. The start is then written after
    // all, so that a track shorter than a thou keeps the nodes at both its ends.
    if (pending) NodeRow(segments.front().GetStart(), segments.front().GetWidth(), layer, pending, nullptr);
    NodeRow(last.GetEnd(), last.GetWidth(), layer, second, nullptr);
}

void CMorvaleOut::Tracks() {
    POSITION netPos;
    for (CNet* net = m_pDesign->FirstNet(netPos); net; net = m_pDesign->NextNet(netPos)) {
        POSITION pos;
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) {
            const CTrack* track = c->GetTrack();
            // The value marks a connection as written, so one that is met again is not written
            // twice.
            if (!track || OnPowerPlane(track->GetLayer()) || c->HasValue(m_Slot)) continue;
            TrackHeader(net);
            NodeHeader();
            TrackRows(*track, LayerNumber(track->GetLayer()), c->GetStartNode(), c->GetEndNode());
            c->SetValue(m_Slot, 1);
        }
    }
}

// Writes copper as a chain of points: the start of each segment, then the end of the shape.
void CMorvaleOut::CopperNodes(const CFreeCopper& copper, bool withNetName) {
    TrackHeader(withNetName ? copper.GetNet() : nullptr);
    NodeHeader();
    const CShape& shape = copper.GetShape();
    const int layer = LayerNumber(copper.GetLayer());
    for (const CSegment& s : shape.Segments()) NodeRow(s.GetStart(), copper.GetWidth(), layer, nullptr, &s);
    NodeRow(shape.GetEnd(), copper.GetWidth(), layer, nullptr, nullptr);
}

void CMorvaleOut::Polygon(const char* netName, int layer, const std::vector<CPoint>& points) {
    m_Out.Raw("\nPOLYGON\n");
    m_Out.Raw("/*  netname, layer,  num-of-sides, coord-list */\n");
    // Copper and texts without a net name are called U0, U1 and so on, counted through the whole
    // file.
    if (netName && *netName)
        m_Out.Text(9, netName);
    else
        m_Out.Text(9, "U" + IntText(m_UnnamedPolygons++));
    m_Out.Number(7, layer);
    m_Out.Number(6, static_cast<long>(points.size()));
    m_Out.EndLine();
    // The points come from OutlinePoints already in thou, so they must not be converted again.
    for (const CPoint& p : points) {
        m_Out.Number(6, p.x);
        m_Out.Number(6, p.y);
        m_Out.EndLine();
    }
}

void CMorvaleOut::CopperPolygon(const CFreeCopper& copper, const CNet* net) {
    // The name is passed within this one expression, so a temporary string from Written lives
    // until Polygon has returned.
    Polygon(net ? m_NetNames.Written(net->GetName().str()).c_str() : nullptr, LayerNumber(copper.GetLayer()),
            OutlinePoints(copper.GetShape()));
}

// The two passes test opposite conditions, so each piece of copper off the power planes is written
// once: first the open or invalid shapes as node rows, then the closed ones as polygons.
void CMorvaleOut::DesignCopper() {
    POSITION pos;
    for (CFreeCopper* c = m_pDesign->FirstCopper(pos); c; c = m_pDesign->NextCopper(pos))
        if (!OnPowerPlane(c->GetLayer()) && (!c->IsValidShape() || !c->GetShape().IsClosed())) CopperNodes(*c, true);
    for (CFreeCopper* c = m_pDesign->FirstCopper(pos); c; c = m_pDesign->NextCopper(pos))
        if (!OnPowerPlane(c->GetLayer()) && c->IsValidShape() && c->GetShape().IsClosed()) CopperPolygon(*c, c->GetNet());
}

// The result is text because a pad on all sides may be written as the letter A. Pads on a copper
// layer for one side take the number of the electrical layer it belongs to.
CString CMorvaleOut::PadLayerCode(const CLayer* layer) const {
    if (layer && layer->GetUsage() == UsageCopper) {
        switch (layer->GetSide()) {
            case SideTop:
            case SideBottom: return IntText(LayerNumber(layer->GetElectricalLayer()));
            case SideAll: return m_bControlStatements ? "1" : "A";
            default: return "0";
        }
    }
    return IntText(LayerNumber(layer));
}

void CMorvaleOut::PadsHeader() {
    m_Out.Raw("\nPADS\n");
    m_Out.Raw("/* pin     x     y   diameter layer via shape length  hole rot flip name */\n");
}

// A pad without a style still gets its row, with zeros for diameter, shape, length and hole.
void CMorvaleOut::PadRow(const CPadItem& pad, const char* pin, const char* name) {
    const CPadStyle* style = pad.GetStyle();
    const CLayer* layer = pad.GetLayer();
    m_Out.Text(5, pin);
    m_Out.Number(6, ToThou(pad.GetPosition().x));
    m_Out.Number(6, ToThou(pad.GetPosition().y));
    m_Out.Number(6, style ? ToThou(style->GetSize()) : 0);
    m_Out.Text(6, PadLayerCode(layer));
    m_Out.Number(4, layer && layer->GetSide() == SideAll ? 1 : 0);
    // A drill adds 6 to the shape code: a rectangle is 3, and a drilled one is 9.
    m_Out.Number(4, style ? ShapeCode(style->GetShape()) + (style->GetDrill() > 0 ? 6 : 0) : 0);
    m_Out.Number(7, style ? ToThou(StyleLength(*style)) : 0);
    m_Out.Number(6, style ? ToThou(style->GetDrill()) : 0);
    // Quarter turns counted the other way round; the negated angle is
    // normalised first, so that every quarter turn keeps a code of its own.
    const int negated = CAngle::AngleNormalize(-(90000 + pad.GetRotation().Normalized().ThouDegrees()));
    // Adding 44999 rounds to the nearest quarter, so rotations of 0, 90, 180 and 270 degrees give
    // 3, 2, 1 and 0. Just under a full turn the division gives 4, which the remainder brings back
    // to 0: 271 degrees becomes 359000, then 403999 / 90000 = 4, then 0.
    m_Out.Number(2, ((negated + 44999) / 90000) % 4);
    m_Out.Number(4, 0);
    // The name follows a space and not a comma, so it is written raw and made safe by hand.
    m_Out.Raw(" ");
    m_Out.Raw(SafeFieldText(name).c_str());
    m_Out.EndLine();
}

void CMorvaleOut::FreePads() {
    m_Out.Raw("\nCOMPONENT\n");
    m_Out.Raw("/* index          name */\n");
    // This component is written even when the design has no free pads.
    m_Out.Number(8, kFreePadComponent);
    m_Out.Text(13, "none");
    m_Out.EndLine();
    PadsHeader();
    POSITION pos;
    for (CFreePad* p = m_pDesign->FirstPad(pos); p; p = m_pDesign->NextPad(pos)) {
        const CLayer* layer = p->GetLayer();
        if (!layer || (layer->GetUsage() != UsageElectrical && layer->GetUsage() != UsageCopper)) continue;
        // The pin is the pad's number from the first step, the same one that ConnectionColumns
        // writes, so a track's end finds its pad. Pads skipped above leave gaps, and the others
        // keep their numbers.
        PadRow(*p, IntText(NumberOf(p)), "");
    }
}

void CMorvaleOut::TextPolygon(const CFreeText& text) {
    // The box is estimated without rotation, since a box has no slant of its own. The outline made
    // from its corners is turned afterwards.
    const CBox box = host::EstimateTextExtents(text.GetText(), text.GetStyle(), text.GetPosition(), CAngle(), false);
    CShape outline;
    outline.Start(box.GetLow());
    outline.InsertSegmentAfterEnd(CPoint(box.GetHigh().x, box.GetLow().y));
    outline.InsertSegmentAfterEnd(box.GetHigh());
    outline.InsertSegmentAfterEnd(CPoint(box.GetLow().x, box.GetHigh().y));
    outline.Close();
    // Turned about the text's own position, where the text turns.
    if (text.GetRotation().ThouDegrees() != 0) outline.Rotate(text.GetRotation(), text.GetPosition());
    Polygon(nullptr, LayerNumber(text.GetLayer()), OutlinePoints(outline));
}

void CMorvaleOut::FreeTexts() {
    POSITION pos;
    for (CFreeText* t = m_pDesign->FirstText(pos); t; t = m_pDesign->NextText(pos))
        if (IsElectrical(t->GetLayer())) TextPolygon(*t);
}

// Unlike DesignCopper, this takes only items on electrical layers and passes on no net, so closed
// copper gets a U name and open copper a header without one.
void CMorvaleOut::ItemCopperAndTexts(const CSymbolInstance& symbol) {
    POSITION pos;
    for (CFreeCopper* c = symbol.FirstCopper(pos); c; c = symbol.NextCopper(pos)) {
        if (!IsElectrical(c->GetLayer())) continue;
        if (c->IsValidShape() && c->GetShape().IsClosed())
            CopperPolygon(*c, nullptr);
        else
            CopperNodes(*c, false);
    }
    for (CFreeText* t = symbol.FirstText(pos); t; t = symbol.NextText(pos))
        if (IsElectrical(t->GetLayer())) TextPolygon(*t);
}

void CMorvaleOut::Components() {
    POSITION pos;
    for (CComponentInstance* c = m_pDesign->FirstComponentInstance(pos); c; c = m_pDesign->NextComponentInstance(pos)) {
        // A component with an unplaced symbol is left out. Its number stays unused, so the
        // references to the others still hold.
        if (c->FirstUnplacedSymbolInstance()) continue;
        m_Out.Raw("\nCOMPONENT\n");
        m_Out.Raw("/* index          name          type   values */\n");
        m_Out.Number(8, NumberOf(c));
        m_Out.Text(13, m_PartNames.Written(c->GetName().str()).c_str());
        m_Out.Text(13, c->GetComponent() ? c->GetComponent()->GetName().GetString() : "");
        // The reader is told the number of values here; the VALUES section below then has one line
        // for each, and is left out when there are none.
        m_Out.Number(6, c->CountAttributes());
        m_Out.EndLine();
        if (c->CountAttributes() > 0) {
            m_Out.Raw("\nVALUES\n");
            POSITION attributePos;
            for (const CAttribute* a = c->FirstAttribute(attributePos); a; a = c->NextAttribute(attributePos))
                m_Out.Raw((SafeFieldText(a->GetName().str()) + ":" + SafeFieldText(a->GetValue().str()) + "\n").c_str());
        }
        POSITION symbolPos;
        const CSymbolInstance* symbol = c->FirstSymbolInstance(symbolPos);
        // A component without a symbol still has its row and its values, but no pads or copper.
        if (!symbol) continue;
        if (symbol->CountPads() > 0) {
            PadsHeader();
            POSITION padPos;
            for (CPadInstance* p = symbol->FirstPad(padPos); p; p = symbol->NextPad(padPos))
                PadRow(*p, p->GetPinNum(), p->GetPinName());
        }
        ItemCopperAndTexts(*symbol);
    }
    m_Out.EndLine();
}

// Writes sixteen flags whose positions are the layer numbers from the first step: 0 is fixed, 1 to
// 13 are the top and inner layers, 14 is the bottom and 15 is a filler. With top and bottom used
// and one unused inner layer between them, positions 1 and 14 are 1 and the rest are 0.
void CMorvaleOut::LayersUsed() {
    m_Out.Raw("\nLAYERS_USED\n");
    m_Out.Raw("/* 0 1 2 3 4 5 6 7 8 9 A B C D E F */\n");
    m_Out.Raw("   0");
    // A power plane shows as unused, matching the tracks and design copper that are left out on
    // it.
    auto used = [&](const CLayer* layer) { return m_pDesign->IsLayerUsed(layer) && !layer->GetPowerPlane(); };
    int entry = 1;
    const CLayer* bottom = nullptr;
    POSITION pos;
    for (CLayer* l = m_pDesign->FirstLayer(pos); l; l = m_pDesign->NextLayer(pos)) {
        if (!l->IsElectrical()) continue;
        if (l->GetSide() == SideBottom) {
            // The walk ends at the bottom layer, whose flag has to wait until the unused positions
            // before it are filled.
            bottom = l;
            break;
        }
        // Entries past the inner layers' room are left out; the layer test
        // lets no such layer carry copper.
        if (entry < kBottomLayerNumber) {
            m_Out.Raw(used(l) ? " 1" : " 0");
            ++entry;
        }
    }
    // Fills up to position 13, so that the bottom flag lands at 14 even in a design with two
    // layers.
    for (; entry < kBottomLayerNumber; ++entry) m_Out.Raw(" 0");
    m_Out.Raw(bottom && used(bottom) ? " 1" : " 0");
    // entry is 14 at this point, the position just written, so it is moved on before the rest is
    // filled.
    for (++entry; entry < kLayerEntries; ++entry) m_Out.Raw(" 0");
}

}  // namespace morvaleport
