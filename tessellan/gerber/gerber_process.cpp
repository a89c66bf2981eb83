// The import run: commands to paths and flashes, finished paths to board
// outlines, copper and tracks.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "afx/file.h"
#include "corekit/report_file.h"
#include "design/design.h"
#include "drill/drill_points.h"
#include "figura/geometry.h"
#include "gerber/design_lookup.h"
#include "gerber/import_gerber.h"
#include "utility/file_path.h"
#include "conduix/run_report.h"
#include "utility/messages.h"

namespace tessellan {

namespace {

CPoint Offset(const CPoint& p, const CPoint& by) {
    auto add = [](std::int64_t a, std::int64_t b) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
    };
    return CPoint(add(p.x, by.x), add(p.y, by.y));
}

// The turn from `from` to `to` about centre in the given direction, (0, 360000].
int Sweep(const CPoint& from, const CPoint& to, const CPoint& centre, bool counterClockwise) {
    const int a = PointAngle(from, centre).ThouDegrees();
    const int b = PointAngle(to, centre).ThouDegrees();
    int sweep = CAngle::AngleNormalize(counterClockwise ? b - a : a - b);
    return sweep == 0 ? 360000 : sweep;
}

bool SameDirection(const CSegment& a, const CSegment& b) {
    const std::int64_t ax = std::int64_t(a.GetEnd().x) - a.GetStart().x, ay = std::int64_t(a.GetEnd().y) - a.GetStart().y;
    const std::int64_t bx = std::int64_t(b.GetEnd().x) - b.GetStart().x, by = std::int64_t(b.GetEnd().y) - b.GetStart().y;
    return static_cast<double>(ax) * bx + static_cast<double>(ay) * by > 0;
}

bool SameCircle(const CSegment& a, const CSegment& b) {
    const CPoint ca = a.Centre(), cb = b.Centre();
    return a.GetDirection() == b.GetDirection() && std::abs(std::int64_t(ca.x) - cb.x) <= 2 &&
           std::abs(std::int64_t(ca.y) - cb.y) <= 2 &&
           std::abs(a.GetSweep().ThouDegrees()) + std::abs(b.GetSweep().ThouDegrees()) < 180000;
}

}  // namespace

void CImportGerber::OnProcess() {
    m_bRan = true;
    if (!m_pDesign) return;
    m_pDesign->StartUndoLevel(kGerberUndoLevel);
    Process();
    if (m_Result == ConduixCompleted) m_pDesign->EndUndoLevel(kGerberUndoLevel);
    else m_pDesign->UndoCurrentLevel();
}

void CImportGerber::Process() {
    m_bProcessing = true;
    m_DCode = 0;
    m_Refused = 0;
    m_ShortDraws = m_ShortDrawLine = 0;
    m_HolesOverPads.clear();
    m_OffCentre.clear();
    m_FlashCentres.clear();
    const CFilePath file(m_PathName);
    const std::string title = host::MessageText(MsgImportTitle) + " - " + file.GetFileName().str();
    SetWindowTextA(title.c_str());
    OpenReport();
    if (m_pReport) {
        m_pReport->Write(host::ComposeMessage(MsgReadingFile, m_PathName, nullptr, nullptr, nullptr).c_str());
        m_pReport->Newline();
        m_pReport->Newline();
    }
    m_pLookup = std::make_unique<DesignLookup>(*m_pDesign, m_Tolerance);

    SetRange();
    bool end = false;
    bool stopped = false;
    int shownLine = 0;
    while (!end && !stopped && !m_bError && !m_bStop) {
        if (!InterpretCommand(end)) break;
        const int line = GetLineNumber();
        if (line % 100 == 0 && line != shownLine) {
            shownLine = line;
            SetMessage(host::ComposeMessage(MsgLineProgress, std::to_string(line).c_str(), nullptr, nullptr, nullptr).c_str());
        }
        if (!m_bOperation) continue;
        if (m_DCode < 1 || m_DCode > 3) {
            m_Aperture = m_DCode;
            // An aperture selected alone performs nothing; with coordinates the last operation goes on.
            if (!m_bCoordinates) continue;
        }
        switch (m_Operation) {
            case 1: Draw(); break;
            case 3:
                Flash();
                stopped = m_Refused > 0;
                break;
            default: FinishPath(); break;
        }
        if (CheckForCancel()) m_bStop = true;
    }
    FinishPath();
    if (!m_bStop && !m_bError) PlaceOffCentreFlashes();
    MakeRegions();
    m_bProcessing = false;
    ReportLosses();
    if (!m_bStop && !m_bError) {
        RepairNets();
        // Items the design refused are lost: the run does not pass for complete.
        m_Result = m_Refused > 0 ? ConduixAborted : ConduixCompleted;
    }
    m_pLookup.reset();
}

void CImportGerber::ReportLosses() {
    const std::string file = m_PathName.str();
    const std::string shortDraws = std::to_string(m_ShortDraws), shortLine = std::to_string(m_ShortDrawLine);
    if (m_ShortDraws > 0) Warning(MsgShortDraws, file.c_str(), shortDraws.c_str(), shortLine.c_str());
    // The drill file is named: its tools are what a wrong unit would be found in.
    for (const HolesOverPads& holes : m_HolesOverPads) {
        const std::string drill = holes.drillFile.empty() ? host::MessageText(MsgDrillData) : holes.drillFile;
        const std::string count = std::to_string(holes.count), line = std::to_string(holes.firstLine);
        Warning(MsgHoleOverPad, drill.c_str(), count.c_str(), file.c_str(), line.c_str());
    }
}

void CImportGerber::CountHoleOverPad(const std::string& drillFile) {
    auto same = [&](const HolesOverPads& holes) { return holes.drillFile == drillFile; };
    auto found = std::find_if(m_HolesOverPads.begin(), m_HolesOverPads.end(), same);
    if (found == m_HolesOverPads.end()) found = m_HolesOverPads.insert(found, HolesOverPads{drillFile, 0, GetLineNumber()});
    ++found->count;
}

void CImportGerber::StartPath(const CPoint& point) {
    FinishPath();
    m_PathLine = GetLineNumber();
    if (m_bDark) {
        m_pPath = std::make_unique<CShape>();
        m_pPath->Start(point);
    }
    m_PathAperture = m_Aperture;
}

void CImportGerber::Draw() {
    const CPoint start = Offset(m_Previous, m_Offset);
    const CPoint end = Offset(m_Current, m_Offset);
    const CPoint centre = Offset(m_ArcCentre, m_Offset);
    // Every draw of a tracks file is a track of its own.
    if (m_ImportAs == ImportAsTracks && !m_bRegion) FinishPath();
    if (m_ImportAs != ImportAsDrillPoints && (!m_pPath || m_Aperture != m_PathAperture)) {
        m_LastPoint = start;
        StartPath(start);
    }
    if (!m_pPath || (end == m_LastPoint && !m_bArc)) return;
    m_LastPoint = end;
    if (!m_bArc) {
        m_pPath->InsertSegmentAfterEnd(end);
        return;
    }
    AddArc(m_pPath->GetEnd(), end, centre);
}

void CImportGerber::AddArc(const CPoint& from, const CPoint& end, const CPoint& centre) {
    if (from == centre) {
        // No radius: the arc is a straight line (or nothing).
        if (end != from) m_pPath->InsertSegmentAfterEnd(end);
        return;
    }
    if (end == from && !m_bMultiQuadrant) return;  // a single-quadrant arc cannot turn round: no length
    if (end != from) {
        // The sweep is kept whatever its size: a file's 350-degree arc is one.
        m_pPath->InsertSegmentAfterEnd(end, CAngle(Sweep(from, end, centre, m_bCounterClockwise)), m_bCounterClockwise);
        return;
    }
    // A full circle, made of two halves so that each keeps its centre.
    const CPoint opposite = Offset(CPoint(centre.x, centre.y), CPoint(centre.x - from.x, centre.y - from.y));
    CShape circle;
    circle.Start(from);
    circle.InsertSegmentAfterEnd(opposite, CAngle(180000), m_bCounterClockwise);
    circle.InsertSegmentAfterEnd(from, CAngle(180000), m_bCounterClockwise);
    if (m_bRegion) {
        // Inside a region a circle is part of its contour (a cut-in makes a round hole).
        for (const CSegment& half : circle.Segments())
            m_pPath->InsertSegmentAfterEnd(half.GetEnd(), half.GetSweep(), half.GetDirection());
    } else if (m_pPath->IsEmpty() && m_pPath->GetStart() == from) {
        *m_pPath = circle;
    } else if (m_pPath->IsClosed()) {
        FinishPath();
        StartPath(from);
        if (m_pPath) *m_pPath = circle;
    } else {
        // The circle stands on its own; the open path goes on from the same point.
        MakeItem(circle);
    }
}

void CImportGerber::FinishPath() {
    if (!m_pPath) return;
    std::unique_ptr<CShape> path = std::move(m_pPath);
    if (!m_bProcessing || path->IsEmpty()) return;
    if (m_bRegion) {
        path->Close();
        path->Tidy(false);
        if (!path->IsEmpty()) {
            m_RegionContours.push_back(std::move(*path));
            m_RegionAperture = m_PathAperture;
        }
        return;
    }
    CutPath(*path);
}

void CImportGerber::CutPath(CShape& path) {
    // Consecutive draws that run on in one line, or on one circle, become one
    // segment; a draw that turns back over the last one starts a new piece.
    CShape piece;
    piece.Start(path.GetStart());
    auto flush = [&] {
        if (!piece.IsEmpty()) MakeItem(piece);
        piece = CShape();
    };
    for (const CSegment& segment : path.Segments()) {
        if (segment.GetStart() == segment.GetEnd() && !segment.IsArc()) continue;
        if (!piece.IsEmpty()) {
            CSegment& last = piece.GetSegment(piece.GetCount() - 1);
            if (!last.IsArc() && !segment.IsArc() &&
                IsPointsColinear(last.GetStart(), last.GetEnd(), segment.GetEnd())) {
                if (SameDirection(last, segment)) {
                    last.SetEnd(segment.GetEnd());
                    continue;
                }
                flush();
                piece.Start(segment.GetStart());
            } else if (last.IsArc() && segment.IsArc() && SameCircle(last, segment)) {
                last.SetSweep(CAngle(std::abs(last.GetSweep().ThouDegrees()) + std::abs(segment.GetSweep().ThouDegrees())));
                last.SetEnd(segment.GetEnd());
                continue;
            }
        }
        if (piece.IsEmpty()) piece.Start(segment.GetStart());
        piece.InsertSegmentAfterEnd(segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
    }
    flush();
}

void CImportGerber::MakeRegions() {
    if (m_RegionContours.empty()) return;
    std::vector<CShape> contours = std::move(m_RegionContours);
    m_RegionContours.clear();
    const bool wasRegion = m_bRegion;
    m_bRegion = true;
    const int aperture = m_PathAperture;
    m_PathAperture = m_RegionAperture;
    // A contour inside another (an odd number of others around it) is a hole of the nearest one around it.
    std::vector<CBox> boxes;
    boxes.reserve(contours.size());
    for (const CShape& contour : contours) boxes.push_back(contour.Box());
    std::vector<int> parent(contours.size(), -1);
    std::vector<int> depth(contours.size(), 0);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const CPoint probe = contours[i].GetStart();
        double smallest = 0;
        for (std::size_t j = 0; j < contours.size(); ++j) {
            if (i == j || boxes[j].Covers(boxes[i]) != 2 || !contours[j].Contains(probe, false, true)) continue;
            ++depth[i];
            const double area = static_cast<double>(boxes[j].Width()) * static_cast<double>(boxes[j].Height());
            if (parent[i] < 0 || area < smallest) {
                parent[i] = static_cast<int>(j);
                smallest = area;
            }
        }
    }
    for (std::size_t i = 0; i < contours.size(); ++i)
        if (depth[i] % 2 == 1 && parent[i] >= 0) contours[static_cast<std::size_t>(parent[i])].AddCutout(contours[i]);
    for (std::size_t i = 0; i < contours.size(); ++i)
        if (depth[i] % 2 == 0) MakeItem(contours[i]);
    m_PathAperture = aperture;
    m_bRegion = wasRegion;
}

void CImportGerber::MakeItem(CShape& path) {
    switch (m_ImportAs) {
        case ImportAsBoard: {
            CFreeCopper probe;
            probe.SetShape(path);
            if (!path.IsClosed() || !probe.IsValidShape()) return;
            CBoard* board = m_pDesign->AddBoard();
            if (!board) return;
            board->SetShape(path);
            board->SetStyle(LineStyleFor(m_PathAperture));
            return;
        }
        case ImportAsTracks:
            if (!m_bRegion && !path.IsClosed()) {
                MakeTrack(path);
                return;
            }
            [[fallthrough]];
        case ImportAsCopper: {
            if (!m_pShapeLayer) return;
            CFreeCopper* copper = m_pDesign->AddCopper();
            if (!copper) return;
            copper->SetShape(path);
            copper->SetFilled(m_bRegion);
            copper->SetStyle(LineStyleFor(m_PathAperture));
            copper->SetLayer(m_pShapeLayer);
            return;
        }
        default:
            return;
    }
}

void CImportGerber::MakeTrack(CShape& path) {
    if (!m_pShapeLayer || path.IsEmpty()) return;
    CNode* a = NodeAt(nullptr, m_pShapeLayer, path.GetStart());
    CNode* b = a ? NodeAt(a->GetNet(), m_pShapeLayer, path.GetEnd()) : nullptr;
    if (!a || !b) {
        Error(MsgItemRefused);
        return;
    }
    if (a == b) {
        // Both ends stand on one node. A path that goes round and nearly
        // closes (an arc of 359.6 degrees) is drawn as gerbv draws it, as
        // an outline; one shorter than the tolerance has nothing to draw.
        if (path.Length() > 2.0 * m_Tolerance) {
            if (CFreeCopper* copper = m_pDesign->AddCopper()) {
                copper->SetShape(path);
                copper->SetStyle(LineStyleFor(m_PathAperture));
                copper->SetLayer(m_pShapeLayer);
            }
        } else if (m_ShortDraws++ == 0) {
            m_ShortDrawLine = m_PathLine;
        }
        return;
    }
    if (a->GetNet() != b->GetNet()) a->GetNet()->MergeNet(b->GetNet());
    CTrackStyle* style = TrackStyleFor(m_PathAperture);
    CTrack track;
    track.SetDefaultStyle(style);
    track.SetLayer(m_pShapeLayer);
    track.Start(a->GetPosition());
    const int count = path.GetCount();
    for (int i = 0; i < count; ++i) {
        CSegment segment = path.GetSegment(i);
        if (i == 0) segment.SetStart(a->GetPosition());
        if (i == count - 1) segment.SetEnd(b->GetPosition());
        track.AddSegment(CTrackSegment(segment, style));
    }
    CConnection* connection = a->GetNet()->AddConnection(a, b, &track);
    if (!connection || !connection->GetTrack()) {
        Error(MsgItemRefused);
        return;
    }
    if (count > 1) m_pLookup->AddTrackCorners(connection);
}

void CImportGerber::Flash() {
    FinishPath();
    if (!m_pPadLayer || !m_bDark) return;
    const CPoint point = Offset(m_Current, m_Offset);
    if (m_ImportAs == ImportAsDrillPoints) {
        // Flashes collected for the alignment with the drill files; a flash
        // repeated where it stands adds no second point.
        if (!m_pDrillPoints) return;
        CDrillWidth* width = m_pDrillPoints->FindWidth(0);
        if (m_Current == m_Previous && m_pDrillPoints->Match(point, m_pDrillPoints->m_pLayer, 0)) return;
        m_pDrillPoints->AddPoint(point, width);
        return;
    }
    CAperture* aperture = m_ApertureTable.FindByNumber(m_Aperture);
    if (!aperture) aperture = ApertureFromPadStyle(m_Aperture);
    CLayer* layer = m_pPadLayer;
    const bool holesFromDrills = m_pDrillPoints && (!m_pDrillPoints->IsEmpty() || m_bHolesOnlyFromDrillData);
    if (layer->GetSide() == SideAll && holesFromDrills) {
        m_FlashCentres.push_back(point);
        const CDrillPoint* drill = m_pDrillPoints->Match(point, layer, m_Tolerance);
        if (!drill && HasHitInCopper(aperture, point)) {
            // An earlier file drilled the pad here: this flash is the same pad.
            if (CFreePad* drilled = DrilledPadAt(point)) {
                RecogniseFlash(aperture, point, drilled->GetLayer());
                return;
            }
            if (CFreePad* pad = PlaceThroughFlash(aperture, point, nullptr))
                m_OffCentre.push_back(OffCentreFlash{aperture, point, pad});
            return;
        }
        PlaceThroughFlash(aperture, point, drill);
        return;
    }
    if (CPadItem* found = RecogniseFlash(aperture, point, layer))
        if (found->GetLayer() && found->GetLayer()->GetSide() == layer->GetSide()) return;
    AddFlashPad(aperture, point, layer, 0);
}

CFreePad* CImportGerber::PlaceThroughFlash(CAperture* aperture, const CPoint& point, const CDrillPoint* drill) {
    CLayer* layer = m_pPadLayer;
    int hole = 0;
    if (drill) {
        // A through-layer flash with drill data: a pad on a hole takes the
        // hole's size and layers; a flash without a hole is a pad of its side.
        drill->m_bMetPad = true;
        if (drill->m_pWidth && drill->m_pWidth->m_pLayer) layer = drill->m_pWidth->m_pLayer;
        hole = drill->m_pWidth ? drill->m_pWidth->m_Diameter : 0;
        // A hole wider than its pad is most likely a tool read in the wrong units.
        if (aperture && hole > aperture->m_Size) CountHoleOverPad(drill->m_pWidth->m_File);
        if (RecogniseFlash(aperture, point, layer)) return nullptr;
    } else {
        CLayer* side = m_pShapeLayer;
        if (side && side->GetSide() != SideInner)
            if (CLayer* copper = m_pDesign->FindLayer(3, side->GetSide(), UsageCopper, nullptr)) side = copper;
        if (side) layer = side;
        if (CPadItem* found = RecogniseFlash(aperture, point, layer))
            if (found->GetLayer() && found->GetLayer()->GetSide() == layer->GetSide()) return nullptr;
    }
    return AddFlashPad(aperture, point, layer, hole);
}

CFreePad* CImportGerber::AddFlashPad(CAperture* aperture, const CPoint& point, CLayer* layer, int hole) {
    CFreePad* pad = m_pDesign->AddPad(PadStyleFor(aperture, layer->GetSide() == SideAll, hole), point, layer);
    if (!pad) {
        ++m_Refused;
        Error(MsgItemRefused);
        return nullptr;
    }
    if (aperture) pad->SetRotation(aperture->m_Angle);
    m_pLookup->AddPad(pad);
    ConnectPad(pad);
    return pad;
}

}  // namespace tessellan
