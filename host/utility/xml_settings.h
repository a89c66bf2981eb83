#pragma once
// CXMLSettings: a settings file in XML. Values are found by a key path
// ("Settings\Files\File1", one element per step below the root element) and
// a name (an attribute of the key's element); each value is text or an
// integer. A reader presets its variable with the default: a missing or
// unreadable value leaves it alone.
#include <memory>
#include <vector>

#include "afx/string.h"

class CXMLSettings {
public:
    CXMLSettings();
    ~CXMLSettings();
    CXMLSettings(const CXMLSettings&) = delete;
    CXMLSettings& operator=(const CXMLSettings&) = delete;

    // Reads the file; false (and nothing kept) when it cannot be read, is no
    // regular file (never waited on) or is not well-formed XML, with the
    // reason in GetError.
    bool Load(const char* path);
    // Writes the file whole, through the suite's one rule for replacing a
    // file (host::ReplacingFile); false when it cannot be written, with the
    // reason in GetError, and an earlier file is then left as it was.
    bool Save(const char* path) const;
    const CString& GetError() const { return m_Error; }
    // Forgets every key.
    void Clear();

    bool GetValue(const char* key, const char* name, CString& value) const;
    // False when the value is missing or not a whole number that fits.
    bool GetValue(const char* key, const char* name, long& value) const;
    bool GetValue(const char* key, const char* name, int& value) const;

    // Keys are made as needed; false when a step of the key or the name is
    // not a name an XML element or attribute can carry.
    bool SetValue(const char* key, const char* name, const char* value);
    bool SetValue(const char* key, const char* name, long value);
    bool SetValue(const char* key, const char* name, int value) { return SetValue(key, name, static_cast<long>(value)); }

    bool HasKey(const char* key) const;
    // The number of keys directly below the key (0 when it is missing).
    int CountSubKeys(const char* key) const;
    // Their names, in the file's order.
    std::vector<CString> SubKeys(const char* key) const;

private:
    struct Document;
    std::unique_ptr<Document> m_pDocument;
    // The reason the last Load or Save failed (a Save may fail on a const file).
    mutable CString m_Error;
};
