#include "utility/ini_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "utility/app_error.h"
#include "utility/replacing_file.h"

namespace {

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

bool SameName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return i == a.size() && !b[i];
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<Section> ReadSections(const char* path) {
    std::vector<Section> sections;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            sections.push_back({Trim(line.substr(1, line.size() - 2)), {}});
        } else if (const auto equals = line.find('='); equals != std::string::npos && !sections.empty()) {
            sections.back().keys.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
        }
    }
    return sections;
}

// Written under a temporary name and renamed, so that a program reading the
// file at the same moment sees either the old or the new whole file; by the
// suite's one rule for replacing a file (a link is followed, a folder or
// device is not replaced).
bool WriteSections(const char* path, const std::vector<Section>& sections) {
    std::string text;
    for (const Section& s : sections) {
        text += "[" + s.name + "]\r\n";
        for (const auto& [key, value] : s.keys) text += key + "=" + value + "\r\n";
        text += "\r\n";
    }
    host::ReplacingFile file;
    return file.Create(path) && file.Write(text.data(), text.size()) && file.Commit();
}

std::optional<std::string> Find(const char* path, const char* section, const char* key) {
    for (const Section& s : ReadSections(path)) {
        if (!SameName(s.name, section)) continue;
        for (const auto& [name, value] : s.keys)
            if (SameName(name, key)) return value;
    }
    return std::nullopt;
}

}  // namespace

std::string host::FormatIniDouble(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path) {
    if (!section || !path) return false;
    std::vector<Section> sections = ReadSections(path);
    Section* target = nullptr;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!SameName(sections[i].name, section)) continue;
        if (!key) {
            sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
            return WriteSections(path, sections);
        }
        target = &sections[i];
        break;
    }
    if (!key) return true;
    if (!target) {
        if (!value) return true;
        sections.push_back({section, {}});
        target = &sections.back();
    }
    for (auto it = target->keys.begin(); it != target->keys.end(); ++it) {
        if (!SameName(it->first, key)) continue;
        if (value)
            it->second = value;
        else
            target->keys.erase(it);
        return WriteSections(path, sections);
    }
    if (value) target->keys.emplace_back(key, value);
    return WriteSections(path, sections);
}

bool CIniFile::Open(const char* path, bool& existed, bool readOnly) {
    m_path = path ? path : "";
    m_bReadOnly = readOnly;
    std::ifstream probe(m_path.GetString(), std::ios::binary);
    existed = probe.is_open();
    if (existed || readOnly) return true;
    std::ofstream create(m_path.GetString(), std::ios::binary);
    if (!create) {
        host::KeepSystemError(errno ? errno : EACCES);
        return false;
    }
    return true;
}

CString CIniFile::GetString(const char* section, const char* key, const char* defaultValue) const {
    auto value = Find(m_path, section, key);
    return value ? CString(value->c_str()) : CString(defaultValue);
}

bool CIniFile::HasKey(const char* section, const char* key) const { return Find(m_path, section, key).has_value(); }

namespace {

// The number a value holds (a leading "+" allowed), or the default.
template <class Number>
Number ParseValue(const std::optional<std::string>& value, Number defaultValue) {
    if (!value) return defaultValue;
    Number number{};
    const char* begin = value->data();
    if (!value->empty() && *begin == '+') ++begin;
    auto [end, error] = std::from_chars(begin, value->data() + value->size(), number);
    return error == std::errc() && end != begin ? number : defaultValue;
}

}  // namespace

long CIniFile::GetInteger(const char* section, const char* key, long defaultValue) const {
    return ParseValue(Find(m_path, section, key), defaultValue);
}

double CIniFile::GetDouble(const char* section, const char* key, double defaultValue) const {
    return ParseValue(Find(m_path, section, key), defaultValue);
}

bool CIniFile::GetBool(const char* section, const char* key, bool defaultValue) const {
    auto value = Find(m_path, section, key);
    if (!value) return defaultValue;
    if (SameName(*value, "true") || *value == "1") return true;
    if (SameName(*value, "false") || *value == "0") return false;
    return defaultValue;
}

bool CIniFile::WriteString(const char* section, const char* key, const char* value) {
    return !m_bReadOnly && WritePrivateProfileStringA(section, key, value ? value : "", m_path);
}

bool CIniFile::WriteInteger(const char* section, const char* key, long value) {
    return WriteString(section, key, std::to_string(value).c_str());
}

bool CIniFile::WriteDouble(const char* section, const char* key, double value) {
    return WriteString(section, key, host::FormatIniDouble(value).c_str());
}

bool CIniFile::WriteBool(const char* section, const char* key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool CIniFile::DeleteSection(const char* section) {
    return !m_bReadOnly && WritePrivateProfileStringA(section, nullptr, nullptr, m_path);
}

bool CIniFile::Remove() { return std::remove(m_path) == 0; }
