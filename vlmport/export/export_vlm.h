#pragma once
// CExportVLM: writes an open PCB or schematic design as a scrambled
// transfer file in one pass. Components, symbols and free pads travel under
// generated names ("COMP", "SYM", "FREEPAD" and a number) kept in workspace
// slots for the run; instances a plain part cannot describe get private
// footprints, and free pads become one-pad parts.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "afx/string.h"
#include "conduix/result.h"
#include "export/router_dialog.h"
#include "panelkit/progress_dialog.h"
#include "utility/replacing_file.h"
#include "vlm_design.h"
#include "vlm_file.h"
#include "vlm_token_writer.h"

class CComponent;
class CComponentInstance;
class CDesign;
class CFreePad;
class CGate;
class CLayer;
class CPadStyle;
class CShape;
class CSymbol;
class CSymbolInstance;

namespace vlmport {

class CExportVLM : public CProgressDialog {
public:
    CExportVLM();
    ~CExportVLM() override;
    CExportVLM(const CExportVLM&) = delete;
    CExportVLM& operator=(const CExportVLM&) = delete;

    // The export step: the router dialog for a PCB design, then the run in
    // the progress dialog. Returns the result.
    ConduixResult Export(const CString& path, CDesign* design);

    // The run.
    void OnProcess() override;

    ConduixResult m_Result = ConduixNone;

private:
    // Run steps, in order.
    bool OpenFile();
    void NameFreePads();
    void CountDefinitions();
    void WriteHeader();
    void WriteItems();
    void NameComponentsAndSymbols();
    void WriteDefinitions();
    void WritePinNameIndex();
    void WriteParts();
    void WriteDesignSection();
    void WriteEnd();
    void CloseFile();

    // Header sections, in order.
    void WriteKind();
    void WriteIdentity();
    void WriteComment();
    void WriteViaDefinitions();
    void WriteStandardText();
    void WriteRouter();
    void WriteSpacing();
    void WriteLayers();

    // Design sections, in order.
    void WriteDesignTexts();
    void WriteReferences();
    void WriteFreePads();
    void WriteNets();
    void WriteOutlinesAndCopper();
    void WriteSchematicTracks();

    // Definitions.
    struct DefinitionView;
    void WriteDefinition(const CString& name, const DefinitionView& view);
    void WriteFreePadDefinition(const CString& name, const CPadStyle* style);
    void WriteDefinitionPad(const CFreePad& pad, const DefinitionView& view);

    // Pieces shared by several sections.
    void WriteTextRecord(const class CFreeText& text, const CPoint& position, CAngle rotation);
    void WritePadStyle(const CPadStyle* style);
    void WriteLayerToken(const CLayer* layer);
    void WriteWidthsLine(const class CNet& net);
    // A segment block: one line per straight piece (arcs as chords). With
    // extras, lines end in the two further integers: on every line when
    // `everyLine`, else on the first only.
    struct BlockExtras {
        bool present = false;
        bool everyLine = false;
        int first = 1;
        int second = 1;
    };
    void WriteShapeBlock(const CString& name, const CShape& shape, int width, const CLayer* layer, BlockExtras extras);
    void WriteTrackBlock(const CString& name, const class CTrack& track);
    void BlankLine();
    void Token(std::string_view text) { m_Writer.Token(text); }
    void Token(const char* text) { m_Writer.Token(text); }
    void Token(const CString& text) { m_Writer.Token(text.view()); }
    void StepProgress();

    // Names and numbers kept in the slots.
    CString ComponentName(const CComponent* component) const;
    CString SymbolName(const CSymbol* symbol) const;
    CString FreePadStyleName(const CPadStyle* style) const;
    CString FreePadName(const CFreePad* pad) const;
    int NumberOf(const CWorkspace* holder) const;
    CString ReferencePart(const CComponentInstance* instance) const;

    bool IsPcb() const;
    bool IsSpecial(const CComponentInstance* instance) const;
    bool IsMarked(const CComponentInstance* instance) const;
    // The special instances of the design, in design order (PCB only).
    std::vector<const CComponentInstance*> SpecialInstances() const;

    CRouterDialog m_RouterDialog;
    CVLMDesign m_VLMDesign;
    CVLMDesign* m_pVLMDesign = &m_VLMDesign;
    int m_Version = 4;
    int m_NumberSlot = -1;
    int m_ComponentNameSlot = -1;
    int m_SymbolNameSlot = -1;
    int m_MirroredSlot = -1;
    int m_FreePadStyleNameSlot = -1;
    int m_FreePadNameSlot = -1;
    int m_FreePadStyleCount = 0;
    CVLMFile m_File;
    CVLMTokenWriter m_Writer{m_File};
    int m_NextViaNumber = 1;
    int m_NextComponentNumber = 1;
    int m_NextSymbolNumber = 1;

    CString m_TargetPath;
    // The file is written beside the target under a name of its own and put
    // in the target's place only when complete, so that a failed or
    // cancelled run leaves an existing file as it was.
    host::ReplacingFile m_Output;
    int m_DefinitionCount = 0;
    // Distinct pad styles of the free pads, in the order first met.
    std::vector<const CPadStyle*> m_FreePadStyles;
    // Each definition pad's place (from 1) in its written pad list: the
    // reader finds a pin's pad by that place.
    std::unordered_map<const CFreePad*, int> m_WrittenPadPlace;
};

}  // namespace vlmport
