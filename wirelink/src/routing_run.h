#pragma once
// The qrunner router's run: its command line, the six phases its status
// file walks through (initial, fanout, route, filter, clean, recorner), the
// cancel dialog's three choices, the statistics report, and the run itself.
#include <array>
#include <string>
#include <vector>

#include "afx/string.h"
#include "routing_progress.h"

class CDesign;

namespace wirelink {

// Undo levels of a run from the process call and from WirelinkRouteSelected.
inline constexpr int kProcessUndoLevel = 8739;
inline constexpr int kRouteSelectedUndoLevel = 8742;

// The cancel dialog: template 1002, help 2429; 1019 keeps the best result so
// far (2, selected when it opens), 1020 the last autosave (1), 1021 discards (3).
inline constexpr routerrun::CancelDialogLayout kCancelLayout = {1002, 2429, 1019};

// The router's argument vector: qrunner.exe in the host's program folder,
// the design file, its do-file and the switches.
std::vector<std::string> RouterCommandLine(const CString& designPath, const CString& doFilePath);

// The phases in the order the router goes through them.
enum RouterPhase { kInitial, kFanout, kRoute, kFilter, kClean, kRecorner, kPhaseCount };

class CRoutingProgress : public routerrun::CRoutingProgress {
public:
    CRoutingProgress(CDesign* design, const routerrun::RunFiles& files);

    // What the last status showed, and the phases (for tests and the host's window).
    int GetLastPass() const { return m_LastPass; }
    const CString& GetTitle() const { return m_Title; }
    bool InPhase(RouterPhase phase) const { return m_Phases[phase]; }
    // Intermediate results read back so far.
    int GetIntermediateReads() const { return m_IntermediateReads; }

protected:
    std::vector<std::string> RouterCommand() override;
    const char* RouterTitleMarker() const override { return "Autorouter v"; }
    UINT RouterRunningMessage() const override { return 8733; }
    void PrepareProgress() override;
    void ShowStatus(const routerrun::StatusLines& status) override;
    int AskAfterStop() override;
    CString QuitFilePath() const override;

private:
    void EnterPhase(RouterPhase phase);
    void ReadIntermediate();

    bool m_bBusDiagonal = false;
    int m_FanoutPasses = 0;
    int m_RoutingPasses = 0;
    int m_CleaningPasses = 0;
    int m_FilterPasses = 0;
    bool m_bRecorner = false;
    std::array<bool, kPhaseCount> m_Phases{};
    bool m_bViewIntermediate = false;
    int m_LastPass = 1;
    int m_IntermediateReads = 0;
    // The title of the phase the router named last (bus, fanout, recorner), or empty.
    std::string m_PhaseTitle;
    CString m_Title;
};

// The routing report: the router's statistics file without its first five
// lines, shown when the user wants reports. Nothing without the file.
void WriteStatisticsReport(CDesign* design, const CString& statisticsPath);

// Runs the router on the run's files and brings its routes in: the session
// when it ended by itself, the last autosave or the best result so far when
// the user stopped it. True when read back; otherwise the design is as it
// was before the run (before the export when the caller opened the level
// then: `undoLevelOpen`).
bool RunRouting(CDesign* design, const routerrun::RunFiles& files, int undoLevel, bool writeReport,
                bool undoLevelOpen = false);

}  // namespace wirelink
