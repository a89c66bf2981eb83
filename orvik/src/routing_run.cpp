/*
 * Starts the external router on an exported design file and turns its status lines into a title, a
 * message and a bar. RunRouting clears old results, gathers the options from the settings and
 * hands a COrvikProgress to the shared run code. PrepareProgress sets up the pass counts and phase
 * flags; ShowStatus then moves the flags along and reads intermediate routes when a pass or the
 * routing phase ends.
 */
#include "routing_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "afx/messages.h"
#include "design/design.h"
#include "router_settings.h"
#include "run_end.h"
#include "utility/process.h"

namespace orvik {

namespace {

constexpr UINT kMsgCleaning = 22555;
constexpr UINT kMsgStarting = 22556;
constexpr UINT kMsgPass = 22594;
constexpr UINT kMsgRoutedLength = 22595;

bool IsProgramFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Message(UINT id) { return host::MessageText(id); }

}  // namespace

// Handed out by reference so that callers can both read and assign it; it is 0 until someone does.
long& TimeStamp() {
    static long stamp = 0;
    return stamp;
}

std::vector<std::string> RouterCommandLine(const CString& designPath) {
    // Nothing is put between folder and name, so the program path has to end with its separator.
    const std::string base = std::string(GetProgramPath().GetString()) + "AutoRouter";
    const std::vector<std::string> options = {"-exec", "-h", "-s", "-de", designPath.GetString()};
    std::vector<std::string> argv;
    // The .exe is started directly and so needs execute permission; without it the search goes on
    // to the jar, which only has to be a regular file because javaw opens it.
    if (IsProgramFile(base + ".exe")) {
        argv = {base + ".exe"};
    } else if (IsFile(base + ".jar")) {
        const std::string javaw = host::FindOnPath("javaw");
        if (javaw.empty()) return {};
        argv = {javaw, "-jar", base + ".jar"};
    } else {
        return {};
    }
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

// --- the progress dialog ---------------------------------------------------------------

COrvikProgress::COrvikProgress(CDesign* design, const routerrun::RunFiles& files)
    : routerrun::CRoutingProgress(design, files) {}

std::vector<std::string> COrvikProgress::RouterCommand() { return RouterCommandLine(m_Files.Path("dsn")); }

void COrvikProgress::PrepareProgress() {
    RouterSettings settings(m_pDesign);
    // A step that is switched off counts 0 passes whatever number is stored. With the defaults the
    // sum below is 0 + 20 + 0 = 20.
    m_FanoutPasses = settings.GetFanoutOn() ? static_cast<int>(settings.GetFanoutPasses()) : 0;
    m_RoutingPasses = settings.GetRoutingOn() ? static_cast<int>(settings.GetRoutingPasses()) : 0;
    m_CleaningPasses = settings.GetCleaningOn() ? static_cast<int>(settings.GetCleaningPasses()) : 0;
    m_bViewIntermediate = settings.GetViewIntermediate();
    SetRange(m_FanoutPasses + m_RoutingPasses + m_CleaningPasses, 0, 0, 1);
    SetWindowTextA(kMsgStarting);
    m_bRouting = m_bCleaning = false;
}

void COrvikProgress::ReadIntermediate() {
    // The switch is the one PrepareProgress took at the start of the run, while the slot is looked
    // up anew for each read.
    if (!m_bViewIntermediate) return;
    routerrun::ReadIntermediateRoutes(m_Files.Path("rte"), m_pDesign, RouterSettings(m_pDesign).GetUnrouteIgnoreSlot());
}

void COrvikProgress::ShowStatus(const routerrun::StatusLines& status) {
    using routerrun::FieldOf;
    // The phase flags outlive a status: one that names neither phase is shown under the phase seen
    // before it.
    const routerrun::Phase phase = routerrun::PhaseOf(FieldOf(status.lines[0]));
    if (phase == routerrun::Phase::Route) {
        m_bRouting = true;
    } else if (phase == routerrun::Phase::Clean) {
        m_bCleaning = true;
        if (m_bRouting) {
            // Clearing the flag makes this read happen once on the change to cleaning, and lets
            // the cleaning message below take over.
            m_bRouting = false;
            ReadIntermediate();
        }
    }
    std::string message, title;
    int range = 0, position = 0;
    if (m_bRouting || m_bCleaning) {
        const routerrun::Fraction pass = routerrun::SplitFraction(FieldOf(status.lines[1]));
        // m_LastPass starts at 1, so pass 1 triggers no read. A jump from pass 1 to pass 3 gives
        // one read and at most two steps.
        if (pass.part > m_LastPass) {
            ReadIntermediate();
            // A pass number far beyond the bar cannot step it further than its end.
            const int steps = std::min(pass.part - m_LastPass, std::max(GetUpper() - GetPos(), 0));
            for (int i = 0; i < steps; ++i) StepIt();
            m_LastPass = pass.part;
        }
        const routerrun::Fraction progress = routerrun::SplitFraction(FieldOf(status.lines[2]));
        position = progress.part;
        range = progress.total;
        if (m_bRouting) {
            message = status.lines[4] + " " + status.lines[2] + " " + status.lines[3];
        } else {
            long length = 0;
            const std::string lengthField = FieldOf(status.lines[2]);
            // A length that cannot be converted is shown as the router wrote it.
            const std::string lengthText = routerrun::LengthInDesignUnits(lengthField, length)
                                               ? std::string(m_pDesign->LengthToString(static_cast<int>(length)).GetString())
                                               : lengthField;
            const int count = routerrun::LeadingInt(FieldOf(status.lines[3]));
            message = Message(kMsgCleaning) + ": " +
                      host::InsertArguments(Message(kMsgRoutedLength), {lengthText, std::to_string(count)});
        }
        title = Message(kMsgPass) + ": " + std::to_string(pass.part);
        // Pass 3 of 20 ends the title with "3/20"; without a total it is just "3".
        if (pass.total > 0) title += "/" + std::to_string(pass.total);
    }
    m_Title = title.c_str();
    SetMessage(message.c_str());
    SetWindowTextA(title.c_str());
    // Before routing or cleaning has begun, range and position are still 0 and both texts empty,
    // so this clears the display.
    SetRange(range, 0, 0, 1);
    SetPos(position);
}

// --- the run ---------------------------------------------------------------------------

bool RunRouting(CDesign* design, CDesignDrawing* drawing, const routerrun::RunFiles& files, int undoLevel,
                bool noReport, bool undoLevelOpen) {
    // The design file must have been exported by now: it is the router's input, which is why "dsn"
    // is not among the files deleted below.
    RouterSettings settings(design);
    // A fresh folder holds no old result, but nothing the run reads may be stale.
    files.Delete({"rte", "rts", "ses", "qit", "log"});
    COrvikProgress progress(design, files);
    routerrun::RunOptions options;
    options.undoLevel = undoLevel;
    options.undoLevelOpen = undoLevelOpen;
    options.routesPath = files.Path("rte");
    options.unrouteIgnoreSlot = settings.GetUnrouteIgnoreSlot();
    options.setRouterType = true;
    options.routerType = RouterTypeAutoRouter;
    // The caller's noReport wins over the user's switch; a report needs both to allow it.
    options.writeReport = !noReport && GetWantReport();
    options.fixRoutedTracks = settings.GetFixRoutedTracks();
    options.runFiles = {"dsn", "ses", "do", "log", "rte", "rts"};
    return routerrun::RunRouting(design, drawing, progress, files, options);
}

}  // namespace orvik
