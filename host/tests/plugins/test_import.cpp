// Test plug-in: an importer of a small line format built on the host's
// line-based import worker, so tests can drive the import run, its report,
// cancel points and file errors through hostrun.
//
//   TESTDESIGN pcb|sch      first line: the design kind
//   net NAME                adds a net
//   error TEXT              reports an error (the run ends Aborted)
//   warning TEXT            reports a warning
//   step                    one progress step; stops when the user cancels
//   throw                   raises a file exception (the run ends None)
//   raise TEXT              raises another exception, which leaves the run:
//                           the entry's guard reports it and returns None
//   nets N                  reports an error unless the design holds N nets
#include <stdexcept>
#include <string>

#include "afx/file.h"
#include "conduix/section_import.h"
#include "design/design.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"
#include "utility/documents.h"

namespace test_import {

host::PluginModule gModule("test_import");

class CTestImport : public CSectionImport {
public:
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override {
        if (!CSectionImport::Open(path, docTemplate, checkOnly) || !NextLine()) return false;
        CString word, kind;
        if (!ReadWord(word) || word != "TESTDESIGN" || !ReadWord(kind)) return false;
        docTemplate = GetTypedDocTemplate(kind);
        return docTemplate != nullptr;
    }

    void Process() override {
        SetRange();
        while (!m_bStop && NextLine()) {
            CString word;
            if (!ReadWord(word)) continue;
            CString rest = ReadLine().Mid(m_Cursor).Trim();
            if (word == "net") {
                m_pDesign->AddNet(rest);
            } else if (word == "error") {
                Error(8001, rest);
            } else if (word == "warning") {
                HandleError(rest, false, false);
            } else if (word == "step") {
                SetPos();
                if (CheckForCancel()) break;
            } else if (word == "nets") {
                int count = 0;
                POSITION pos = nullptr;
                for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) ++count;
                if (CString(std::to_string(count)) != rest) Error(8001, ("count " + std::to_string(count)).c_str());
            } else if (word == "throw") {
                CFileException::ThrowErrno(5, m_PathName);
            } else if (word == "raise") {
                throw std::runtime_error(rest.str());
            }
        }
    }
};

}  // namespace test_import

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    test_import::CTestImport worker;
    CDocTemplate* found = nullptr;
    if (!worker.IsValidFile(path, found)) return false;
    if (docTemplate) *docTemplate = found;
    return true;
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("test_import's Import", int(ConduixNone), [&]() -> int {
        test_import::CTestImport worker;
        return worker.Import(path, design);
    });
}

// A command without the guard, so that hostrun's own catch is seen too.
HOST_PLUGIN_EXPORT void RaiseUnguarded() { throw std::runtime_error("unguarded"); }
