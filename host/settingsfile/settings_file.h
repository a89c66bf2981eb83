#pragma once
// The settings file that stands in for the host's registry, in standard C++
// alone: libhost's settings store reads and writes it, and the translators,
// which run in a process of their own without libhost, read the same file.
// Its form: [key path] sections holding name=value lines; backslash, CR and
// LF are escaped, and in names also '=' and a leading '[', ';' or '#'. Key
// paths and names are compared without regard to case.
#include <map>
#include <optional>
#include <string>

namespace host {

// Less-than on text without regard to ASCII case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using SettingsSection = std::map<std::string, std::string, NoCaseLess>;
using SettingsSections = std::map<std::string, SettingsSection, NoCaseLess>;

// The host application's per-user key; CAppRegistry sections lie below it.
std::string ApplicationKey();

// The default settings file: env HOST_SETTINGS, else under $XDG_CONFIG_HOME or ~/.config.
std::string DefaultSettingsFile();

// Every section of the file; a missing file is empty, and lines that cannot
// be read are passed over.
SettingsSections ReadSettingsFile(const std::string& path);

// The file's text for the sections (empty sections are left out).
std::string SettingsFileText(const SettingsSections& sections);

// One value of the file, or nothing when the key or the value is missing.
std::optional<std::string> ReadSettingsValue(const std::string& path, const std::string& keyPath,
                                             const std::string& name);

}  // namespace host
