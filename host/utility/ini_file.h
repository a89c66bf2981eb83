#pragma once
// CIniFile: a file of [section] and key=value lines, shared with outside
// programs (the simulation tool writes the progress file the monitor reads).
// Every read goes to the file as it is now and every write rewrites it, so
// both sides always see each other's latest values. A write changes only the
// lines of the key or section it names; comments and every other line stay. Sections and keys are
// compared without regard to case; numbers never depend on the locale.
#include "afx/string.h"

class CIniFile {
public:
    // Opens path: existed tells whether the file was there. A read-only open
    // of a missing file succeeds with existed false; otherwise a missing file
    // is created, and false means it could not be. A file that is there but
    // cannot be read (its rights) or is no regular file (a fifo, a device, a
    // folder) is refused: false, existed true. On false the reason is kept
    // for CAppError::ReportLastError.
    bool Open(const char* path, bool& existed, bool readOnly);
    const CString& GetPath() const { return m_path; }

    // The value, or the default when the section or key is missing (or, for
    // numbers, does not read as one).
    CString GetString(const char* section, const char* key, const char* defaultValue = "") const;
    long GetInteger(const char* section, const char* key, long defaultValue = 0) const;
    double GetDouble(const char* section, const char* key, double defaultValue = 0.0) const;
    bool GetBool(const char* section, const char* key, bool defaultValue = false) const;
    bool HasKey(const char* section, const char* key) const;

    bool WriteString(const char* section, const char* key, const char* value);
    bool WriteInteger(const char* section, const char* key, long value);
    bool WriteDouble(const char* section, const char* key, double value);
    bool WriteBool(const char* section, const char* key, bool value);
    bool DeleteSection(const char* section);

    // Deletes the file.
    bool Remove();

private:
    CString m_path;
    bool m_bReadOnly = true;
};

// The class library's profile call: a null key deletes the section, a null
// value the key. False when the file could not be written.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path);

namespace host {
// Numbers as the settings files hold them, the shortest text that reads back equal.
std::string FormatIniDouble(double value);
}  // namespace host
