/*
 * Runs an export from start to finish: it asks for router settings when the design is a PCB, then
 * writes the design from within the progress dialog. Export sets up the run and OnProcess takes
 * the steps in a fixed order, all of them writing through one token writer into one open file.
 * Numbers and generated names are left in workspace slots on the design's own objects, so a step
 * that assigns them must come before the steps that look them up. File errors and a cancelled run
 * both arrive in OnProcess as exceptions, which close the file without committing it.
 */
#include "export/export_vlm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "afx/file.h"
#include "conduix/replacing_text_file.h"
#include "design/design.h"

namespace vlmport {

namespace {

constexpr UINT kMsgExportTitle = 8011;

// Thrown by the progress step when the user has asked to stop.
struct RunCancelled {};

// Joins prefix and number without a separator: "COMP" and 7 give "COMP7".
CString Numbered(const char* prefix, int number) { return CString(prefix) + CString(std::to_string(number)); }

bool HasComponentNamed(const CDesign& design, const CString& name) {
    POSITION pos = nullptr;
    return design.FirstComponent(pos, name) != nullptr;
}

}  // namespace

// The slots are separate because one object can need several at once: a pad style may carry both
// its via number and its generated name number. They are held for the life of the object and freed
// in the destructor.
CExportVLM::CExportVLM() {
    m_NumberSlot = CWorkspace::Allocate(nullptr, 0);
    m_ComponentNameSlot = CWorkspace::Allocate(nullptr, 0);
    m_SymbolNameSlot = CWorkspace::Allocate(nullptr, 0);
    m_MirroredSlot = CWorkspace::Allocate(nullptr, 0);
    m_FreePadStyleNameSlot = CWorkspace::Allocate(nullptr, 0);
    m_FreePadNameSlot = CWorkspace::Allocate(nullptr, 0);
}

CExportVLM::~CExportVLM() {
    // The file is still open here only if the run ended without closing it, so it is closed in the
    // same way as after a failure.
    if (m_File.IsOpen()) m_File.Close(true);
    CWorkspace::Free(m_NumberSlot);
    CWorkspace::Free(m_ComponentNameSlot);
    CWorkspace::Free(m_SymbolNameSlot);
    CWorkspace::Free(m_MirroredSlot);
    CWorkspace::Free(m_FreePadStyleNameSlot);
    CWorkspace::Free(m_FreePadNameSlot);
}

// The name counters and the list of free pad styles start from their member initialisers and are
// not reset here, so one object serves one run.
ConduixResult CExportVLM::Export(const CString& path, CDesign* design) {
    m_Result = ConduixNone;
    m_VLMDesign.SetDesign(design);
    m_TargetPath = path;
    m_File.SetScrambled(true);
    m_Version = 4;
    if (IsPcb()) {
        // The level is opened before the dialog because the dialog writes straight into the
        // design's routing parameters.
        design->StartUndoLevel(kUndoRouterSettings);
        // Passing a real slot also selects the dialog's export mode; with -1 it would offer saving
        // only.
        m_RouterDialog.SetDesign(design, m_NumberSlot);
        const INT_PTR answer = m_RouterDialog.DoModal();
        if (answer != IDOK) m_Result = ConduixAborted;
        // A plain Cancel takes back what a refused OK had already stored.
        if (answer == IDOK || m_RouterDialog.ClosedWithSave())
            design->EndUndoLevel(kUndoRouterSettings);
        else
            design->UndoCurrentLevel();
    }
    if (m_Result == ConduixNone) DoModal();
    return m_Result;
}

// NameFreePads fills the style list that CountDefinitions adds up, and CountDefinitions sets the
// mirrored marks that decide which instances are special. Components and symbols have to be named
// before the definitions are written under those names. Moving a step across one it depends on
// changes the file without raising an error.
void CExportVLM::OnProcess() {
    try {
        if (!OpenFile()) {
            ReportWriteFailure(m_TargetPath, CFileException(CFileException::CauseFromErrno(errno), errno));
            return;
        }
        SetWindowTextA(kMsgExportTitle);
        NameFreePads();
        CountDefinitions();
        WriteHeader();
        WriteItems();
        NameComponentsAndSymbols();
        WriteDefinitions();
        WritePinNameIndex();
        WriteParts();
        WriteDesignSection();
        WriteEnd();
        CloseFile();
        // Set only after CloseFile, because putting the file in place can still fail and throw.
        m_Result = ConduixCompleted;
    } catch (const CFileException& e) {
        // The reason alone: the exception names the temporary file written.
        ReportWriteFailure(m_TargetPath, e);
        m_Result = ConduixNone;
        m_File.Close(true);
    } catch (const RunCancelled&) {
        m_Result = ConduixAborted;
        m_File.Close(true);
    }
}

bool CExportVLM::OpenFile() {
    if (!m_Output.Create(m_TargetPath.str())) return false;
    if (!m_File.OpenWrite(m_Output.Descriptor(), CString(m_Output.TempPath()))) {
        m_Output.Discard();
        return false;
    }
    // The descriptor now belongs to m_File, which closes it; m_Output keeps the temporary file to
    // be committed later.
    m_Output.Release();
    return true;
}

void CExportVLM::CloseFile() {
    // Closing comes first so that Commit puts a finished file in place.
    m_File.Close();
    if (!m_Output.Commit()) CFileException::ThrowErrno(errno, m_TargetPath);
}

// Hands out two independent series under the same prefix. Style numbers avoid the names of
// components and symbols, while pad numbers avoid the names of component instances, so a style and
// a pad may both be called FREEPAD1.
void CExportVLM::NameFreePads() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    int styleNumber = 1;
    int padNumber = 1;
    POSITION pos = nullptr;
    for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) {
        CPadStyle* style = pad->GetStyle();
        bool known = false;
        for (const CPadStyle* seen : m_FreePadStyles) known = known || seen == style;
        if (!known) {
            m_FreePadStyles.push_back(style);
            // Only unnamed styles get a number; a named one keeps its own name. A null style is
            // listed, and so counted as a definition, but has nothing to number.
            if (style && style->GetName().IsEmpty()) {
                ++m_FreePadStyleCount;
                while (HasComponentNamed(design, Numbered("FREEPAD", styleNumber)) ||
                       design.FindSymbol(Numbered("FREEPAD", styleNumber)))
                    ++styleNumber;
                style->SetValue(m_FreePadStyleNameSlot, styleNumber++);
            }
        }
        while (design.FindComponentInstance(Numbered("FREEPAD", padNumber))) ++padNumber;
        // With instances FREEPAD1 and FREEPAD2 in the design the first pad becomes FREEPAD3, and
        // the search for the next one starts at 4.
        pad->SetValue(m_FreePadNameSlot, padNumber++);
    }
}

void CExportVLM::CountDefinitions() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    if (IsPcb()) {
        POSITION pos = nullptr;
        for (CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
             instance = design.NextComponentInstance(pos)) {
            POSITION first = nullptr;
            const CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(first);
            // Marks instances that are both mirrored and turned. This has to be done before
            // SpecialInstances is called below, since IsSpecial relies on the mark.
            if (symbolInstance && symbolInstance->IsMirrored() && symbolInstance->GetRotation().Normalized().ThouDegrees() != 0)
                instance->SetValue(m_MirroredSlot, 1);
        }
    }
    // With 10 symbols, 2 special instances and 3 free pad styles this is 15; WriteItems then
    // writes 16, and with 20 nets the progress range is 35.
    m_DefinitionCount = design.CountSymbols() + static_cast<int>(SpecialInstances().size()) +
                        static_cast<int>(m_FreePadStyles.size());
    SetRange(m_DefinitionCount + design.CountNets(), 0, 0, 1);
}

void CExportVLM::WriteItems() {
    Token("__items");
    m_Writer.Int(m_DefinitionCount + 1);
    m_Writer.EndLine();
    BlankLine();
}

// From here on ComponentName and SymbolName return the generated names. A call made earlier would
// return the design's own names, and the file would mix the two.
void CExportVLM::NameComponentsAndSymbols() {
    const CDesign& design = *m_VLMDesign.GetDesign();
    POSITION pos = nullptr;
    for (CComponent* component = design.FirstComponent(pos); component; component = design.NextComponent(pos))
        component->SetValue(m_ComponentNameSlot, m_NextComponentNumber++);
    for (CSymbol* symbol = design.FirstSymbol(pos); symbol; symbol = design.NextSymbol(pos))
        symbol->SetValue(m_SymbolNameSlot, m_NextSymbolNumber++);
}

void CExportVLM::WriteEnd() {
    Token("__end");
    m_Writer.EndLine();
}

void CExportVLM::BlankLine() { m_Writer.EndLine(); }

// Cancelling is noticed only here, so a long section has to call this regularly. The exception
// leaves the nested writers at once and ends in OnProcess.
void CExportVLM::StepProgress() {
    StepIt();
    if (CheckForCancel()) throw RunCancelled{};
}

// --- names and marks ----------------------------------------------------------

int CExportVLM::NumberOf(const CWorkspace* holder) const {
    // Numbers are handed out from 1, so 0 can stand for "no number" and is also the answer for a
    // null holder.
    int number = 0;
    if (holder) holder->GetValue(m_NumberSlot, number);
    return number;
}

CString CExportVLM::ComponentName(const CComponent* component) const {
    int number = 0;
    if (component && component->GetValue(m_ComponentNameSlot, number)) return Numbered("COMP", number);
    return component ? component->GetName() : CString();
}

CString CExportVLM::SymbolName(const CSymbol* symbol) const {
    int number = 0;
    if (symbol && symbol->GetValue(m_SymbolNameSlot, number)) return Numbered("SYM", number);
    return symbol ? symbol->GetName() : CString();
}

CString CExportVLM::FreePadStyleName(const CPadStyle* style) const {
    int number = 0;
    if (style && style->GetValue(m_FreePadStyleNameSlot, number)) return Numbered("FREEPAD", number);
    return style ? style->GetName() : CString();
}

CString CExportVLM::FreePadName(const CFreePad* pad) const {
    int number = 0;
    // The pad must not be null and must already have been through NameFreePads.
    pad->GetValue(m_FreePadNameSlot, number);
    return Numbered("FREEPAD", number);
}

// For component COMP3 in package DIP14 this gives "COMP3-DIP14". A special instance named U5 gets
// "COMP3_U5-DIP14", which ties it to its private footprint. Without a component the package comes
// from the instance.
CString CExportVLM::ReferencePart(const CComponentInstance* instance) const {
    const CComponent* component = instance->GetComponent();
    CString part = ComponentName(component);
    if (IsSpecial(instance)) part += "_" + instance->GetName();
    return part + "-" + (component ? component->GetPackage() : instance->GetPackage());
}

bool CExportVLM::IsPcb() const {
    const CDesign* design = m_VLMDesign.GetDesign();
    return design && design->IsKindOf(RUNTIME_CLASS(CPcbDesign));
}

bool CExportVLM::IsMarked(const CComponentInstance* instance) const { return instance->HasValue(m_MirroredSlot); }

// An instance is special when it carries the mirrored mark, or when a pad of its first symbol
// instance has a style of its own that differs from the source pad's. An own style equal to the
// source's does not count; one without a source pad does.
bool CExportVLM::IsSpecial(const CComponentInstance* instance) const {
    if (!IsPcb()) return false;
    if (IsMarked(instance)) return true;
    POSITION pos = nullptr;
    const CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(pos);
    if (!symbolInstance) return false;
    for (const CPadInstance* pad = symbolInstance->FirstPad(pos); pad; pad = symbolInstance->NextPad(pos)) {
        const CPadStyle* own = pad->GetOwnStyle();
        const CFreePad* source = pad->GetSourcePad();
        if (own && (!source || own != source->GetStyle())) return true;
    }
    return false;
}

// The list is worked out anew on each call, so a call before CountDefinitions would miss the
// instances that are special only by their mark.
std::vector<const CComponentInstance*> CExportVLM::SpecialInstances() const {
    std::vector<const CComponentInstance*> special;
    if (!IsPcb()) return special;
    const CDesign& design = *m_VLMDesign.GetDesign();
    POSITION pos = nullptr;
    for (const CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
         instance = design.NextComponentInstance(pos))
        if (IsSpecial(instance)) special.push_back(instance);
    return special;
}

}  // namespace vlmport
