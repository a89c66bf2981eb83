/*
 * Builds the router's command text in memory and then writes it to disk as one file. DoFileText
 * checks the session path, then strings together the autosave line, the net selection, the
 * commands from the stored settings and the session request. Troubles met on the way are gathered
 * in `problems` and reported by SaveDoFile before it opens the file. A net that cannot be named
 * costs just its own line, while a bad session path stops the whole file. The append and save
 * pieces are separate functions so that the route-selected do-file can use them too.
 */
#include "do_file.h"

#include <cerrno>
#include <cstdio>

#include "design/design.h"
#include "design/net.h"
#include "design/style.h"
#include "dsnbridge/command_text.h"
#include "router_settings.h"
#include "utility/app_error.h"
#include "utility/followed_links.h"
#include "utility/replacing_file.h"

namespace wirelink {

namespace {

// The text with control characters shown as '?', for a message about it.
std::string Printable(const CString& text) {
    std::string shown = text.str();
    // The cast matters where char is signed: byte 0xE9 would compare as -23, below 0x20, and be
    // turned into '?'; as unsigned it is 233 and stays.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

// Nets the dialog marks on their own do not count: the selection follows the classes.
bool AnyNetClassMarked(const CDesign* design, int netClassSlot) {
    POSITION pos = nullptr;
    for (CNetClass* netClass = design->FirstNetClass(pos); netClass; netClass = design->NextNetClass(pos))
        if (netClass->HasValue(netClassSlot)) return true;
    return false;
}

// Adds nothing when the slot is -1 or no class is marked. Otherwise it clears the selection and
// selects nets one by one: with class A marked and class B not, B's nets get a line, while A's
// nets and nets without a class stay unselected.
void AppendNetSelection(CDesign* design, int netClassSlot, std::string& text, std::string& problems) {
    if (netClassSlot == -1 || !AnyNetClassMarked(design, netClassSlot)) return;
    text += "unselect all nets\n";
    const dsnbridge::CommandNetNames names(design);
    POSITION pos = nullptr;
    for (CNet* net = design->FirstNet(pos); net; net = design->NextNet(pos)) {
        const CNetClass* netClass = net->GetNetClass();
        if (!netClass || netClass->HasValue(netClassSlot)) continue;
        AppendSelectNet(names, net, text, problems);
    }
}

}  // namespace

// On failure `text` is untouched and the message uses the net's own name, made printable because
// it may hold the very line break that ruled it out.
bool AppendSelectNet(const dsnbridge::CommandNetNames& names, const CNet* net, std::string& text,
                     std::string& problems) {
    CString name;
    if (!names.Name(net, name)) {
        problems += "Net " + Printable(net->GetName()) +
                    " is left out of the router's commands: its name cannot stand on one command line.\n";
        return false;
    }
    text += "select net \"" + name.str() + "\"\n";
    return true;
}

// Must pass before AppendSessionRequest, which puts the path between quotes without testing it.
bool CheckSessionPath(const CString& sessionPath, std::string& problems) {
    if (dsnbridge::CommandPath(sessionPath)) return true;
    problems += "The session path " + Printable(sessionPath) + " cannot be handed to the router.\n";
    return false;
}

void AppendSessionRequest(const CString& sessionPath, std::string& text) {
    text += "status_file\n";
    text += "write session \"" + sessionPath.str() + "\"\n";
}

// Still returns true when nets were left out, so a true result can come with a non-empty
// `problems`. A refused path returns before anything is appended, leaving `text` empty.
bool DoFileText(CDesign* design, int netClassSlot, const CString& sessionPath, std::string& text,
                std::string& problems) {
    text.clear();
    problems.clear();
    if (!CheckSessionPath(sessionPath, problems)) return false;
    text += "autosave on\n";
    AppendNetSelection(design, netClassSlot, text, problems);
    // Read from the design, so a caller with new settings must store them there first.
    text += RouterSettings(design).RouterCommands();
    AppendSessionRequest(sessionPath, text);
    return true;
}

bool WriteDoFile(CDesign* design, int netClassSlot, const CString& sessionPath, const CString& path) {
    std::string text;
    std::string problems;
    const bool complete = DoFileText(design, netClassSlot, sessionPath, text, problems);
    return SaveDoFile(text, problems, complete, path);
}

bool SaveDoFile(const std::string& text, const std::string& problems, bool complete, const CString& path) {
    if (!problems.empty()) CAppError::ReportError(problems.c_str());
    if (!complete) return false;
    // A link another user left in a shared folder is not followed.
    if (!host::LinksMayBeFollowed(path.str())) {
        CAppError::ReportError(("The router's command file " + path.str() + " could not be created: " +
                                host::ReplacingFile::ErrorText(errno))
                                   .c_str());
        return false;
    }
    // Binary mode, because the loop below adds the CR itself; text mode on Windows would add a
    // second one and end lines in CR CR LF.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        CAppError::ReportError(("The router's command file " + path.str() + " could not be created.").c_str());
        return false;
    }
    // A text file: every line ends with CR LF.
    for (char c : text) {
        if (c == '\n') std::fputc('\r', file);
        std::fputc(c, file);
    }
    // The stream's error flag stays set once a write fails, so one test covers the whole loop.
    const bool written = std::ferror(file) == 0;
    // Closed even after a failed write. Closing flushes the buffer, so a full disk may show up
    // only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        CAppError::ReportError(("The router's command file " + path.str() + " could not be written.").c_str());
        return false;
    }
    return true;
}

}  // namespace wirelink
