/*
 * Takes a routing run from the progress dialog to its result in the design. RunRouting checks the
 * router's exit code and routes file, reads the routes back, then writes the report and fixes
 * tracks if asked. The changes sit in one undo level, ended on success and undone otherwise, so
 * each path out must close it once. The run's files are deleted last, except when the router could
 * not start, where they are left.
 */
#include "run_end.h"

#include <cmath>
#include <filesystem>

#include "corekit/report_file.h"
#include "design/connect.h"
#include "design/design.h"
#include "design/net.h"
#include "dsnbridge/restore_specctra.h"
#include "figura/geometry.h"
#include "figura/shape.h"
#include "utility/app_error.h"
#include "afx/messages.h"
#include "utility/system_services.h"

namespace routerrun {

namespace {

long RoundedDistance(const CPoint& a, const CPoint& b) { return std::lround(PointLargeDistance(a, b)); }

// Why a run that was not stopped by the user brought nothing back, or empty when it may be read.
std::string FailureReason(const CRoutingProgress& progress, const CString& routesPath) {
    char text[160];
    // RunRouting also asks this for a stopped run that was not discarded, so such a run needs exit
    // code 0 and a routes file too. The code is tested first, so a file left by a failed router is
    // not read.
    if (progress.RouterExitCode() != 0) {
        std::snprintf(text, sizeof text, "The router ended with code %d; the design is left as it was.",
                      progress.RouterExitCode());
        return text;
    }
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(routesPath.GetString(), ec))
        return "The router wrote no routes; the design is left as it was.";
    return {};
}

}  // namespace

bool ReadRoutes(const CString& path, CDesign* design, int unrouteIgnoreSlot, const ESpecctraRouterType* type) {
    CRestoreSpecctra reader;
    reader.SetViewStatusFile(false);
    reader.m_Flag = 1;
    if (type) reader.SetRouterType(*type);
    reader.SetUnrouteIgnoreWorkspace(unrouteIgnoreSlot);
    // Any result but a completed read counts as failure, on which RunRouting undoes the level.
    return reader.Restore(path, design) == ConduixCompleted;
}

void ReadIntermediateRoutes(const CString& path, CDesign* design, int unrouteIgnoreSlot) {
    // This must stand before the read, since reports are held only while the object lives. The
    // read's result is dropped because a half-written file is an expected case.
    host::HeldReports held;
    ReadRoutes(path, design, unrouteIgnoreSlot, nullptr);
}

namespace {

void DeleteRunFiles(const RunFiles& files, const RunOptions& options) {
    for (const char* extension : options.runFiles) files.Delete({extension});
    for (const char* name : options.runNamedFiles) files.DeleteNamed({name});
}

const CString& RoutesPathFor(int result, const RunOptions& options) {
    // An empty alternative falls through, so a driver sets only the paths that differ. A run
    // closed without a choice never uses the kept path, even when its own is empty.
    if (result == kStoppedKeep && !options.keptRoutesPath.IsEmpty()) return options.keptRoutesPath;
    if (result == kStoppedNoChoice && !options.noChoiceRoutesPath.IsEmpty()) return options.noChoiceRoutesPath;
    return options.routesPath;
}

}  // namespace

bool RunRouting(CDesign* design, CDesignDrawing*, CRoutingProgress& progress, const RunFiles& files,
                const RunOptions& options) {
    // A level the caller opened is used as it is, so undoing also takes back what was changed
    // before this call. A second level opened here would leave the caller's open, as only one is
    // closed below.
    if (!options.undoLevelOpen) design->StartUndoLevel(options.undoLevel);
    progress.DoModal();
    const int result = progress.GetRunResult();
    if (options.notifyUserAction) NotifyUserAction(kRoutingAction, design, CString(), nullptr);
    if (result == kStoppedDiscard || result == kCannotStart) {
        design->UndoCurrentLevel();
        // The discarded run's files go like every other run's.
        if (result == kStoppedDiscard) DeleteRunFiles(files, options);
        return false;
    }

    bool readBack = false;
    const CString& routesPath = RoutesPathFor(result, options);
    const std::string failure = FailureReason(progress, routesPath);
    if (!failure.empty()) {
        CAppError::ReportError(failure.c_str());
    } else {
        if (options.readBackWaitMs > 0) Sleep(options.readBackWaitMs);
        readBack = ReadRoutes(routesPath, design, options.unrouteIgnoreSlot,
                              options.setRouterType ? &options.routerType : nullptr);
        if (!readBack) CAppError::ReportError("The router's routes could not be read; the design is left as it was.");
    }
    if (readBack) {
        if (options.writeReport) {
            if (options.reportWriter)
                options.reportWriter(design);
            else
                WriteRoutingReport(design);
        }
        // Fixing comes before the level ends, so that one undo takes back the routes and the
        // fixing together. The -1 covers tracks of every net, including those that were there
        // before the run.
        if (options.fixRoutedTracks) FixRoutedTracks(design, -1);
        design->EndUndoLevel(options.undoLevel);
    } else {
        design->UndoCurrentLevel();
    }
    // Deletion waits until after the read-back, because the routes file may be among these files.
    DeleteRunFiles(files, options);
    return readBack;
}

std::string RoutingReportText(CDesign* design) {
    long routedLength = 0, wireLength = 0, unroutedLength = 0;
    int wires = 0, unrouted = 0, vias = 0;
    POSITION netPos = nullptr;
    for (CNet* net = design->FirstNet(netPos); net; net = design->NextNet(netPos)) {
        POSITION pos = nullptr;
        for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos)) {
            if (connection->IsTrack()) {
                // Each length is rounded before it is added: two tracks of 10.4 give 20, not 21.
                routedLength += std::lround(connection->GetTrack()->GetShape().Length());
            } else if (connection->IsWire()) {
                ++wires;
                CNode* start = connection->GetStartNode();
                CNode* end = connection->GetEndNode();
                // A wire's length is the straight distance between its end nodes. With a node
                // missing the wire is still counted but adds no length.
                if (start && end) wireLength += RoundedDistance(start->GetPosition(), end->GetPosition());
            } else {
                ++unrouted;
                CNode* start = connection->GetStartNode();
                CNode* end = connection->GetEndNode();
                // Both ends must also be placed before the distance is added; the connection
                // counts as unrouted either way.
                if (start && end && start->GetPlaced() && end->GetPlaced())
                    unroutedLength += RoundedDistance(start->GetPosition(), end->GetPosition());
            }
        }
        // Vias are found through the net's nodes, and items of a class derived from CVia count
        // too.
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
            if (node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CVia))) ++vias;
    }
    auto length = [design](long value) { return std::string(design->LengthToString(static_cast<int>(value)).GetString()); };
    auto line = [](UINT id, const std::string& first, const std::string& second) {
        return host::InsertArguments(host::MessageText(id), {first, second});
    };
    // This line is written even when nothing was routed and takes the length first; the other two
    // take the count first and appear only above zero. With 3 wires and 0 unrouted the text has
    // two messages joined by a newline.
    std::string text = line(kMsgReportRouted, length(routedLength), std::to_string(vias));
    if (wires > 0) text += "\n" + line(kMsgReportWires, std::to_string(wires), length(wireLength));
    if (unrouted > 0) text += "\n" + line(kMsgReportUnrouted, std::to_string(unrouted), length(unroutedLength));
    return text;
}

void WriteRoutingReport(CDesign* design) {
    CReportFile report(design, kMsgReportTitle, 0);
    // A report that does not open is skipped, and the run still counts as successful.
    if (!report.Open(true)) return;
    report.Write(RoutingReportText(design).c_str());
    report.Newline();
    report.Close(true);
}

void FixRoutedTracks(CDesign* design, int slot) {
    POSITION netPos = nullptr;
    for (CNet* net = design->FirstNet(netPos); net; net = design->NextNet(netPos)) {
        if (slot != -1 && !net->HasValue(slot)) continue;
        POSITION pos = nullptr;
        // Segments are taken by reference, since fixing a copy would leave the track unchanged.
        for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos))
            if (CTrack* track = connection->GetTrack())
                for (CTrackSegment& segment : track->Segments()) segment.SetFixed(true);
    }
}

}  // namespace routerrun
