/*
 * Lays out nested forms as indented text and lets an export worker write them. CFormExport passes
 * its calls to the writer from GetWriter, which builds the current line in m_Line, indents it by
 * m_Depth and emits it when the line ends. Emit sends lines to the file or to m_Memory. A failed
 * write sets m_bFailed, and Close then discards the file instead of committing it.
 */
#include "conduix/form_export.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr char kStringQuote = '"';
constexpr int kIndentPerDepth = 2;

bool IsReserved(unsigned char c, bool quoted) {
    // c is unsigned, so bytes from 0x80 up lie above these ranges and pass unchanged.
    if (c < 0x20 || c == 0x7f) return true;
    return !quoted && (c == ' ' || c == '(' || c == ')');
}

}  // namespace

// --- CFormExportWriter ---------------------------------------------------------

CFormExportWriter::~CFormExportWriter() {
    // A file still open here belongs to a run that never finished: it does
    // not take the target's place.
    Discard();
}

bool CFormExportWriter::Open(const char* path) {
    Discard();
    m_PathName = path;
    m_Memory.clear();
    m_Line.clear();
    m_Depth = 0;
    m_bFailed = false;
    if (!m_bMemory) {
        m_File.Open(path);
        m_bToFile = true;
    }
    m_bOpen = true;
    return true;
}

void CFormExportWriter::Close() {
    if (!m_bOpen) return;
    if (m_bFailed) {
        // The write error has been raised already; the target stays as it was.
        Discard();
        return;
    }
    try {
        // The last line must go out before m_bToFile is cleared, or Emit would put it in memory.
        WriteLine();
        m_bOpen = false;
        m_bToFile = false;
        m_File.Commit();
    } catch (const CFileException&) {
        Discard();
        throw;
    }
}

void CFormExportWriter::Discard() {
    m_bOpen = false;
    m_bToFile = false;
    m_File.Discard();
}

void CFormExportWriter::StartLine() {
    // Only an empty line is indented: at depth 2 it starts with 4 blanks.
    if (m_Line.empty()) m_Line.assign(static_cast<std::size_t>(m_Depth * kIndentPerDepth), ' ');
}

void CFormExportWriter::Separate() {
    // No blank is added after indentation or directly after '('.
    if (m_Line.empty())
        StartLine();
    else if (m_Line.back() != ' ' && m_Line.back() != '(')
        m_Line += ' ';
}

void CFormExportWriter::OpenForm(const char* name, bool block) {
    // The line is indented before m_Depth grows, so the form stands at its parent's depth. Block
    // forms a and b, with an inline 1 in b, come out as "(a", then "  (b 1)", then ")".
    if (block) WriteLine();
    Separate();
    m_Line += '(';
    m_Line += name ? name : "";
    ++m_Depth;
}

void CFormExportWriter::CloseForm(bool block) {
    // Lowered before StartLine, so a ')' on its own line aligns with the '(' it ends. The floor of
    // 0 keeps the indentation count from going negative.
    if (m_Depth > 0) --m_Depth;
    StartLine();
    m_Line += ')';
    if (block) WriteLine();
}

void CFormExportWriter::Write(const char* text, bool block) {
    // Tested before the block flag, so an empty block token does not end the line either.
    if (!text || !*text) return;
    if (block) WriteLine();
    Separate();
    m_Line += ProtectReservedChars(text).str();
}

void CFormExportWriter::WriteLine() {
    // A line of indentation alone carries nothing.
    if (m_Line.find_first_not_of(' ') == std::string::npos) {
        m_Line.clear();
        return;
    }
    m_Line += '\n';
    Emit(m_Line);
    m_Line.clear();
}

void CFormExportWriter::Emit(const std::string& text) {
    if (!m_bToFile) {
        m_Memory += text;
        return;
    }
    try {
        m_File.WriteString(text.c_str());
    } catch (const CFileException&) {
        // Remembered because Close is still called after the error, and must not commit a file
        // with a line missing.
        m_bFailed = true;
        throw;
    }
}

CString CFormExportWriter::ProtectReservedChars(const char* text) {
    std::string in = text ? text : "";
    // Only the first character decides; a quote further on does not make the token quoted.
    bool quoted = !in.empty() && in.front() == kStringQuote;
    std::string out;
    out.reserve(in.size());
    for (char ch : in) {
        auto c = static_cast<unsigned char>(ch);
        if (!IsReserved(c, quoted)) {
            out += ch;
            continue;
        }
        char escape[8];
        // A blank becomes "#040" and a line feed "#012". The longest result, "#0177" for 0x7f,
        // fits the buffer with its terminator.
        std::snprintf(escape, sizeof escape, "#%#o", static_cast<unsigned>(c));
        out += escape;
    }
    return CString(std::move(out));
}

// --- CFormExport -----------------------------------------------------------------

IMPLEMENT_RUNTIME_CLASS(CFormExport, CExport)

CFormExport::CFormExport(CWnd* parent) : CExport(parent) {}

// Destroying m_pOwnWriter drops a file that was never committed.
CFormExport::~CFormExport() = default;

CFormExportWriter* CFormExport::GetWriter() {
    // Made on first use, so a derived class that returns its own writer never creates this one.
    if (!m_pOwnWriter) m_pOwnWriter = std::make_unique<CFormExportWriter>();
    return m_pOwnWriter.get();
}

// LengthForm and the CPoint overload come through here, so an override changes the units of both.
void CFormExport::WriteLength(long length, bool block) { Write(std::to_string(length).c_str(), block); }

bool CFormExport::Open(const CString& path) { return GetWriter()->Open(path); }

void CFormExport::Close() { GetWriter()->Close(); }

void CFormExport::OpenForm(const char* name, bool block) { GetWriter()->OpenForm(name, block); }

void CFormExport::OpenForm(const char* name, const char* value, bool block) {
    GetWriter()->OpenForm(name, block);
    GetWriter()->Write(value, false);
}

void CFormExport::CloseForm(bool block) { GetWriter()->CloseForm(block); }

void CFormExport::Form(const char* name, bool block) {
    OpenForm(name, block);
    CloseForm(block);
}

void CFormExport::Form(const char* name, const char* value, bool block) {
    OpenForm(name, value, block);
    CloseForm(block);
}

void CFormExport::LengthForm(const char* name, long length, bool block) {
    OpenForm(name, block);
    // The value is always inline; block applies to the form around it.
    WriteLength(length, false);
    CloseForm(block);
}

void CFormExport::Write(const char* text, bool block) { GetWriter()->Write(text, block); }

// A plain count or number: it bypasses WriteLength and is not converted as a length.
void CFormExport::Write(int value) { Write(std::to_string(value).c_str(), false); }

void CFormExport::Write(const CPoint& point) {
    WriteLength(point.x, false);
    WriteLength(point.y, false);
}

void CFormExport::WriteLine() { GetWriter()->WriteLine(); }
