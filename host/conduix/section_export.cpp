/*
 * Turns lengths, points, angles and text into strings for the writer that GetWriter returns.
 * BeginExport runs once the writer is open and EndExport before it closes, so both can still
 * write.
 */
#include "conduix/section_export.h"

#include <charconv>
#include <string>

IMPLEMENT_RUNTIME_CLASS(CSectionExport, CExport)

CSectionExport::CSectionExport(CWnd* parent) : CExport(parent) {}

CExportWriter* CSectionExport::GetWriter() { return &m_Writer; }

void CSectionExport::WriteLength(long value) { Write(std::to_string(value).c_str()); }

void CSectionExport::BeginExport() {}

void CSectionExport::EndExport() {}

bool CSectionExport::Open(const CString& path) {
    if (!GetWriter()->Open(path)) return false;
    BeginExport();
    return true;
}

void CSectionExport::Close() {
    // A second Close, or one after a failed Open, does not call EndExport.
    if (!GetWriter()->IsOpen()) return;
    EndExport();
    GetWriter()->Close();
}

void CSectionExport::Write(const char* text, bool quoted) {
    if (!quoted) {
        GetWriter()->Write(text);
        return;
    }
    // Built by appending: GCC 12 at -O3 warns falsely on chained string +.
    std::string quotedText(1, '"');
    // Null text is written as an empty pair of quotes.
    quotedText.append(text ? text : "");
    quotedText.push_back('"');
    GetWriter()->Write(quotedText.c_str());
}

void CSectionExport::Write(int value) { Write(std::to_string(value).c_str()); }

void CSectionExport::Write(const CPoint& point) {
    WriteLength(point.x);
    WriteLength(point.y);
}

void CSectionExport::Write(const CAngle& angle) {
    char buffer[32];
    // The angle's integer is divided by 1000, so 22500 becomes "22.5" and 90000 becomes "90";
    // to_chars writes a point as the decimal sign in every locale.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(angle) / 1000.0);
    Write(ec == std::errc() ? std::string(buffer, end).c_str() : "0");
}

void CSectionExport::WriteLine() { GetWriter()->WriteLine(); }
