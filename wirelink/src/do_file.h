#pragma once
// The do-file that the router dialog writes for the qrunner program: the
// autosave switch, the net selection, the router's commands for the
// design's settings, the status-file request and the session to write.
#include <string>

#include "afx/string.h"
#include "dsnbridge/command_text.h"

class CDesign;
class CNet;

namespace wirelink {

// The do-file's text, each line ending in "\n". `netClassSlot` is the
// workspace slot in which the router net-class dialog marked the classes to
// leave out (-1: none). A net whose name no quoting keeps on one command
// line is left out of the selection and named in `problems`, one a line.
// False (nothing to write) when the session path cannot be handed to the
// router as it stands.
bool DoFileText(CDesign* design, int netClassSlot, const CString& sessionPath, std::string& text,
                std::string& problems);

// Writes the do-file to `path` as a text file: every line ends in CR LF.
// Reports each problem and each failure to the user; false when no
// complete do-file was written.
bool WriteDoFile(CDesign* design, int netClassSlot, const CString& sessionPath, const CString& path);

// The pieces both do-files share.
// "select net" with the name the design file gives the net; false (nothing
// added, the net named in `problems`) when no quoting keeps the name on one
// command line.
bool AppendSelectNet(const dsnbridge::CommandNetNames& names, const CNet* net, std::string& text,
                     std::string& problems);
// False (the path named in `problems`) when the session path cannot be
// handed to the router as it stands.
bool CheckSessionPath(const CString& sessionPath, std::string& problems);
// The status-file request and the session to write, which end every do-file.
void AppendSessionRequest(const CString& sessionPath, std::string& text);
// Reports the problems, then writes the text (when `complete`) to `path`
// as a text file; false when no complete do-file was written.
bool SaveDoFile(const std::string& text, const std::string& problems, bool complete, const CString& path);

}  // namespace wirelink
