/*
 * Plays the host's part around the importer: keeps the plug-in's messages registered for the life
 * of a test, writes the bytes to its folder, then runs the validity test and the import on two
 * separate importer objects.
 */
#include "import_support.h"

#include <fstream>

#include "afx/document.h"
#include "conduix/result.h"
#include "bm_messages.h"
#include "import_bmaker.h"
#include "utility/documents.h"
#include "utility/settings.h"

namespace carvelin::testing {

CarvelinTest::CarvelinTest() { host::RegisterMessages(this, kMessageTable, kMessageCount); }
CarvelinTest::~CarvelinTest() { host::UnregisterMessages(this); }

std::string CarvelinTest::WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = (m_temp.Path() / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before an importer opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

ImportOutcome CarvelinTest::ImportBytes(const std::string& bytes, const std::string& name, bool componentsOnly) {
    ImportOutcome outcome;
    const std::string path = WriteFile(name, bytes);
    CImportBMaker check;
    outcome.valid = check.ReadFile(CString(path), true);
    CDocTemplate* docTemplate = outcome.valid ? check.m_pDocTemplate : nullptr;
    // The null test keeps a file that got no template from matching a schematic template that was
    // not found. Refused files get a PCB and still go through the import below, so tests can check
    // that the design stays untouched.
    if (docTemplate && docTemplate == GetTypedDocTemplate("sch")) outcome.design = std::make_unique<CScmDesign>();
    else outcome.design = std::make_unique<CPcbDesign>();
    CImportBMaker worker;
    worker.m_pDesign = outcome.design.get();
    worker.m_Path = CString(path);
    worker.m_bComponentsOnly = componentsOnly;
    worker.DoModal();
    outcome.result = worker.m_Result ? ConduixCompleted : ConduixNone;
    return outcome;
}

void CarvelinTest::SetPreference(const char* name, const char* value) {
    CAppRegistry("General Preferences").SetValue(name, value);
}

}  // namespace carvelin::testing
