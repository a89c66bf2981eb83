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

// The user's home folder: env HOME, else the home that the user database
// gives the real user, as common libraries take it. Empty when there is none
// (or it is a folder that other users may write): the suite then keeps no
// file of the user's anywhere, never in a shared folder such as /tmp.
std::string UserHomeFolder();

// The default settings file: env HOST_SETTINGS, else settings.ini in
// exchange-suite/ under $XDG_CONFIG_HOME or the home folder's .config.
// Empty when none of these is known.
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
