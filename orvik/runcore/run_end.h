#pragma once
// The end of a routing run, shared by the autorouter drivers: the run's
// undo level around the progress dialog, the read-back of the routes, the
// routing report, fixing the routed tracks and deleting the run's files.
#include <functional>
#include <string>
#include <vector>

#include "afx/string.h"
#include "dsnbridge/router_type.h"
#include "routing_progress.h"

class CDesign;
class CDesignDrawing;

namespace routerrun {

// Host messages of the routing report.
constexpr UINT kMsgReportTitle = 22584;
constexpr UINT kMsgReportRouted = 22595;
constexpr UINT kMsgReportWires = 22596;
constexpr UINT kMsgReportUnrouted = 22597;
// The user action the host is told about after a run.
constexpr int kRoutingAction = 10;

struct RunOptions {
    int undoLevel = 0;
    // The caller opened the level before the export, so that the options
    // step's unrouting goes with the run's own changes.
    bool undoLevelOpen = false;
    // The file the routes are read back from.
    CString routesPath;
    // The files read back after the user stopped the run and chose to keep
    // the result (1), or closed the cancel dialog without a choice (2);
    // empty: the routes path.
    CString keptRoutesPath;
    CString noChoiceRoutesPath;
    // The pause before the final read-back.
    int readBackWaitMs = 300;
    // The host is told about the routing action after the progress dialog.
    bool notifyUserAction = true;
    // Connections the read-back's unrouting leaves alone (-1: none).
    int unrouteIgnoreSlot = -1;
    // The reader's router variant, when the driver sets one.
    bool setRouterType = false;
    ESpecctraRouterType routerType = RouterTypeSpecctra;
    bool writeReport = false;
    // The report a driver writes instead of the routing report (when writeReport is set).
    std::function<void(CDesign*)> reportWriter;
    bool fixRoutedTracks = false;
    // The extensions of the run's files, deleted at the end of every run that got that far.
    std::vector<const char*> runFiles;
    // Files of the run by their whole names, deleted with them.
    std::vector<const char*> runNamedFiles;
};

// Runs the progress dialog inside the undo level and brings the result in.
// True when the routes were read back; otherwise the design is as it was
// when the level was opened, and the reason has been reported (unless the
// user chose to discard the run).
bool RunRouting(CDesign* design, CDesignDrawing* drawing, CRoutingProgress& progress, const RunFiles& files,
                const RunOptions& options);

// Reads routes into the design; true when the read completed. `type` null leaves the reader's default.
bool ReadRoutes(const CString& path, CDesign* design, int unrouteIgnoreSlot, const ESpecctraRouterType* type);

// Reads a result the router is still working on; nothing of it is shown
// (a file the router is half-way through writing does not read), and a
// read that does not complete leaves the design as it was.
void ReadIntermediateRoutes(const CString& path, CDesign* design, int unrouteIgnoreSlot);

// The report of routed length and vias, wires and unrouted connections, shown to the user.
void WriteRoutingReport(CDesign* design);
// The report's lines as text (what WriteRoutingReport shows).
std::string RoutingReportText(CDesign* design);

// Fixes every segment of every routed track (only of the nets marked in `slot` unless it is -1).
void FixRoutedTracks(CDesign* design, int slot);

}  // namespace routerrun
