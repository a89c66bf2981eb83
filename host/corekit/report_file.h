#pragma once
// CReportFile: a text report of one run, written to a temporary file and
// shown to the user with View (the headless host records it:
// JournalKind::Report). The file is removed when the report is destroyed.
#include <fstream>
#include <string>

#include "afx/basics.h"
#include "afx/string.h"
#include "utility/removed_on_stop.h"

class CDesign;

class CReportFile {
public:
    // The title is a message number; the design and the last argument are
    // not needed by the report (a report is a text file of its own).
    CReportFile(CDesign* design, UINT titleId, int unused = 0);
    ~CReportFile();
    CReportFile(const CReportFile&) = delete;
    CReportFile& operator=(const CReportFile&) = delete;

    // Starts the report afresh (the flag is unused); false when no file could be made.
    bool Open(bool unused = false);
    void Write(const char* text);
    void Newline();
    // Ends the report; with view set, a report that holds text is shown.
    void Close(bool view = false);
    // Shows the report to the user.
    void View();

    bool IsOpen() const { return m_open; }
    bool IsEmpty() const { return m_text.empty(); }
    const std::string& GetText() const { return m_text; }
    const CString& GetTitle() const { return m_title; }
    const CString& GetPathName() const { return m_path; }

private:
    std::ofstream m_file;
    CString m_title;
    CString m_path;
    host::RemovedOnStop m_onStop;
    std::string m_text;
    bool m_open = false;
};

namespace host {

// While one lives, finished reports are not shown: the outcome of a read
// that nobody looks at (a routing run's intermediate result) tells the user nothing.
class HeldReports {
public:
    HeldReports();
    ~HeldReports();
    HeldReports(const HeldReports&) = delete;
    HeldReports& operator=(const HeldReports&) = delete;
};

}  // namespace host
