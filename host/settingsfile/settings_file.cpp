/*
 * Finds the settings file and turns its text into sections of values and back. The lookup runs
 * from FindSettingsFile through FindUserPath to FindHomeFolder, and a path found that way must
 * pass WhyNotOwnPath, while one named in HOST_SETTINGS skips that check. Reading goes from
 * ReadSettingsFile to ParseSettingsText, which fills maps ordered by NoCaseLess. Reading and
 * editing share kSettingsSyntax, so ReadSettingsLine has to undo what SettingsKeyLine writes.
 * Nothing is cached: a lookup takes the environment and the file anew.
 */
#include "settingsfile/settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "settingsfile/ini_text.h"
#include "settingsfile/owned_path.h"
#include "utility/regular_file.h"

namespace host {

namespace {

// Independent of the locale, so that processes with different locales still agree on which names
// are equal.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Values are one line each: backslash, CR and LF are escaped.
std::string Escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// A backslash and the character after it are taken as a pair, so an escaped backslash followed by
// n gives a backslash and an n, not a line feed. A pair other than \n and \r gives its second
// character, which also undoes the \= and \[ of EscapeName. A lone backslash at the end stays.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Names also escape '=' (which ends them) and a first character that would
// make the line read as a comment or a section.
std::string EscapeName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '=' || (i == 0 && (c == '[' || c == ';' || c == '#'))) out += '\\';
        out += Escape(std::string(1, c));
    }
    return out;
}

// Splits a name=value line at the first '=' that is not escaped; false when there is none.
bool SplitNameValue(const std::string& line, std::string& name, std::string& value) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character as well: a\=b=c splits at the second '=', into the name
        // a=b and the value c.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '=') {
            name = Unescape(line.substr(0, i));
            value = Unescape(line.substr(i + 1));
            return true;
        }
    }
    return false;
}

IniLine ReadSettingsLine(std::string_view text) {
    const std::string line(text);
    IniLine read;
    if (line.empty() || line[0] == ';' || line[0] == '#') return read;
    if (line.front() == '[' && line.back() == ']') {
        read.kind = IniLine::Kind::Section;
        // Taken without Unescape, so key paths stand in the file with single backslashes. The
        // length is at least 2 here, as a lone '[' does not end in ']'.
        read.name = line.substr(1, line.size() - 2);
    } else if (SplitNameValue(line, read.name, read.value)) {
        read.kind = IniLine::Kind::Key;
    }
    return read;
}

std::string SettingsKeyLine(std::string_view name, std::string_view value) {
    return EscapeName(std::string(name)) + '=' + Escape(std::string(value));
}

constexpr IniSyntax kSettingsSyntax{ReadSettingsLine, SettingsKeyLine, "\n"};

}  // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
        if (x != y) return x < y;
    }
    // The shorter text comes first when it begins the longer one. Names that differ only in case
    // are less in neither direction, which makes them one key in the maps.
    return a.size() < b.size();
}

std::string ApplicationKey() { return "HKEY_CURRENT_USER\\Software\\tamberlode\\vlmdesk\\IO-Tools"; }

FoundPath FindHomeFolder() {
    // An empty HOME counts as unset and leads on to the user database; a relative one ends the
    // search with a reason.
    if (const char* home = std::getenv("HOME"); home && *home) {
        if (home[0] == '/') return {home, {}};
        return {{}, "HOME (" + std::string(home) + ") is not an absolute path"};
    }
    // Services, cron jobs and containers often run without HOME.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to offer, hence the fallback. ERANGE doubles the buffer
    // until it reaches 1 MiB, which from 16384 takes six rounds.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return {};
    // pw_dir points into buffer, so it has to be copied into the result before buffer goes.
    return {found->pw_dir, {}};
}

FoundPath FindUserPath(const char* xdgVariable, const char* homeFolder, const std::string& below) {
    // The ownership check starts at base, while `below` is joined to folder. With HOME=/home/u and
    // .config, base is /home/u, so .config itself is checked too. `below` must be relative:
    // joining an absolute path would discard folder.
    std::string base;
    std::filesystem::path folder;
    if (const char* xdg = std::getenv(xdgVariable); xdg && xdg[0] == '/') {
        base = xdg;
        folder = base;
    } else {
        FoundPath home = FindHomeFolder();
        if (home.path.empty()) return home;
        base = home.path;
        folder = std::filesystem::path(base) / homeFolder;
    }
    std::string path = (folder / below).string();
    if (std::string why = WhyNotOwnPath(base, path, true); !why.empty()) return {{}, std::move(why)};
    return {std::move(path), {}};
}

FoundPath FindSettingsFile() {
    if (const char* path = std::getenv("HOST_SETTINGS"); path && *path) return {path, {}, true};
    return FindUserPath("XDG_CONFIG_HOME", ".config", "exchange-suite/settings.ini");
}

std::string DefaultSettingsFile() { return FindSettingsFile().path; }

SettingsSections ParseSettingsText(std::string_view text) {
    SettingsSections sections;
    // Keys ahead of the first section are dropped. The pointer stays valid while sections grows,
    // as std::map does not move its elements. A section that appears twice is merged, and the
    // later of two equal names wins.
    SettingsSection* section = nullptr;
    for (IniLine& line : ReadIniLines(text, kSettingsSyntax)) {
        if (line.kind == IniLine::Kind::Section)
            section = &sections[line.name];
        else if (line.kind == IniLine::Kind::Key && section)  // not ours to judge: what we cannot read is passed over
            (*section)[line.name] = std::move(line.value);
    }
    return sections;
}

SettingsSections ReadSettingsFile(const std::string& path) {
    std::string text;
    if (!ReadRegularFile(path, text)) return {};
    return ParseSettingsText(text);
}

std::string EditSettingsText(std::string_view text, const std::string& keyPath, const std::string& name,
                             const std::optional<std::string>& value) {
    return EditIniKey(text, kSettingsSyntax, keyPath, name, value);
}

std::optional<std::string> ReadSettingsValue(const std::string& path, const std::string& keyPath,
                                             const std::string& name) {
    const SettingsSections sections = ReadSettingsFile(path);
    auto section = sections.find(keyPath);
    if (section == sections.end()) return std::nullopt;
    auto value = section->second.find(name);
    if (value == section->second.end()) return std::nullopt;
    // A value that is present but empty comes back as an empty string, not as nullopt.
    return value->second;
}

}  // namespace host
