#include "utility/settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "utility/replacing_file.h"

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

SettingsStore& SettingsStore::Instance() {
    static SettingsStore store;
    return store;
}

void SettingsStore::UseFile(const std::string& path) {
    m_path = path;
    m_loaded = false;
    LoadIfNeeded();
}

const std::string& SettingsStore::FilePath() {
    LoadIfNeeded();
    return m_path;
}

void SettingsStore::LoadIfNeeded() {
    if (m_loaded) return;
    m_loaded = true;
    m_sections.clear();
    if (m_path.empty()) m_path = DefaultSettingsFile();
    std::ifstream file(m_path, std::ios::binary);
    std::string line;
    Section* section = nullptr;
    while (std::getline(file, line)) {
        line = TrimCr(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = &m_sections[line.substr(1, line.size() - 2)];
            continue;
        }
        std::string name, value;
        if (!section || !SplitNameValue(line, name, value)) continue;  // not ours to judge: skip what we cannot read
        (*section)[name] = value;
    }
}

bool SettingsStore::Save() const {
    std::error_code ec;
    std::filesystem::path path(m_path);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string text;
    for (const auto& [key, values] : m_sections) {
        if (values.empty()) continue;
        text += '[' + key + "]\n";
        for (const auto& [name, value] : values) text += EscapeName(name) + '=' + Escape(value) + '\n';
        text += '\n';
    }
    // Settings may be private to their user: the file keeps its rights, and
    // a failed write leaves the earlier settings whole.
    ReplacingFile file;
    if (!file.Create(m_path)) return false;
    if (!file.Write(text.data(), text.size())) return false;
    return file.Commit();
}

std::optional<std::string> SettingsStore::Get(const std::string& keyPath, const std::string& name) {
    LoadIfNeeded();
    auto section = m_sections.find(keyPath);
    if (section == m_sections.end()) return std::nullopt;
    auto value = section->second.find(name);
    if (value == section->second.end()) return std::nullopt;
    return value->second;
}

bool SettingsStore::Set(const std::string& keyPath, const std::string& name, const std::string& value) {
    LoadIfNeeded();
    // A key path is written as it stands inside [ ]: a line break would split it.
    if (keyPath.find_first_of("\r\n") != std::string::npos) return false;
    m_sections[keyPath][name] = value;
    return Save();
}

bool SettingsStore::Remove(const std::string& keyPath, const std::string& name) {
    LoadIfNeeded();
    auto section = m_sections.find(keyPath);
    if (section == m_sections.end() || section->second.erase(name) == 0) return false;
    return Save();
}

}  // namespace host

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& value) {
    T parsed{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

}  // namespace

CAppRegistry::CAppRegistry(const char* section) : m_keyPath(host::ApplicationKey()) {
    if (section && *section) m_keyPath += std::string("\\") + section;
}

bool CAppRegistry::GetValue(const char* name, long& value) const {
    auto text = host::SettingsStore::Instance().Get(m_keyPath, name ? name : "");
    return text && ParseNumber(*text, value);
}

bool CAppRegistry::GetValue(const char* name, int& value) const {
    auto text = host::SettingsStore::Instance().Get(m_keyPath, name ? name : "");
    return text && ParseNumber(*text, value);
}

bool CAppRegistry::GetValue(const char* name, bool& value) const {
    long number = 0;
    if (!GetValue(name, number)) return false;
    value = number != 0;
    return true;
}

bool CAppRegistry::GetValue(const char* name, double& value) const {
    auto text = host::SettingsStore::Instance().Get(m_keyPath, name ? name : "");
    return text && ParseNumber(*text, value);
}

bool CAppRegistry::GetValue(const char* name, CString& value) const {
    auto text = host::SettingsStore::Instance().Get(m_keyPath, name ? name : "");
    if (!text) return false;
    value = CString(*text);
    return true;
}

bool CAppRegistry::SetValue(const char* name, long value) {
    return host::SettingsStore::Instance().Set(m_keyPath, name ? name : "", std::to_string(value));
}

bool CAppRegistry::SetValue(const char* name, double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() && host::SettingsStore::Instance().Set(m_keyPath, name ? name : "", std::string(buffer, end));
}

bool CAppRegistry::SetValue(const char* name, const char* value) {
    return host::SettingsStore::Instance().Set(m_keyPath, name ? name : "", value ? value : "");
}

bool CAppRegistry::DeleteValue(const char* name) { return host::SettingsStore::Instance().Remove(m_keyPath, name ? name : ""); }
