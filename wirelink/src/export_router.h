#pragma once
// CExportRouter: the DSN writer for the qrunner router. It writes the
// design into its run's folder under the run's own name, whatever path it
// is given, and its options step runs the router dialog, whose OK writes
// the run's do-file. The DSN file carries nothing of Wirelink's own.
#include "dsnbridge/export_specctra.h"

namespace routerrun {
class RunFiles;
}

namespace wirelink {

// Undo level of the options step.
inline constexpr int kOptionsUndoLevel = 8738;

class CExportRouter : public CExportSpecctra {
public:
    // The run whose "dsn", "do" and "ses" names the export uses.
    explicit CExportRouter(const routerrun::RunFiles& files);

    // Writes the design to the run's "dsn" name (the path is not used);
    // keeps a fresh unroute-ignore slot under router-setting 554.
    ConduixResult Export(const CString& path, CDesign* design) override;

    void SetShowRouterDialog(bool show) { m_bShowRouterDialog = show; }
    // The router dialog was closed with save-and-close: its settings stay though nothing was written.
    bool SettingsSaved() const { return m_bSettingsSaved; }

private:
    void ExportDialog() override;

    const routerrun::RunFiles& m_Files;
    bool m_bShowRouterDialog = true;
    bool m_bSettingsSaved = false;
};

}  // namespace wirelink
