#pragma once
// The router's run: the command line, how its status is shown, and the two
// roads into a run (the export followed by the host's process call, and
// routing all nets at once).
#include <string>
#include <vector>

#include "afx/string.h"
#include "routing_progress.h"

class CDesign;
class CDesignDrawing;

namespace orvik {

// Undo levels of a run started by the host's process call and by RouteAllNets.
constexpr int kProcessUndoLevel = 22589;
constexpr int kRouteAllNetsUndoLevel = 15544;

// The time stamp that names a run's files; taken by every export.
long& TimeStamp();

// The router's argument vector for the design file: "AutoRouter.exe" in the
// host's program folder, else "AutoRouter.jar" run by the javaw found on
// PATH (never in the current folder); empty when neither is there.
std::vector<std::string> RouterCommandLine(const CString& designPath);

class COrvikProgress : public routerrun::CRoutingProgress {
public:
    COrvikProgress(CDesign* design, const routerrun::RunFiles& files);

    // What the last status showed (for tests and the host's window).
    int GetLastPass() const { return m_LastPass; }
    const CString& GetTitle() const { return m_Title; }

protected:
    std::vector<std::string> RouterCommand() override;
    const char* RouterTitleMarker() const override { return "Autorouter v"; }
    void PrepareProgress() override;
    void ShowStatus(const routerrun::StatusLines& status) override;

private:
    void ReadIntermediate();

    int m_LastPass = 1;
    bool m_bRouting = false;
    bool m_bCleaning = false;
    bool m_bViewIntermediate = false;
    int m_FanoutPasses = 0;
    int m_RoutingPasses = 0;
    int m_CleaningPasses = 0;
    CString m_Title;
};

// Runs the router on the run's design file and brings its routes in; true when read back.
// With `undoLevelOpen` the caller opened the level before the export.
bool RunRouting(CDesign* design, CDesignDrawing* drawing, const routerrun::RunFiles& files, int undoLevel,
                bool noReport, bool undoLevelOpen);

}  // namespace orvik
