#include "set/skipped_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "afx/messages.h"
#include "gerber/import_gerber.h"
#include "set/file_entries.h"
#include "set/tsi_messages.h"
#include "utility/app_error.h"

namespace tessellan {

namespace {

std::string Replaced(std::string text, const std::string& insert) {
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, insert);
    return text;
}

// The Gerber test reads up to its end command, or 250 commands: it fails on
// a command it cannot read, or at the end of a short file without M02.
std::string GerberReason(const std::string& text, int line) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    const bool last = static_cast<std::size_t>(line) >= lines;
    if (last && text.find("M02") == std::string::npos && text.find("M00") == std::string::npos)
        return "the file ends at line " + std::to_string(line) + " without its end command (M02)";
    return Replaced(host::MessageText(MsgMalformedCommand), std::to_string(line));
}

}  // namespace

std::string SkipReason(const CString& path, int kind, int line) {
    std::FILE* file = std::fopen(path.GetString(), "rb");
    if (!file) return std::string("it cannot be opened (") + std::strerror(errno) + ")";
    std::fclose(file);
    switch (kind) {
        case CTSIDataFile::Gerber: {
            std::ifstream in(path.GetString(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return GerberReason(text, line);
        }
        case CTSIDataFile::NCDrill:
            return "it has no drill header: none of its first ten lines that are not comments (lines 1 to " +
                   std::to_string(line) + ") is M48, a line starting with %, or INCH, METRIC, M71 or M72";
        default:
            return "it is no longer read as a BOM file";
    }
}

void ReportSkippedFile(const CString& path, int kind, int line) {
    CAppError::ReportError(MsgFileSkipped, path, SkipReason(path, kind, line).c_str());
}

}  // namespace tessellan
