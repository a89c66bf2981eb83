// CExportSpecctra: construction, the run (options step, work step, the
// order of the file), the resolution form and the default hooks.
#include "dsnbridge/export_specctra.h"

#include <set>

#include "design/design.h"
#include "names.h"
#include "router_dialog.h"
#include "utility/plugin_entry.h"
#include "written_names.h"
#include "utility/file_path.h"

namespace {

// Undo level of the router settings the router dialog stores.
constexpr int kRouterSettingsUndoLevel = 8617;
// The steps of WritePCB that move the progress bar.
constexpr int kFileSections = 6;
// The resolution form's fixed figure; lengths are not rounded to it.
constexpr int kResolution = 10000;

struct UnitWord {
    int units;
    const char* word;
};
// Unit code to the resolution form's word; every other code is inches.
constexpr UnitWord kUnitWords[] = {
    {UnitsMillimetre, "mm"},
    {UnitsThou, "mil"},
    {UnitsMil, "mil"},
};
constexpr UnitWord kOtherUnits = {UnitsInch, "inch"};

const UnitWord& UnitWordOf(int units) {
    for (const UnitWord& entry : kUnitWords)
        if (entry.units == units) return entry;
    return kOtherUnits;
}

}  // namespace

CExportSpecctra::CExportSpecctra(bool withRouterDialog)
    : m_Writer(new CFormExportWriter),
      m_pMainBoard(nullptr),
      m_PadStyleNameWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_DeviantNameWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_DeviantCountWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_SurfaceStyleWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_ItemNameWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_ViaStyleWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_SpanNameWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_PlaneLayerWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_NameCounter(1),
      m_UnrouteIgnoreWorkspace(-1),
      m_CopperPadWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_ExtraBoardWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_InnerLayerWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_ListedPinWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_UseMinimumWidth(true),
      m_WithRouterDialog(withRouterDialog),
      m_RouterType(RouterTypeSpecctra),
      m_Units(UnitsMillimetre) {}

CExportSpecctra::~CExportSpecctra() {
    DeleteNames();
    for (int* slot : {&m_PadStyleNameWorkspace, &m_DeviantNameWorkspace, &m_DeviantCountWorkspace,
                      &m_SurfaceStyleWorkspace, &m_ItemNameWorkspace, &m_ViaStyleWorkspace, &m_SpanNameWorkspace,
                      &m_PlaneLayerWorkspace, &m_CopperPadWorkspace, &m_ExtraBoardWorkspace, &m_InnerLayerWorkspace,
                      &m_ListedPinWorkspace})
        CWorkspace::Free(*slot);
    // The unroute-ignore slot belongs to the driver that handed it over.
    delete m_Writer;
}

CFormExportWriter* CExportSpecctra::GetWriter() { return m_Writer; }

CString CExportSpecctra::GetLayerName(CLayer* layer) { return dsnbridge::SpecctraLayerName(layer); }

// --- names kept in workspace slots ---------------------------------------------

// The writer owns every name string it keeps in its slots, and each string
// has one holder (names copied from another holder are stored as new
// strings), so a holder that gets a new name drops its old one.
CString* CExportSpecctra::StoreName(int slot, CWorkspace* holder, const CString& name) {
    CString* replaced = nullptr;
    holder->GetValue(slot, replaced);
    auto* stored = new CString(name);
    holder->SetValue(slot, stored);
    delete replaced;
    return stored;
}

const CString* CExportSpecctra::FindName(int slot, const CWorkspace* holder) const {
    const CString* name = nullptr;
    return holder && holder->GetValue(slot, name) ? name : nullptr;
}

void CExportSpecctra::DeleteNames() {
    // One string may stand in several slots or for several holders: delete each once.
    std::set<CString*> names;
    for (int slot : {m_PadStyleNameWorkspace, m_DeviantNameWorkspace, m_ItemNameWorkspace, m_SpanNameWorkspace}) {
        POSITION pos = nullptr;
        for (CWorkspace* holder = CWorkspace::First(slot, pos); holder; holder = CWorkspace::Next(slot, pos)) {
            CString* name = nullptr;
            if (holder->GetValue(slot, name) && name) names.insert(name);
            holder->RemoveValue(slot);
        }
    }
    for (CString* name : names) delete name;
}

// --- the run -----------------------------------------------------------------------

void CExportSpecctra::ExportDialog() {
    // The run of the exported class, which the router drivers start too:
    // what it raises is reported here and the run did nothing.
    bool finished = false;
    host::PluginEntry("dsnbridge's CExportSpecctra run", [&] {
        if (!m_WithRouterDialog) {
            DoModal();
        } else {
            CString options;
            m_pDesign->StartUndoLevel(kRouterSettingsUndoLevel);
            bool accepted = RunRouterDialog(options);
            m_pDesign->EndUndoLevel(kRouterSettingsUndoLevel);
            if (!accepted) m_Result = ConduixAborted;
            if (m_Result == ConduixNone) {
                m_SpecctraParameters = CString("\"") + m_PathName + "\" " + options;
                DoModal();
            }
        }
        finished = true;
    });
    if (!finished) m_Result = ConduixNone;
}

bool CExportSpecctra::RunRouterDialog(CString& options) {
    options.Empty();
    // The do-file the dialog writes quotes names as this export will.
    dsnbridge::SetQuoteAllNames(m_RouterType == RouterTypeAutoRouter);
    const dsnbridge::WrittenNamesScope names(m_pDesign);
    dsnbridge::CRouterDialog dialog(m_pDesign, nullptr);
    if (dialog.DoModal() != IDOK) return false;
    options = dialog.GetRouterParameters();
    return true;
}

void CExportSpecctra::Process() {
    SetRange(m_pDesign->CountNets() + m_pDesign->CountSymbols(), 0, 0, 1);
    dsnbridge::SetQuoteAllNames(m_RouterType == RouterTypeAutoRouter);
    // Every name maker of the run gives each item the token the reader will look up.
    const dsnbridge::WrittenNamesScope names(m_pDesign);
    WritePCB();
}

void CExportSpecctra::WritePCB() {
    CString name = m_pDesign->GetDesignName();
    if (name.IsEmpty()) name = CFilePath(m_Writer->GetPathName()).GetFileName();
    OpenForm("Pcb", dsnbridge::SpecctraDesignName(name), true);
    WriteParserForm();
    SetRange(kFileSections, 0, 0, 1);
    WriteResolutionForm();
    StepIt();
    WriteStructureForm();
    StepIt();
    // Placement hands out the free-pad and protected-via names that the
    // library's images and the network's pin lists use, so it comes first.
    PrepareSymbols();
    WritePlacementForm();
    StepIt();
    WriteLibraryForm();
    StepIt();
    WriteNetworkForm();
    StepIt();
    WriteWiringForm();
    StepIt();
    CloseForm(true);
}

void CExportSpecctra::WriteParserForm() {
    OpenForm("parser", true);
    Form("string_quote", "\"", true);
    Form("space_in_quoted_tokens", "on", true);
    CloseForm(true);
}

void CExportSpecctra::WriteResolutionForm() {
    const UnitWord& unit = UnitWordOf(m_RouterType == RouterTypeAutoRouter ? UnitsMillimetre : m_pDesign->GetUnits());
    // Lengths are written in the unit the form names: a design in
    // centimetres (or in a unit the file has no word for) is written in
    // inches, not in its own unit under the word "inch".
    m_Units = unit.units;
    OpenForm("resolution", unit.word, false);
    Write(kResolution);
    CloseForm(false);
    WriteLine();
}

// --- default hooks -----------------------------------------------------------------

void CExportSpecctra::WriteOptionalSettings() {}

void CExportSpecctra::WriteOptionalNetSettings(CNet*) {}

void CExportSpecctra::WriteOptionalClassRules() {}

void CExportSpecctra::WriteOptionalNetData(CNet*, CSpacings::ESpacingType) {}

void CExportSpecctra::WriteSymInstData(CSymbolInstance*) {}

void CExportSpecctra::WriteOptionalLayerRules(CLayer*) {}
