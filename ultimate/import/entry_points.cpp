// The plug-in's import entry points, called by the host by their bare
// names, and the plug-in's start-up in the host's chain.
#include "import/entry_points.h"

#include <exception>

#include "afx/file.h"
#include "design/design.h"
#include "import/import_ulti.h"
#include "utility/plugin_entry.h"

namespace {

// The texts are found by identifier: OnProcess loads the title, and the report takes its own. The
// last one needs two strings, the component's name and then the symbol's.
const host::MessageEntry kMessages[] = {
    {ultimate::kTitleString, "Ultimate"},
    {ultimate::kReportTitleString, "Ultimate Import"},
    {ultimate::kMissingSymbolString, "Component %s not added to design because symbol %s is missing\n"},
};

// Declared after kMessages, which it takes, so that the table is initialised first.
host::PluginModule gModule("ultimate", kMessages);

}  // namespace

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    return host::PluginEntry("ultimate's IsValidImportFile", false, [&]() -> bool {
        ultimate::CImportUlti worker;
        worker.SetPath(path);
        try {
            const bool valid = worker.DetectKind(docTemplate);
            if (valid) worker.CloseFile();
            return valid;
        } catch (const CFileException&) {
            // A file too short for its header ends in this exception, and counts as not
            // importable.
            return false;
        } catch (const std::exception&) {
            return false;
        }
    });
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("ultimate's Import", int(ConduixNone), [&]() -> int {
        ultimate::CImportUlti worker;
        // RunReadingLoop reads only while the result is ConduixNone, so this must be set before
        // the run.
        worker.m_Result = ConduixNone;
        worker.SetDesign(design);
        worker.SetPath(path);
        worker.DoModal();
        return worker.m_Result;
    });
}
