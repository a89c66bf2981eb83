#pragma once
// A project (a document made of schematic sheets) and CProjectCollate,
// which gathers a schematic design or a project into one schematic design
// for the tools that work on a whole circuit.
#include <vector>

#include "afx/document.h"

class CScmDesign;
class CReportFile;

class CProject : public CDocument {
    DECLARE_RUNTIME_CLASS(CProject)
public:
    // The project's sheets, in order; the designs are not owned.
    void AddSheet(CScmDesign* sheet) { m_Sheets.push_back(sheet); }
    int CountSheets() const { return static_cast<int>(m_Sheets.size()); }
    CScmDesign* GetSheet(int index) const;

private:
    std::vector<CScmDesign*> m_Sheets;
};

class CProjectCollate {
public:
    CProjectCollate() = default;
    CProjectCollate(const CProjectCollate&) = delete;
    CProjectCollate& operator=(const CProjectCollate&) = delete;

    // A schematic design or a project to collate; anything else collates to nothing.
    void Set(CDocument* document);
    // One schematic design for the whole, or null. The stand-in hands back
    // the design itself (or a project's only sheet); it does not join the
    // sheets of a project that has several. What it hands back stays owned
    // by the caller of Set.
    CScmDesign* LoadScmDesign(CReportFile* reportWriter);

private:
    CDocument* m_pDocument = nullptr;
};
