/*
 * Manages a report through the caller's own pointer, taken by reference, where null means that
 * none is open. Writing a line opens the report if needed, and closing it deletes the object and
 * resets the pointer, so a later line starts a new one.
 */
#include "conduix/run_report.h"

#include <vector>

#include "corekit/report_file.h"
#include "utility/messages.h"

namespace host {

void OpenRunReport(CReportFile*& report, CDesign* design, UINT titleId) {
    if (report) return;
    report = new CReportFile(design, titleId, 0);
    report->Open(false);
}

void WriteRunReportLine(CReportFile*& report, CDesign* design, UINT titleId, UINT headingId, const char* kind,
                        const std::string& text) {
    OpenRunReport(report, design, titleId);
    // The heading goes above the first line only; a headingId of 0 leaves it out.
    if (report->IsEmpty() && headingId) {
        report->Write(MessageText(headingId).c_str());
        report->Newline();
    }
    report->Write((std::string(kind) + text).c_str());
    report->Newline();
}

void CloseRunReport(CReportFile*& report) {
    if (!report) return;
    report->Close(true);
    delete report;
    report = nullptr;
}

std::string ComposeMessage(UINT messageId, const char* i1, const char* i2, const char* i3, const char* i4) {
    std::vector<std::string> inserts;
    for (const char* insert : {i1, i2, i3, i4}) inserts.emplace_back(insert ? insert : "");
    return InsertArguments(MessageText(messageId), inserts);
}

}  // namespace host
