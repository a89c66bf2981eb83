#pragma once
// The settings store that stands in for the host's registry: one text file
// of [key path] sections holding name=value lines (settingsfile/ holds its
// form). Key paths and names are compared without regard to case. The file
// is env HOST_SETTINGS, else settings.ini under the user's configuration
// folder; hostrun --settings picks another. A file that is there but cannot
// be read is never written, and a store without a file (no home folder
// known) reads and writes none: the user is told once, through the host's
// messages, as when a change cannot be stored.
#include <optional>
#include <string>

#include "afx/string.h"
#include "settingsfile/settings_file.h"

namespace host {

class SettingsStore {
public:
    static SettingsStore& Instance();

    // Switches to another file and reads it (a missing file is an empty
    // store). False with errno set, and the store empty, when the file is
    // there but cannot be read (its rights, a fifo, a device, a folder): the
    // store then writes nothing to it. Reports nothing: the caller says why.
    bool UseFile(const std::string& path);
    const std::string& FilePath();

    std::optional<std::string> Get(const std::string& keyPath, const std::string& name);
    // Stores and writes the file; false when the file could not be written
    // (the value is kept in memory, the earlier file stays whole, and the
    // first failure of each reason is reported with the file's name).
    bool Set(const std::string& keyPath, const std::string& name, const std::string& value);
    bool Remove(const std::string& keyPath, const std::string& name);

private:
    // Reads the file once; false with errno set when the store has no file
    // it may write (see UseFile). With report, says so through the host's messages.
    bool Load(bool report);
    bool LoadIfNeeded();
    // Sets or (with no value) takes out one value and writes the file.
    bool Change(const std::string& keyPath, const std::string& name, const std::optional<std::string>& value);
    bool Save();

    SettingsSections m_sections;
    // The file's text as read and changed since: writing it keeps the lines
    // the store does not own.
    std::string m_text;
    std::string m_path;
    // The file was found below the user's home, not named.
    bool m_bFound = false;
    bool m_loaded = false;
    // The file could not be read (or no file is known): it is not written.
    bool m_bBlocked = false;
    // The reason of the last write failure reported, so that a run that
    // stores many values says it once; 0 after a write that succeeded.
    int m_reportedWriteError = 0;
};

}  // namespace host

// One section of the host application's per-user settings. A reader presets
// its variable with the default; GetValue leaves it alone when the value is missing.
class CAppRegistry {
public:
    explicit CAppRegistry(const char* section);

    bool GetValue(const char* name, long& value) const;
    bool GetValue(const char* name, int& value) const;
    bool GetValue(const char* name, bool& value) const;
    bool GetValue(const char* name, double& value) const;
    bool GetValue(const char* name, CString& value) const;

    bool SetValue(const char* name, long value);
    bool SetValue(const char* name, int value) { return SetValue(name, static_cast<long>(value)); }
    bool SetValue(const char* name, bool value) { return SetValue(name, static_cast<long>(value ? 1 : 0)); }
    bool SetValue(const char* name, double value);
    bool SetValue(const char* name, const char* value);
    bool DeleteValue(const char* name);

    const std::string& KeyPath() const { return m_keyPath; }

private:
    std::string m_keyPath;
};
