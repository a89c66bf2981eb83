#include "layoutkit/project_collate.h"

#include "design/design.h"

IMPLEMENT_RUNTIME_CLASS(CProject, CDocument)

CScmDesign* CProject::GetSheet(int index) const {
    if (index < 0 || index >= CountSheets()) return nullptr;
    return m_Sheets[static_cast<std::size_t>(index)];
}

void CProjectCollate::Set(CDocument* document) { m_pDocument = document; }

CScmDesign* CProjectCollate::LoadScmDesign(CReportFile*) {
    if (!m_pDocument) return nullptr;
    if (m_pDocument->IsKindOf(RUNTIME_CLASS(CScmDesign))) return static_cast<CScmDesign*>(m_pDocument);
    if (m_pDocument->IsKindOf(RUNTIME_CLASS(CProject))) {
        const auto* project = static_cast<const CProject*>(m_pDocument);
        if (project->CountSheets() == 1) return project->GetSheet(0);
    }
    return nullptr;
}
