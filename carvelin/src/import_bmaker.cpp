/*
 * Runs an import as the work step of a progress dialog: the file is read completely into the
 * reader, and only then is the design built from it. ReadFile also serves the format check, which
 * stops after the header and needs no design. Damage found while reading or building is reported
 * to the user, while other library exceptions just make the import fail.
 */
#include "import_bmaker.h"

#include <algorithm>

#include "afx/file.h"
#include "afx/user_exception.h"
#include "bm_bytes.h"
#include "bm_messages.h"
#include "design/design.h"
#include "utility/app_error.h"
#include "utility/documents.h"

namespace carvelin {

namespace {

// Undo level of the build, so that a failed build leaves the design as it was.
constexpr int kBuildUndoLevel = 6439;

}  // namespace

CImportBMaker::CImportBMaker() : CProgressDialog(nullptr) {}
CImportBMaker::~CImportBMaker() = default;

void CImportBMaker::OnProcess() {
    m_Result = ReadFile(m_Path, false) ? 1 : 0;
    EndDialog(IDOK);
}

bool CImportBMaker::ReadFile(const CString& path, bool checkOnly) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
    m_pReader = std::make_unique<TBMakerDesign>();
    try {
        TBytes bytes(file);
        const TBMakerHeader header = ReadHeader(bytes, path.str());
        if (!header.IsValidHeader()) {
            if (header.refusal) CAppError::SetLastError(header.refusal);
            return false;
        }
        SetWindowTextA(kMsgTitle);
        m_pDocTemplate = GetTypedDocTemplate(header.kind.c_str());
        if (checkOnly) return true;
        // Tested only here because the check above runs without a design.
        if (!m_pDesign) return false;
        // The file length is 64-bit and the range takes an int, so longer files are capped at
        // INT32_MAX.
        SetRange(static_cast<int>(std::min<std::int64_t>(bytes.Length(), INT32_MAX)), 0, 0, 1);
        m_pReader->SetProgress(this);
        m_pReader->SetComponentsOnly(m_bComponentsOnly);
        m_pReader->ReadBlocks(bytes, header);
    } catch (const TFormatError& e) {
        if (!checkOnly) CAppError::ReportError(kMsgDamagedFile, path, e.what());
        return false;
    } catch (const CException&) {
        return false;
    }
    // A build that fails (a cancel included) leaves nothing half-built behind.
    m_pDesign->StartUndoLevel(kBuildUndoLevel);
    try {
        SetMessage(kMsgBuilding);
        if (m_pReader->Build(m_pDesign, path)) {
            m_pDesign->EndUndoLevel(kBuildUndoLevel);
            return true;
        }
    } catch (const CException&) {
    } catch (const std::exception& e) {
        CAppError::ReportError(kMsgDamagedFile, path, e.what());
    }
    // Reached when Build returns false as well as after either handler, so each failed build is
    // undone here.
    m_pDesign->UndoCurrentLevel();
    return false;
}

}  // namespace carvelin
