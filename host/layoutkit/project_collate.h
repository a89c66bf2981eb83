#pragma once
// A project (a document made of schematic sheets) and CProjectCollate,
// which gathers a schematic design or a project into one schematic design
// for the tools that work on a whole circuit.
#include <memory>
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
    CProjectCollate();
    ~CProjectCollate();
    CProjectCollate(const CProjectCollate&) = delete;
    CProjectCollate& operator=(const CProjectCollate&) = delete;

    // A schematic design or a project to collate; anything else collates to nothing.
    void Set(CDocument* document);
    // One schematic design for the whole, or null for a project without
    // sheets. A design, or a project's only sheet, is handed back itself; the
    // sheets of a larger project are joined into a design of their own that
    // the collate keeps until it is destroyed. The joined design holds the
    // parts, their gates and pins, and the nets (joined by name); not the
    // sheets' drawings.
    CScmDesign* LoadScmDesign(CReportFile* reportWriter);

private:
    CDocument* m_pDocument = nullptr;
    std::unique_ptr<CScmDesign> m_pJoined;
};
