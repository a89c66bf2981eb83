/*
 * Drives progress dialogs, imports and exports without a user and checks their results, call order
 * and reports. Small subclasses record the calls the framework makes on them or write a few fixed
 * items, while host::Script supplies the cancels and host::Journal holds the reports that would
 * have been shown. A script has to be set before the run it should affect, since cancels are
 * counted by calls to CheckForCancel. Reports are read after the importer or exporter has gone out
 * of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/file.h"
#include "conduix/export.h"
#include "conduix/import.h"
#include "conduix/section_export.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"

namespace {

class ProgressTest : public host::testing::HostTest {};

// Works through `steps` steps, asking for a cancel after each.
class CountingDialog : public CProgressDialog {
public:
    BOOL OnInitDialog() override {
        calls.push_back("init");
        return CProgressDialog::OnInitDialog();
    }
    void OnProcess() override {
        calls.push_back("process");
        SetRange(steps, 0, 0, 1);
        // A cancel leaves the loop before the increment, so done counts the steps whose check
        // passed: cancelled at check 3, StepIt has run three times but done is 2.
        for (done = 0; done < steps; ++done) {
            StepIt();
            if (CheckForCancel()) break;
        }
    }
    // False turns the cancel down, and the loop then runs on as if nobody had asked.
    bool OnAbortMessage() override { return confirm; }
    void OnAbort() override { calls.push_back("abort"); }

    int steps = 10;
    int done = 0;
    bool confirm = true;
    std::vector<std::string> calls;
};

TEST_F(ProgressTest, DoModalRunsTheWorkStepOnceAfterOpening) {
    CountingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"init", "process"}));
    EXPECT_EQ(dialog.done, 10);
    EXPECT_EQ(dialog.GetPos(), 10);
}

TEST_F(ProgressTest, ScriptedCancelStopsAtTheNthCheck) {
    host::Script::CancelAtCheck(3);
    CountingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.done, 2);  // the third check came after the third step
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"init", "process", "abort"}));
    EXPECT_TRUE(dialog.CheckForCancel());  // the user's request stays
}

// A titled cancel passes over the checks of other progress dialogs, while
// the plain count goes on counting every check as before.
TEST_F(ProgressTest, TitledCancelIsAimedAtTheDialogThatShowedTheTitle) {
    std::string error;
    // The count covers checks of matching dialogs alone: the ten checks of the reading dialog use
    // up none of the 2, so routing stops at its own second check with done at 1.
    ASSERT_TRUE(host::Script::LoadAnswers("cancel 2 titled Routing\n", &error)) << error;
    CountingDialog reading;
    reading.SetWindowTextA("Reading the board");
    EXPECT_EQ(reading.DoModal(), IDOK);
    EXPECT_EQ(reading.done, 10);
    CountingDialog routing;
    routing.SetWindowTextA("Routing: pass 1");
    // The title no longer says Routing when the run starts; having shown it once is enough for the
    // cancel to match.
    routing.SetWindowTextA("Pass 2");
    EXPECT_EQ(routing.DoModal(), IDCANCEL);
    EXPECT_EQ(routing.done, 1);

    // The plain count runs across dialogs: first uses checks 1 to 10, so check 12 is the second
    // one of the next dialog, which stops with done at 1. No dialog here shows Routing, so the
    // titled cancel stays out of it.
    ASSERT_TRUE(host::Script::LoadAnswers("cancel 12\ncancel 1 titled Routing\n", &error)) << error;
    CountingDialog first;
    first.SetWindowTextA("Reading the board");
    EXPECT_EQ(first.DoModal(), IDOK);
    CountingDialog second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.done, 1);
    // Refused in turn: no title after the keyword, an unknown keyword, and a count of zero.
    for (const char* bad : {"cancel 1 titled\n", "cancel 1 named Routing\n", "cancel 0 titled Routing\n"})
        EXPECT_FALSE(host::Script::LoadAnswers(bad, &error)) << bad;
}

TEST_F(ProgressTest, ACancelTheUserDoesNotConfirmLetsTheRunGoOn) {
    // The single scripted cancel is spent on the first check and declined, so the other nine steps
    // pass undisturbed.
    host::Script::CancelAtCheck(1);
    CountingDialog dialog;
    dialog.confirm = false;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.done, 10);
}

// Records the framework's calls in order.
class RecordingImport : public CImport {
public:
    bool Open(const CString& path, CDocTemplate*&, bool checkOnly) override {
        // The prefix tells a validity test from a real import in the recorded calls.
        calls.push_back(std::string(checkOnly ? "check " : "open ") + path.GetString());
        return openResult;
    }
    void Process() override {
        calls.push_back("process");
        if (action == "error") Error(8610, "VCC");
        if (action == "warning") Warning(8610, "VCC");
        if (action == "throw") CFileException::ThrowErrno(5, m_PathName);
        // Spins until a cancel arrives, so a test using this action must script one first or it
        // never ends.
        if (action == "cancel")
            while (!CheckForCancel()) {
            }
    }
    void Close() override { calls.push_back("close"); }

    bool openResult = true;
    // Empty makes Process record its call and do nothing else.
    std::string action;
    std::vector<std::string> calls;
};

TEST_F(ProgressTest, ImportRunsOpenTheWorkStepAndClose) {
    RecordingImport import;
    EXPECT_EQ(import.Import("in.txt", nullptr), ConduixCompleted);
    EXPECT_EQ(import.calls, (std::vector<std::string>{"open in.txt", "process", "close"}));
    EXPECT_EQ(import.m_PathName, "in.txt");
    EXPECT_TRUE(host::Journal::Entries().empty());
}

TEST_F(ProgressTest, ImportOutcomes) {
    struct Case {
        bool opens;
        const char* action;
        ConduixResult result;
    };
    // An error and a cancel both end as Aborted, a warning does not spoil a completed run, and a
    // refused open and a file exception both give None.
    for (const Case& c : {Case{false, "", ConduixNone}, Case{true, "error", ConduixAborted},
                          Case{true, "warning", ConduixCompleted}, Case{true, "throw", ConduixNone},
                          Case{true, "cancel", ConduixAborted}}) {
        if (std::string(c.action) == "cancel") host::Script::CancelAtCheck(2);
        RecordingImport import;
        import.openResult = c.opens;
        import.action = c.action;
        EXPECT_EQ(import.Import("in.txt", nullptr), c.result) << c.action;
        // Close has to come last even when Open refused or Process threw, so cleanup placed there
        // can be relied on.
        EXPECT_EQ(import.calls.back(), "close") << c.action;
        // The stop flag marks a user's cancel alone; a reported error aborts the result without
        // setting it.
        EXPECT_EQ(import.m_bStop, std::string(c.action) == "cancel") << c.action;
    }
}

TEST_F(ProgressTest, ReportHoldsHeadingAndLinesAndIsShownAtTheEnd) {
    {
        RecordingImport import;
        import.m_TitleId = 8602;
        import.m_ReportHeadingId = 8603;
        import.action = "error";
        import.Import("in.txt", nullptr);
        import.CloseReport();
    }
    auto reports = host::Journal::OfKind(host::JournalKind::Report);
    ASSERT_EQ(reports.size(), 1u);
    // The title id supplies the report's detail, while the heading id supplies the first line of
    // its text, followed by one line for each problem with VCC filled into the message.
    EXPECT_EQ(reports[0].detail, "Specctra session import");
    EXPECT_EQ(reports[0].text, "Problems found while reading the session\nError: Net VCC not found.\n");
}

TEST_F(ProgressTest, ValidityTestOpensInCheckModeAndSwallowsFileErrors) {
    RecordingImport import;
    // RecordingImport's Open leaves this null, so the answer below rests on Open's return value
    // and not on a template being found.
    CDocTemplate* docTemplate = nullptr;
    EXPECT_TRUE(import.IsValidFile("a.txt", docTemplate));
    EXPECT_EQ(import.calls, (std::vector<std::string>{"check a.txt", "close"}));

    // The file exception from Open must come back from IsValidFile as a plain false and not reach
    // the caller.
    class Throwing : public CImport {
        bool Open(const CString& path, CDocTemplate*&, bool) override { CFileException::ThrowErrno(2, path); }
    } throwing;
    EXPECT_FALSE(throwing.IsValidFile("missing.txt", docTemplate));
}

class LineExport : public CSectionExport {
public:
    bool Open(const CString&) override {
        // Writing to memory lets the test read the text back from the writer instead of from a
        // file.
        GetWriter()->OpenMemory();
        return opens;
    }
    void Process() override {
        Write("NET");
        Write("GND", true);
        Write(CPoint(10, -20));
        WriteLine();
        Write(CAngle(90000));
        WriteLine();
        if (warn) Warning(8618);
    }
    bool opens = true;
    bool warn = false;
};

TEST_F(ProgressTest, SectionExportWritesLinesThroughItsWriter) {
    LineExport exporter;
    EXPECT_EQ(exporter.Export("out.txt", nullptr), ConduixCompleted);
    // Items on a line are parted by single spaces, the true flag puts GND in quotes, a point
    // becomes its two coordinates, and CAngle(90000) is written as 90.
    EXPECT_EQ(exporter.GetWriter()->GetText(), "NET \"GND\" 10 -20\n90\n");
}

TEST_F(ProgressTest, ExportThatCannotOpenDoesNothing) {
    LineExport exporter;
    exporter.opens = false;
    EXPECT_EQ(exporter.Export("out.txt", nullptr), ConduixNone);
}

TEST_F(ProgressTest, ExportWarningsGoToItsReport) {
    {
        LineExport exporter;
        exporter.warn = true;
        EXPECT_EQ(exporter.Export("out.txt", nullptr), ConduixCompleted);
    }
    // CloseReport is not called in this test, so the report must have reached the journal by the
    // time the exporter is destroyed. With no heading id set, the text starts directly with the
    // warning.
    auto reports = host::Journal::OfKind(host::JournalKind::Report);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Warning: Via styles were added for the router.\n");
}

TEST_F(ProgressTest, ExportWriterRaisesWhenTheFileCannotBeMade) {
    CExportWriter writer;
    // The parent folder does not exist, so the file cannot be created; the writer signals this by
    // exception, and a caller cannot miss it by ignoring a result.
    EXPECT_THROW(writer.Open((m_temp.Path() / "no-such-folder" / "x.txt").c_str()), CFileException);
}

}  // namespace
