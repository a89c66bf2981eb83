/*
 * Runs the monitor dialog against a fake tool inside the test process, with scripted answers in
 * place of a user. A test picks the tool's behaviour through an environment variable and queues
 * its dialog and message box answers before it calls DoModal or Process. Afterwards it checks the
 * dialog's controls, the journal of errors, boxes and posted messages, and the files left in the
 * design's folder. The clock, the timer budget and the environment variable are shared by the
 * whole process, so a test that changes them relies on their being put back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "afx/modal_timers.h"
#include "design/design.h"
#include "monitor_dialog.h"
#include "runtime/clock.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"
#include "utility/file_lock.h"
#include "utility/ini_file.h"
#include "utility/messages.h"
#include "utility/registry.h"

// The tests expect done to be false when the user leaves by the results button, because a posted
// command then carries on, and true when the run was cancelled or failed. The return value is true
// in both cases.
extern "C" bool Process(CDocument* document, const CString& args, bool* done);

namespace morvale {
namespace {

namespace fs = std::filesystem;

// The monitor's clock runs a hundred times faster than the fake tool's.
class MonitorTest : public host::testing::HostTest {
protected:
    // The clock's factor is 0.01, so a budget of 300000 milliseconds passes in 300000 * 0.01 =
    // 3000 ms of real time.
    MonitorTest() : m_clock(0.01), m_scoped(m_clock) {
        // Three seconds of real time for a run that ends by itself.
        host::SetDialogTimerBudget(300000);
        // The space in the folder's name makes each test also check that paths are quoted on the
        // way to the tool.
        m_folder = m_temp.Path() / "my designs";
        fs::create_directory(m_folder);
        m_document.SetPathName((m_folder / "board.qtx").string().c_str());
        std::ofstream(m_folder / "board.brd") << "board";
        std::ofstream(m_folder / "board.ini") << "[MorvaleSimulation]\nPrincipalFrequency=1e8\nCouplingRadius=0.005\n";
        Registry("\\Morvale").SetValue("EXEPATH", FAKE_TOOL_PATH);
        Registry("\\Analyser").SetValue("PATH", "");
    }
    // The mode is an environment variable, so a value left set would reach the tool started by the
    // next test. The budget goes back to ten minutes.
    ~MonitorTest() override {
        unsetenv("FAKE_TOOL_MODE");
        host::SetDialogTimerBudget(10 * 60 * 1000);
    }
    // The suffix is appended as it stands and so has to begin with its own backslash.
    static CRegistry Registry(const char* suffix) {
        return CRegistry((std::string("Software\\tamberlode") + suffix).c_str(), HKEY_LOCAL_MACHINE);
    }
    void Mode(const char* mode) { setenv("FAKE_TOOL_MODE", mode, 1); }
    // Gives a leading space and the board path in quotes, so that the space in "my designs" does
    // not split it into two arguments.
    CString Args() const { return CString(("\"" + (m_folder / "board.brd").string() + "\"").insert(0, " ").c_str()); }
    void Answer(std::vector<host::DialogStep> steps) { host::Script::AnswerDialog(CMorvaleMainDlg::kTemplate, steps); }
    // The control is used without a null check, so the id has to exist in the dialog's template.
    static std::string Text(CMorvaleMainDlg& dialog, int id) { return dialog.GetDlgItem(id)->State().text.GetString(); }
    // Looks for a part of the text, so a test can pass just a path and need not know the message
    // around it.
    static bool HasError(const std::string& part) {
        for (const auto& e : host::Journal::OfKind(host::JournalKind::Error))
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Has to be declared before m_scoped, which is constructed from it: members are initialised in
    // the order of their declaration.
    host::SystemClock m_clock;
    host::ScopedClock m_scoped;
    fs::path m_folder;
    CPcbDesign m_document;
};

TEST_F(MonitorTest, FinishedRunShowsTheCountsAndOffersTheResults) {
    Answer({{{}, 1101}});
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), 1101);
    EXPECT_EQ(Text(dialog, 1027), "board.qtx");
    EXPECT_EQ(Text(dialog, 1030), "100");
    EXPECT_EQ(Text(dialog, 1032), "5");
    // The finished file's counts, through the rows' formatters.
    EXPECT_EQ(Text(dialog, 1001), "40");
    EXPECT_EQ(Text(dialog, 1033), "12.5");
    EXPECT_EQ(Text(dialog, 1028), "4 mesh");
    EXPECT_EQ(Text(dialog, 1012), "42");
    EXPECT_EQ(Text(dialog, 1021), host::MessageText(36002));
    EXPECT_EQ(Text(dialog, IDCANCEL), host::MessageText(36000));
    EXPECT_EQ(dialog.m_TaskProgress.GetPos(), 100);
    EXPECT_FALSE(dialog.GetDlgItem(1102)->IsWindowEnabled());
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
    EXPECT_FALSE(fs::exists(m_folder / "Finished.~lp"));
    EXPECT_TRUE(fs::exists(m_folder / "board.lel"));
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Error).empty());
}

// done starts as the opposite of what each call should leave in it: true before the results
// button, and still false from the first call before the cancel. A Process that never wrote to it
// would fail both checks.
TEST_F(MonitorTest, ProcessPostsTheResultsCommandOrEndsAsDone) {
    Answer({{{}, 1101}});
    bool done = true;
    EXPECT_TRUE(Process(&m_document, Args(), &done));
    EXPECT_FALSE(done);
    const auto posted = host::Journal::OfKind(host::JournalKind::PostedMessage);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].number, 273);
    EXPECT_EQ(posted[0].answer, 20199);

    Answer({{{}, IDCANCEL}});
    EXPECT_TRUE(Process(&m_document, Args(), &done));
    EXPECT_TRUE(done);
}

// An exit code of 0 counts as a finished run even without the tool's own word for it, and the
// counts are still read. CrashReportsTheExitCode covers the other case, an exit code of 3.
TEST_F(MonitorTest, ToolEndingWithoutSayingSoIsFinished) {
    Mode("exit0");
    Answer({{{}, 1101}});
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), 1101);
    EXPECT_EQ(Text(dialog, 1012), "42");
}

TEST_F(MonitorTest, WarningPausesAndYesResumes) {
    Mode("warning");
    host::Script::AnswerMessageBox(IDYES);
    Answer({{{}, 1101}});
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), 1101);
    const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    // Exactly one box: the warning must not come up again on later ticks once it has been
    // answered.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].detail, host::MessageText(36009) + " low memory");
    EXPECT_EQ(boxes[0].text, "Memory is low." + host::MessageText(36010));
}

// No dialog answer is queued, so the dialog has to close by itself after the No.
TEST_F(MonitorTest, WarningAnsweredNoStopsTheTool) {
    Mode("warning");
    host::Script::AnswerMessageBox(IDNO);
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.IsToolRunning());
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
    EXPECT_FALSE(fs::exists(m_folder / "board.lel"));
}

TEST_F(MonitorTest, ErrorNumberIsShownAndEndsTheRun) {
    Mode("error");
    bool done = false;
    EXPECT_TRUE(Process(&m_document, Args(), &done));
    EXPECT_TRUE(done);
    const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].detail, host::MessageText(36008) + "12");
    EXPECT_EQ(boxes[0].text, host::MessageText(36006));
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
}

TEST_F(MonitorTest, CrashReportsTheExitCode) {
    Mode("crash");
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(HasError(host::InsertArguments(host::MessageText(36004), {"3"})));
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
    // The dialog lets go of the process once it has ended, even when it ended badly.
    EXPECT_EQ(dialog.m_pProcess, nullptr);
}

TEST_F(MonitorTest, HangingToolIsStoppedByTheUser) {
    Mode("hang");
    // About 30 ms of real time at this clock's factor. The tool never ends, so the scripted Cancel
    // is what stops the run, and the Yes confirms it.
    host::SetDialogTimerBudget(3000);
    host::Script::AnswerMessageBox(IDYES);
    Answer({{{}, IDCANCEL}});
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.IsToolRunning());
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
    // The steady zero progress of a silent tool leaves the interval alone.
    EXPECT_EQ(dialog.m_Interval, CMorvaleMainDlg::kInitialInterval);
}

TEST_F(MonitorTest, SteadyProgressSlowsThePollingDown) {
    Mode("steady");
    host::SetDialogTimerBudget(200000);
    host::Script::AnswerMessageBox(IDYES);
    Answer({{{}, IDCANCEL}});
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_Interval, CMorvaleMainDlg::kMaxInterval);
    EXPECT_FALSE(dialog.IsToolRunning());
}

// The two tests below run on real time: the monitor's waits must match the tool's.
TEST_F(MonitorTest, StoppingTheToolAsksItToEndBeforeKillingIt) {
    // A local clock, so the fixture's clock has to be set again before this function returns. The
    // checks in between are EXPECTs, which do not leave the function and so cannot skip that.
    host::SystemClock real;
    host::SetClock(&real);
    Mode("listen");
    host::SetDialogTimerBudget(1500);
    host::Script::AnswerMessageBox(IDYES);
    Answer({{{}, IDCANCEL}});
    CMorvaleMainDlg dialog(&m_document, Args());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    host::SetClock(&m_clock);
    EXPECT_FALSE(dialog.IsToolRunning());
    // A tool that was only killed, five seconds on, never saw the request.
    EXPECT_TRUE(fs::exists(m_folder / "abort-seen"));
    // Cancel comes after about 1.5 seconds. A tool that had to be killed five seconds later would
    // bring the total to about 6.5, so less than 4.5 shows that it ended on request.
    EXPECT_LT(elapsed, std::chrono::milliseconds(4500));
}

TEST_F(MonitorTest, ProgressThatKeepsMovingSpeedsThePollingUp) {
    host::SystemClock real;
    host::SetClock(&real);
    Mode("moving");
    // Only an upper limit of twenty real seconds: the run is expected to finish by itself and
    // leave by the results button.
    host::SetDialogTimerBudget(20000);
    Answer({{{}, 1101}});
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), 1101);
    host::SetClock(&m_clock);
    EXPECT_EQ(dialog.m_Interval, CMorvaleMainDlg::kMinInterval);
}

TEST_F(MonitorTest, CancelAnsweredNoGoesOn) {
    // The user presses Cancel before the first tick and then thinks better of it.
    host::SetDialogTimerBudget(0);
    host::Script::AnswerMessageBox(IDNO);
    Answer({{{}, IDCANCEL}});
    CMorvaleMainDlg dialog(&m_document, Args());
    dialog.DoModal();
    EXPECT_FALSE(host::Journal::OfKind(host::JournalKind::DialogLeftOpen).empty());
    // The one timer still running shows that polling goes on after the No.
    EXPECT_EQ(dialog.Timers().size(), 1u);
    CIniFile progress;
    bool existed = false;
    ASSERT_TRUE(progress.Open((m_folder / "Progress.~lp").string().c_str(), existed, true));
    EXPECT_EQ(std::string(progress.GetString("Flags", "Shell Processing")), "Not Active");
    EXPECT_EQ(std::string(progress.GetString("Flags", "Morvale Processing")), "Not Active");
}

TEST_F(MonitorTest, SecondRunInTheSameFolderDoesNotTakeTheProgressFile) {
    // Another run (another document of this folder) holds the folder's progress file.
    host::FileLock other;
    // The lock is held by this same process, so it has to keep out a second holder within one
    // process as well as one in another.
    ASSERT_TRUE(other.TryLock((m_folder / "Progress.~lk").string()));
    std::ofstream(m_folder / "Progress.~lp") << "[Flags]\nMorvale Processing=Active\n";
    CPcbDesign second;
    second.SetPathName((m_folder / "other.qtx").string().c_str());
    // The document is a different one, but the progress file belongs to the folder, so the two
    // runs still collide.
    CMorvaleMainDlg dialog(&second, Args());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(HasError((m_folder / "Progress.~lp").string()));
    CIniFile progress;
    bool existed = false;
    ASSERT_TRUE(progress.Open((m_folder / "Progress.~lp").string().c_str(), existed, true));
    EXPECT_EQ(std::string(progress.GetString("Flags", "Morvale Processing")), "Active");
    other.Release();

    // Once the other run has ended, the folder is free again.
    Answer({{{}, 1101}});
    // The progress file written above is still there. Without a held lock it does not stop the new
    // run.
    CMorvaleMainDlg third(&second, Args());
    EXPECT_EQ(third.DoModal(), 1101);
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lk"));
}

TEST_F(MonitorTest, MissingToolIsReported) {
    Registry("\\Morvale").SetValue("EXEPATH", (m_folder / "no tool").string().c_str());
    CMorvaleMainDlg dialog(&m_document, Args());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(HasError("no tool"));
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
}

// StartAnalyser is called directly, without DoModal. The program path does not exist, so the start
// fails and the error has to name that path.
TEST_F(MonitorTest, AnalyserGetsTheBoardFilesAn3) {
    CMorvaleMainDlg dialog(&m_document, " /a/board");
    dialog.m_AnalyserPath = (m_folder / "no analyser").string().c_str();
    dialog.StartAnalyser();
    EXPECT_TRUE(HasError("no analyser"));
}

}  // namespace
}  // namespace morvale
