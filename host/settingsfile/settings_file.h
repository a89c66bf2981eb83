#pragma once
// The settings file that stands in for the host's registry, in standard C++
// and POSIX without libhost: libhost's settings store reads and writes it, and the translators,
// which run in a process of their own without libhost, read the same file.
// Its form: [key path] sections holding name=value lines; backslash, CR and
// LF are escaped, and in names also '=' and a leading '[', ';' or '#'. Key
// paths and names are compared without regard to case.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Less-than on text without regard to ASCII case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using SettingsSection = std::map<std::string, std::string, NoCaseLess>;
using SettingsSections = std::map<std::string, SettingsSection, NoCaseLess>;

// The host application's per-user key; CAppRegistry sections lie below it.
std::string ApplicationKey();

// A file or folder of the user's that the suite finds by itself.
struct FoundPath {
    // Empty when there is none that may be used.
    std::string path;
    // Then why, as a clause ("/tmp/h belongs to another user"); empty when
    // no home folder is known at all.
    std::string refusal;
    // The path is one the user named (HOST_SETTINGS, HOST_DATA_DIR), taken as it is.
    bool named = false;
};

// The user's home folder: env HOME, else (HOME unset) the home that the user
// database gives the real user, as common libraries take it. A relative
// HOME is not used: it would name a folder wherever the run starts.
FoundPath FindHomeFolder();

// `below` under the folder that env `xdgVariable` names (a relative value is
// ignored, as the XDG base directory rules say), else under `homeFolder` in
// the home folder. Refused unless it and the folders above it up to that
// folder belong to the user or root and no one else may write them
// (WhyNotOwnPath): the suite never keeps its files in another user's place.
FoundPath FindUserPath(const char* xdgVariable, const char* homeFolder, const std::string& below);

// The settings file: env HOST_SETTINGS as named, else settings.ini in
// exchange-suite/ under $XDG_CONFIG_HOME or the home folder's .config, as
// FindUserPath finds it.
FoundPath FindSettingsFile();

// FindSettingsFile's path: empty when there is none to use.
std::string DefaultSettingsFile();

// Every section of the text; lines that cannot be read are passed over.
SettingsSections ParseSettingsText(std::string_view text);

// Every section of the file. A missing file is empty, and so is one that
// cannot be read or is no regular file: a fifo is never waited on, nor a
// device read. For readers that only take values and never write them.
SettingsSections ReadSettingsFile(const std::string& path);

// The file's text with one value set, or taken out when there is no value.
// Only that value's lines change; comments, blank lines, lines that cannot
// be read and all other values stay as they were.
std::string EditSettingsText(std::string_view text, const std::string& keyPath, const std::string& name,
                             const std::optional<std::string>& value);

// One value of the file, or nothing when the key or the value is missing.
std::optional<std::string> ReadSettingsValue(const std::string& path, const std::string& keyPath,
                                             const std::string& name);

}  // namespace host
