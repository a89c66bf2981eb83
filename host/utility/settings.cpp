#include "utility/settings.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "settingsfile/owned_path.h"
#include "utility/app_error.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace host {

namespace {

// Host messages of the settings store.
constexpr UINT kMsgSettingsUnreadable = 61720;
constexpr UINT kMsgSettingsNotStored = 61721;
constexpr UINT kMsgNoSettingsFile = 61722;
constexpr UINT kMsgSettingsRefused = 61724;

}  // namespace

SettingsStore& SettingsStore::Instance() {
    static SettingsStore store;
    return store;
}

bool SettingsStore::UseFile(const std::string& path) {
    m_path = path;
    return Load(false);
}

const std::string& SettingsStore::FilePath() {
    LoadIfNeeded();
    return m_path;
}

bool SettingsStore::LoadIfNeeded() { return m_loaded ? !m_bBlocked : Load(true); }

bool SettingsStore::Load(bool report) {
    m_loaded = true;
    m_bBlocked = false;
    m_bFound = false;
    m_reportedWriteError = 0;
    m_text.clear();
    m_sections.clear();
    if (m_path.empty()) {
        const FoundPath found = FindSettingsFile();
        m_bFound = !found.named;
        m_path = found.path;
        if (m_path.empty()) {
            // No home folder, or one that another user controls: a name in a
            // shared folder could be made first by anyone.
            m_bBlocked = true;
            if (report && found.refusal.empty()) CAppError::ReportError(kMsgNoSettingsFile);
            if (report && !found.refusal.empty()) CAppError::ReportError(kMsgSettingsRefused, found.refusal.c_str());
            errno = found.refusal.empty() ? ENOENT : EPERM;
            return false;
        }
    }
    if (ReadRegularFile(m_path, m_text)) {
        m_sections = ParseSettingsText(m_text);
        return true;
    }
    const int error = errno;
    m_text.clear();
    if (error == ENOENT) return true;
    // Writing the store's keys alone would wipe out what the file holds.
    m_bBlocked = true;
    if (report) CAppError::ReportError(kMsgSettingsUnreadable, m_path.c_str(), ReplacingFile::ErrorText(error).c_str());
    errno = error;
    return false;
}

bool SettingsStore::Save() {
    std::error_code ec;
    std::filesystem::path path(m_path);
    if (m_bFound) {
        // Folders the suite makes for a file it found stay the user's alone, so that later runs still take them.
        if (path.has_parent_path()) MakeOwnFolders(path.parent_path().string());
        // A folder that was missing when the file was found may have been made first by another user: look again.
        if (const FoundPath again = FindSettingsFile(); again.path != m_path) {
            m_bBlocked = true;
            CAppError::ReportError(kMsgSettingsRefused, again.refusal.c_str());
            errno = EPERM;
            return false;
        }
    } else if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Settings may be private to their user: the file keeps its rights, and
    // a failed write leaves the earlier settings whole.
    ReplacingFile file;
    if (file.Create(m_path) && file.Write(m_text.data(), m_text.size()) && file.Commit()) {
        // A found file was taken only without those rights: one just made gets none either.
        if (m_bFound) KeepFromOthers(m_path);
        m_reportedWriteError = 0;
        return true;
    }
    const int error = errno ? errno : EIO;
    if (error != m_reportedWriteError)
        CAppError::ReportError(kMsgSettingsNotStored, m_path.c_str(), ReplacingFile::ErrorText(error).c_str());
    m_reportedWriteError = error;
    errno = error;
    return false;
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
    return !m_bBlocked && Change(keyPath, name, value);
}

bool SettingsStore::Remove(const std::string& keyPath, const std::string& name) {
    LoadIfNeeded();
    auto section = m_sections.find(keyPath);
    if (section == m_sections.end() || section->second.erase(name) == 0) return false;
    return !m_bBlocked && Change(keyPath, name, std::nullopt);
}

bool SettingsStore::Change(const std::string& keyPath, const std::string& name, const std::optional<std::string>& value) {
    m_text = EditSettingsText(m_text, keyPath, name, value);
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
