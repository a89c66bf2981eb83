#include "utility/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "settingsfile/ini_text.h"
#include "utility/app_error.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace {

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

host::IniLine ReadProfileLine(std::string_view text) {
    const std::string line = Trim(std::string(text));
    host::IniLine read;
    if (line.empty() || line[0] == ';') return read;
    if (line.front() == '[' && line.back() == ']') {
        read.kind = host::IniLine::Kind::Section;
        read.name = Trim(line.substr(1, line.size() - 2));
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
        read.kind = host::IniLine::Kind::Key;
        read.name = Trim(line.substr(0, equals));
        read.value = Trim(line.substr(equals + 1));
    }
    return read;
}

std::string ProfileKeyLine(std::string_view name, std::string_view value) {
    return std::string(name).append("=").append(value);
}

constexpr host::IniSyntax kProfileSyntax{ReadProfileLine, ProfileKeyLine, "\r\n"};

// The file's text; a missing file is empty. False when the file is there
// but cannot be read, or is no regular file (a fifo is never waited on).
bool ReadProfileText(const char* path, std::string& text) {
    if (host::ReadRegularFile(path, text)) return true;
    text.clear();
    return errno == ENOENT;
}

// Written under a temporary name and renamed, so that a program reading the
// file at the same moment sees either the old or the new whole file; by the
// suite's one rule for replacing a file (a link is followed, a folder or
// device is not replaced).
bool WriteProfileText(const char* path, const std::string& text) {
    host::ReplacingFile file;
    return file.Create(path) && file.Write(text.data(), text.size()) && file.Commit();
}

std::optional<std::string> Find(const char* path, const char* section, const char* key) {
    std::string text;
    if (!ReadProfileText(path, text)) return std::nullopt;
    bool inSection = false;
    for (const host::IniLine& line : host::ReadIniLines(text, kProfileSyntax)) {
        if (line.kind == host::IniLine::Kind::Section)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == host::IniLine::Kind::Key && SameName(line.name, key))
            return line.value;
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
    std::string text;
    if (!ReadProfileText(path, text)) return false;
    // Only the lines of the key or section written change: comments and
    // lines of others stay as they were.
    std::string edited;
    if (!key)
        edited = host::RemoveIniSection(text, kProfileSyntax, section);
    else
        edited = host::EditIniKey(text, kProfileSyntax, section, key,
                                  value ? std::optional<std::string>(value) : std::nullopt);
    // Taking out what is not there writes nothing.
    if ((!key || !value) && edited == text) return true;
    return WriteProfileText(path, edited);
}

bool CIniFile::Open(const char* path, bool& existed, bool readOnly) {
    m_path = path ? path : "";
    m_bReadOnly = readOnly;
    // A fifo in its place would hold every read up, and a device would read
    // without end: only a regular file (or a link to one) is used. A file
    // that is there but cannot be read (its rights) is refused too: it is
    // not taken for a missing one, to be written without what it holds.
    int fd = host::OpenRegularFile(m_path.GetString(), O_RDONLY);
    existed = fd >= 0 || errno != ENOENT;
    if (fd < 0 && !existed && !readOnly) fd = host::OpenRegularFile(m_path.GetString(), O_WRONLY | O_CREAT);
    const int error = errno;
    if (fd >= 0) close(fd);
    if (fd >= 0 || (readOnly && !existed)) return true;
    host::KeepSystemError(error ? error : EACCES);
    return false;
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
