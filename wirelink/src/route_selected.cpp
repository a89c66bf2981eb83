/*
 * Routes just the nets touched by the user's selection, without showing the router dialog.
 * MarkSelectedNets turns the selection into marks in a workspace slot, RouteSelectedDoFileText
 * turns the marks into select commands, and RouteSelected writes that text, exports the design and
 * starts the run. The three files involved, commands, design and session, take their names from
 * one RunFiles object, which must live until the run is over. The do-file comes first, and a
 * failure there or in the export ends the job before the router starts.
 */
#include "route_selected.h"

#include <functional>

#include "design/connect.h"
#include "design/design.h"
#include "design/graphics.h"
#include "design/instance.h"
#include "design/net.h"
#include "design/workspace.h"
#include "do_file.h"
#include "export_router.h"
#include "router_files.h"
#include "router_settings.h"
#include "routing_run.h"
#include "utility/app_error.h"

namespace wirelink {

namespace {

// The net an item belongs to, or null.
CNet* NetOf(CDesignItem& item) {
    if (auto* net = dynamic_cast<CNet*>(&item)) return net;
    if (auto* nodeItem = dynamic_cast<CNodeItem*>(&item)) return nodeItem->GetNet();
    if (auto* node = dynamic_cast<CNode*>(&item)) return node->GetNet();
    if (auto* connection = dynamic_cast<CConnection*>(&item)) return connection->GetNet();
    if (auto* track = dynamic_cast<CTrack*>(&item)) return track->GetNet();
    if (auto* copper = dynamic_cast<CFreeCopper*>(&item)) return copper->GetNet();
    if (auto* area = dynamic_cast<CArea*>(&item)) return area->GetNet();
    return nullptr;
}

// The instance or anything it holds is selected and has no net.
bool HoldsSelectionWithoutNet(CSymbolInstance& instance) {
    bool found = instance.IsSelected();
    // A named std::function because the lambda passes itself on to the children, down to any
    // depth. Once something is found the remaining visits return at once.
    std::function<void(CDesignItem&)> visit = [&](CDesignItem& child) {
        if (found) return;
        if (child.IsSelected() && !NetOf(child)) found = true;
        child.ForEachChild(visit);
    };
    instance.ForEachChild(visit);
    return found;
}

}  // namespace

// The value 0 carries no meaning; having a value in the slot is the mark, since the do-file text
// walks the slot's holders without reading it.
int MarkSelectedNets(CDesign* design) {
    const int slot = CWorkspace::Allocate(nullptr, 0);
    design->ForEachItem([slot](CDesignItem& item) {
        if (item.IsSelected())
            if (CNet* net = NetOf(item)) net->SetValue(slot, 0);
        auto* instance = dynamic_cast<CSymbolInstance*>(&item);
        // A selected pad that has a net does not count here, so it does not pull in the nets of
        // the other pads. A selected item without a net, or the selected instance itself, brings
        // in the nets of all its pads.
        if (!instance || !HoldsSelectionWithoutNet(*instance)) return;
        POSITION pos = nullptr;
        for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
            if (CNet* net = pad->GetNet()) net->SetValue(slot, 0);
    });
    return slot;
}

bool RouteSelectedDoFileText(const CDesign* design, const CString& sessionPath, int selectionSlot, std::string& text,
                             std::string& problems) {
    text.clear();
    problems.clear();
    if (!CheckSessionPath(sessionPath, problems)) return false;
    // Autosave and the status file, as the dialog's do-file has them: a
    // stopped run reads the autosave or best result back, and the run is followed.
    text += "autosave on\n";
    // Existing wires and vias are protected before the first pass and released after the last, so
    // route, filter and clean work around them.
    text += "protect all wires\n";
    text += "protect all vias\n";
    // Must stand before the select lines, which add to an empty selection.
    text += "unselect all nets\n";
    const dsnbridge::CommandNetNames names(design);
    POSITION pos = nullptr;
    // A slot can be held by other kinds of object; the cast passes over whatever is not a net.
    for (CWorkspace* holder = CWorkspace::First(selectionSlot, pos); holder;
         holder = CWorkspace::Next(selectionSlot, pos))
        if (auto* net = dynamic_cast<CNet*>(holder)) AppendSelectNet(names, net, text, problems);
    text += "route 25\n";
    text += "filter 4\n";
    text += "clean 4\n";
    text += "unprotect all wires\n";
    text += "unprotect all vias\n";
    AppendSessionRequest(sessionPath, text);
    return true;
}

void RouteSelected(CDesign* design) {
    if (!design) return;
    std::unique_ptr<routerrun::RunFiles> files = NewRunFiles(design);
    if (!files) {
        CAppError::ReportLastError();
        return;
    }
    // Allocates the slot after the early returns, so the single Free at the end covers each path
    // from here on.
    int selection = MarkSelectedNets(design);
    std::string text, problems;
    const bool complete = RouteSelectedDoFileText(design, files->Path("ses"), selection, text, problems);
    if (SaveDoFile(text, problems, complete, files->Path("do"))) {
        CExportRouter exporter(*files);
        exporter.m_Flag = 1;
        // ExportDialog sets this only after the router dialog has been shown, so it is set by hand
        // here.
        exporter.SetUseMinimumWidth(RouterSettings(design).GetBool(kUseMinimumWidths));
        // With the dialog on, its OK would write its own commands over the do-file just saved, as
        // both use the run's "do" name.
        exporter.SetShowRouterDialog(false);
        // Without the design file the router is not started and the design stays as it was.
        if (exporter.Export(files->Path("dsn"), design) == ConduixCompleted)
            RunRouting(design, *files, kRouteSelectedUndoLevel, false);
        else
            CAppError::ReportError("The design file for the router could not be written; nothing was routed.");
    }
    CWorkspace::Free(selection);
}

}  // namespace wirelink
