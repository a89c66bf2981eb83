#pragma once
// Test helpers: Gerber text written to a scratch file, and an importer
// opened on it for processing, so that commands can be interpreted one by one.
#include <fstream>
#include <memory>
#include <string>

#include "afx/document.h"
#include "gerber/import_gerber.h"
#include "testing/temp_dir.h"

namespace tessellan::testing {

inline CString WriteText(const host::testing::TempDir& dir, const char* name, const std::string& text) {
    const CString path = dir.File(name);
    std::ofstream(path.GetString(), std::ios::binary) << text;
    return path;
}

// An importer whose file passed the validity test and is ready to be read
// from its start (apertures are read: the state of an import run).
struct OpenedImporter {
    std::unique_ptr<CImportGerber> importer = std::make_unique<CImportGerber>();
    bool opened = false;

    OpenedImporter(const host::testing::TempDir& dir, const std::string& text) {
        const CString path = WriteText(dir, "file.gbr", text);
        CDocTemplate* docTemplate = nullptr;
        opened = importer->Open(path, docTemplate, false);
    }
    // Interprets the next ordinary command; false at the end or on a bad one.
    bool Next(bool* end = nullptr) {
        bool ended = false;
        const bool ok = importer->InterpretCommand(ended);
        if (end) *end = ended;
        return ok;
    }
    CImportGerber* operator->() { return importer.get(); }
};

}  // namespace tessellan::testing
