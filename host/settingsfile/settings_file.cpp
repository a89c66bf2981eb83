#include "settingsfile/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace host {

namespace {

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

std::string TrimCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string ApplicationKey() { return "HKEY_CURRENT_USER\\Software\\tamberlode\\vlmdesk\\IO-Tools"; }

std::string DefaultSettingsFile() {
    if (const char* path = std::getenv("HOST_SETTINGS"); path && *path) return path;
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        folder = std::filesystem::temp_directory_path();
    return (folder / "exchange-suite" / "settings.ini").string();
}

SettingsSections ReadSettingsFile(const std::string& path) {
    SettingsSections sections;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    SettingsSection* section = nullptr;
    while (std::getline(file, line)) {
        line = TrimCr(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = &sections[line.substr(1, line.size() - 2)];
            continue;
        }
        std::string name, value;
        if (!section || !SplitNameValue(line, name, value)) continue;  // not ours to judge: skip what we cannot read
        (*section)[name] = value;
    }
    return sections;
}

std::string SettingsFileText(const SettingsSections& sections) {
    std::string text;
    for (const auto& [key, values] : sections) {
        if (values.empty()) continue;
        text += '[' + key + "]\n";
        for (const auto& [name, value] : values) text += EscapeName(name) + '=' + Escape(value) + '\n';
        text += '\n';
    }
    return text;
}

std::optional<std::string> ReadSettingsValue(const std::string& path, const std::string& keyPath,
                                             const std::string& name) {
    const SettingsSections sections = ReadSettingsFile(path);
    auto section = sections.find(keyPath);
    if (section == sections.end()) return std::nullopt;
    auto value = section->second.find(name);
    if (value == section->second.end()) return std::nullopt;
    return value->second;
}

}  // namespace host
