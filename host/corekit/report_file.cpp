/*
 * Builds a report in memory and in a temporary file side by side, and records the memory copy in
 * the journal when it is viewed. Open starts both copies, Write adds to both, and Close ends the
 * file and calls View unless a HeldReports object is alive.
 */
#include "corekit/report_file.h"

#include <cstdio>

#include "runtime/journal.h"
#include "utility/messages.h"
#include "utility/process.h"

namespace {

// A count rather than a flag, so that holds can nest.
int g_HeldReports = 0;

}  // namespace

host::HeldReports::HeldReports() { ++g_HeldReports; }

host::HeldReports::~HeldReports() { --g_HeldReports; }

CReportFile::CReportFile(CDesign*, UINT titleId, int) : m_title(host::MessageText(titleId)) {}

CReportFile::~CReportFile() {
    // Closed before the removal, because Windows may refuse to delete an open file.
    m_file.close();
    m_onStop.RemoveNow();
}

bool CReportFile::Open(bool) {
    m_text.clear();
    // A repeated Open keeps the path and overwrites the same file.
    if (m_path.IsEmpty() && !GetTempFile(m_path, m_onStop)) return false;
    m_file.close();
    m_file.open(m_path.GetString(), std::ios::binary | std::ios::trunc);
    if (!m_file) return false;
    // The title goes to the file only, so m_text stays empty until something is written.
    m_file << m_title.GetString() << '\n';
    m_open = true;
    return true;
}

void CReportFile::Write(const char* text) {
    if (!text) return;
    m_text += text;
    if (m_open) m_file << text;
}

void CReportFile::Newline() { Write("\n"); }

void CReportFile::Close(bool view) {
    if (!m_open) return;
    m_file.close();
    m_open = false;
    if (view && !m_text.empty() && g_HeldReports == 0) View();
}

void CReportFile::View() {
    host::Journal::Record(host::JournalEntry{host::JournalKind::Report, m_text, 0, 0, std::string(m_title.GetString())});
}

