#include "set/skipped_files.h"

#include <cerrno>
#include <string>

#include "afx/messages.h"
#include "gerber/import_gerber.h"
#include "set/file_entries.h"
#include "set/tsi_messages.h"
#include "utility/app_error.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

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

std::string UnreadableReason(int error) {
    const std::string why = host::ReplacingFile::ErrorText(error);
    if (error == ENOENT) return "it is missing (" + why + ")";
    if (error == host::ReplacingFile::kNotRegularFile) return "it is " + why;
    if (error == EISDIR) return "it is not a regular file (" + why + ")";
    return "it cannot be opened (" + why + ")";
}

std::string SkipReason(const CString& path, int kind, int line) {
    // Whether it can be read at all comes first: a folder, a fifo or a
    // missing file has no header to lack.
    if (const int error = host::RegularFileReadError(path.str())) return UnreadableReason(error);
    switch (kind) {
        case CTSIDataFile::Gerber: {
            std::string text;
            if (!host::ReadRegularFile(path.str(), text)) return UnreadableReason(errno);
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
