/*
 * Runs the router on an exported design and follows its progress. RunRouting deletes old results,
 * fills in the options and hands the progress dialog to the shared run core. In the dialog,
 * PrepareProgress has to come first, since it opens the initial phase and loads the settings;
 * ShowStatus then turns each status into a phase, a pass and a title. The phase flags and the last
 * pass number are the state that decides when intermediate routes are read back. The statistics
 * report is written through a callback in the options.
 */
#include "routing_run.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "afx/messages.h"
#include "corekit/report_file.h"
#include "design/design.h"
#include "router_files.h"
#include "router_settings.h"
#include "run_end.h"
#include "utility/process.h"
#include "utility/regular_file.h"

namespace wirelink {

namespace {

constexpr UINT kMsgFanout = 8701;
constexpr UINT kMsgRecorner = 8702;
constexpr UINT kMsgStarting = 8706;
constexpr UINT kMsgBus = 8732;
constexpr UINT kMsgReportTitle = 8734;
// The statistics file opens with lines the user does not need.
constexpr int kStatisticsHeaderLines = 5;

// The words are lower case because PhaseWordOf lowers what it is compared with.
struct PhaseWord {
    const char* word;
    RouterPhase phase;
};
// The words of the phases that close the phases before them.
constexpr PhaseWord kCascadePhases[] = {
    {"route", kRoute}, {"filter", kFilter}, {"clean", kClean}, {"recorner", kRecorner}};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts blanks at both ends and lowers ASCII letters, so " Route\r" becomes "route". A field of
// blanks gives an empty string, which matches no phase.
std::string PhaseWordOf(const std::string& field) {
    std::size_t first = 0, last = field.size();
    while (first < last && IsBlank(field[first])) ++first;
    while (last > first && IsBlank(field[last - 1])) --last;
    std::string word = field.substr(first, last - first);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word;
}

// A phase that is off counts as 0 passes and so takes no room on the progress bar.
int Passes(const RouterSettings& settings, int onId, int passesId) {
    return settings.GetBool(onId) ? static_cast<int>(settings.Get(passesId)) : 0;
}

}  // namespace

std::vector<std::string> RouterCommandLine(const CString& designPath, const CString& doFilePath) {
    // No separator is added between folder and program name, so GetProgramPath has to end in one.
    return {std::string(GetProgramPath().GetString()) + "qrunner.exe", designPath.str(), "-do", doFilePath.str(),
            "-quit", "-nog"};
}

// --- the progress dialog ---------------------------------------------------------------

CRoutingProgress::CRoutingProgress(CDesign* design, const routerrun::RunFiles& files)
    : routerrun::CRoutingProgress(design, files) {}

std::vector<std::string> CRoutingProgress::RouterCommand() {
    return RouterCommandLine(m_Files.Path("dsn"), m_Files.Path("do"));
}

CString CRoutingProgress::QuitFilePath() const { return m_Files.NamedPath(kQuitFile); }

int CRoutingProgress::AskAfterStop() {
    routerrun::CRoutingCancelDialog dialog(kCancelLayout, this);
    dialog.DoModal();
    // The choice is taken from the dialog's m_Result; what DoModal returns is not used.
    return dialog.m_Result;
}

// Copies the settings into members once, so the pass counts and the view switch stay fixed during
// the run.
void CRoutingProgress::PrepareProgress() {
    RouterSettings settings(m_pDesign);
    m_bBusDiagonal = settings.GetBool(kBusDiagonal);
    m_FanoutPasses = Passes(settings, kFanoutOn, kFanoutPasses);
    m_RoutingPasses = Passes(settings, kRoutingOn, kRoutingPasses);
    m_CleaningPasses = Passes(settings, kCleaningOn, kCleaningPasses);
    m_FilterPasses = Passes(settings, kFilteringOn, kFilterPasses);
    m_bRecorner = settings.GetBool(kRecornerDiagonal);
    m_bViewIntermediate = settings.GetBool(kViewIntermediate);
    m_Phases.fill(false);
    // The starting point of the chain in EnterPhase: without an open phase the first change of
    // phase would close nothing and read nothing back.
    m_Phases[kInitial] = true;
    // One step for each pass and one each for bus and recorner. The defaults give 1 + 5 + 50 + 5 +
    // 4 + 1 = 66.
    SetRange(int(m_bBusDiagonal) + m_FanoutPasses + m_RoutingPasses + m_FilterPasses + m_CleaningPasses +
                 int(m_bRecorner),
             0, 0, 1);
    SetWindowTextA(kMsgStarting);
}

void CRoutingProgress::ReadIntermediate() {
    if (!m_bViewIntermediate) return;
    // Counted before the read, so the number tells attempts, whether or not routes came in.
    ++m_IntermediateReads;
    routerrun::ReadIntermediateRoutes(m_Files.NamedPath(kAutosaveFile), m_pDesign,
                                      static_cast<int>(RouterSettings(m_pDesign).Get(kUnrouteIgnoreSlot)));
}

// The phase must be kFanout or later, because the flag before it is looked up.
void CRoutingProgress::EnterPhase(RouterPhase phase) {
    // The router names the same phase in many statuses; leaving here keeps m_LastPass from
    // starting over each time.
    if (m_Phases[phase]) return;
    // The phases before the new one close in turn, each handing on to the
    // next, so that a jump over phases reads the result back once.
    for (int i = kInitial; i + 1 < phase; ++i) {
        // From fanout straight to clean, the open flag moves from fanout to route to filter. The
        // block after the loop then closes filter with a single read-back.
        if (!m_Phases[i]) continue;
        m_Phases[i] = false;
        m_Phases[i + 1] = true;
    }
    if (m_Phases[phase - 1]) {
        m_Phases[phase - 1] = false;
        // Passes are counted anew in each phase, so pass 2 of the new phase is seen as an advance.
        m_LastPass = 1;
        ReadIntermediate();
    }
    m_Phases[phase] = true;
}

// An unknown word in the first line changes neither phase nor title, but the rest of the status is
// still shown.
void CRoutingProgress::ShowStatus(const routerrun::StatusLines& status) {
    using routerrun::FieldOf;
    const std::string word = PhaseWordOf(FieldOf(status.lines[0]));
    if (word == "bus") {
        m_PhaseTitle = host::MessageText(kMsgBus);
    } else if (word == "fanout") {
        // Set directly rather than through EnterPhase, so the start of fanout reads nothing back.
        m_Phases[kInitial] = false;
        m_Phases[kFanout] = true;
        m_PhaseTitle = host::MessageText(kMsgFanout);
    } else {
        for (const PhaseWord& entry : kCascadePhases) {
            if (word != entry.word) continue;
            EnterPhase(entry.phase);
            if (entry.phase == kRecorner) m_PhaseTitle = host::MessageText(kMsgRecorner);
        }
    }

    std::string message, title = m_PhaseTitle;
    int range = 0, position = 0;
    // In these three phases the title comes from the status itself. In the others the phase title
    // stands, with an empty message and a range of 0.
    if (m_Phases[kRoute] || m_Phases[kFilter] || m_Phases[kClean]) {
        const std::string passField = FieldOf(status.lines[1]);
        // "3/50" is cut to "3". Without a slash find gives npos and the whole field is used.
        const int pass = routerrun::LeadingInt(passField.substr(0, passField.find('/')));
        // Going from pass 1 to pass 4 makes one read-back and up to three steps. Pass 1 itself
        // triggers nothing, since m_LastPass starts at 1.
        if (pass > m_LastPass) {
            ReadIntermediate();
            // A pass number far beyond the bar cannot step it further than its end.
            const int steps = std::min(pass - m_LastPass, std::max(GetUpper() - GetPos(), 0));
            for (int i = 0; i < steps; ++i) StepIt();
            m_LastPass = pass;
        }
        const routerrun::Fraction progress = routerrun::SplitFraction(FieldOf(status.lines[2]));
        position = progress.part;
        range = progress.total;
        title = status.lines[1];
        message = status.lines[4] + " " + status.lines[2] + " " + status.lines[3];
    }
    m_Title = title.c_str();
    SetMessage(message.c_str());
    SetWindowTextA(title.c_str());
    // Replaces the pass range with that of the fraction in the third line. The range goes first so
    // that the position falls within it.
    SetRange(range, 0, 0, 1);
    SetPos(position);
}

// --- the report ------------------------------------------------------------------------

void WriteStatisticsReport(CDesign* design, const CString& statisticsPath) {
    if (!GetWantReport()) return;
    CReportFile report(design, kMsgReportTitle, 0);
    // The router writes the file; a fifo or device in its place would hold
    // the run up, so it gives no report.
    std::string text;
    // The report is opened only after the file has been read, so a missing file leaves no empty
    // report behind.
    if (!host::ReadRegularFile(statisticsPath.GetString(), text) || !report.Open(true)) return;
    std::istringstream statistics(text);
    int skipped = 0;
    for (std::string line; std::getline(statistics, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines count as header lines too: a file of seven lines reports its last two.
        if (skipped < kStatisticsHeaderLines) {
            ++skipped;
            continue;
        }
        report.Write(line.c_str());
        report.Newline();
    }
    report.Close(true);
}

// --- the run ---------------------------------------------------------------------------

bool RunRouting(CDesign* design, const routerrun::RunFiles& files, int undoLevel, bool writeReport,
                bool undoLevelOpen) {
    RouterSettings settings(design);
    // Nothing the run reads back may be left from before it: a stale session
    // or routes file would pass for this run's result.
    files.Delete({"ses", "rts", "sts", "log"});
    files.DeleteNamed({kAutosaveFile, kBestsaveFile, kQuitFile});
    CRoutingProgress progress(design, files);
    routerrun::RunOptions options;
    options.undoLevel = undoLevel;
    options.undoLevelOpen = undoLevelOpen;
    // The three places a result can come from are all among the files deleted above; a further one
    // would have to be deleted there as well.
    options.routesPath = files.Path("ses");
    options.keptRoutesPath = files.NamedPath(kAutosaveFile);
    options.noChoiceRoutesPath = files.NamedPath(kBestsaveFile);
    options.readBackWaitMs = 0;
    options.notifyUserAction = false;
    options.unrouteIgnoreSlot = static_cast<int>(settings.Get(kUnrouteIgnoreSlot));
    options.writeReport = writeReport;
    const CString statistics = files.Path("sts");
    // The path is captured by value, so the callback does not depend on this function's local
    // variable.
    options.reportWriter = [statistics](CDesign* routed) { WriteStatisticsReport(routed, statistics); };
    options.fixRoutedTracks = settings.GetBool(kFixRoutedTracks);
    options.runFiles = {"dsn", "ses", "do", "log", "rts", "sts"};
    options.runNamedFiles = {kAutosaveFile, kBestsaveFile, kQuitFile};
    return routerrun::RunRouting(design, nullptr, progress, files, options);
}

}  // namespace wirelink
