#pragma once
// The report of an import or export run, shared by both worker bases: made
// on demand, headed by a message when its first line is written, shown at
// the end when it holds anything.
#include <string>

#include "afx/basics.h"

class CDesign;
class CReportFile;

namespace host {

void OpenRunReport(CReportFile*& report, CDesign* design, UINT titleId);
void WriteRunReportLine(CReportFile*& report, CDesign* design, UINT titleId, UINT headingId, const char* kind,
                        const std::string& text);
void CloseRunReport(CReportFile*& report);

// A message text with up to four inserts (null inserts are empty).
std::string ComposeMessage(UINT messageId, const char* insert1, const char* insert2, const char* insert3,
                           const char* insert4);

}  // namespace host
