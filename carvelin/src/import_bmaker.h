#pragma once
// CImportBMaker: the progress dialog whose work step reads a BoardMaker 2
// file and builds the design from it.
#include <memory>

#include "afx/string.h"
#include "bm_design.h"
#include "panelkit/progress_dialog.h"

class CDesign;
class CDocTemplate;

namespace carvelin {

class CImportBMaker : public CProgressDialog {
public:
    CImportBMaker();
    ~CImportBMaker() override;

    void OnProcess() override;

    // Reads the file: in check mode only its header (and finds the document
    // template of its kind); otherwise every block, then the build.
    bool ReadFile(const CString& path, bool checkOnly);

    CDesign* m_pDesign = nullptr;
    CString m_Path;
    BYTE m_Result = 0;
    CDocTemplate* m_pDocTemplate = nullptr;
    bool m_bComponentsOnly = false;

private:
    std::unique_ptr<TBMakerDesign> m_pReader;
};

}  // namespace carvelin
