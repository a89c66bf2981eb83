#pragma once
// CImportVLM: reads a transfer file into a design. The entry points build
// one on their stack: IsValidImportFile runs the validity test (starting a
// converter for the host's older files), Import runs the progress dialog
// whose work step reads the file: a design or a converted library into a new
// design, or a router's results into the open PCB design.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "afx/string.h"
#include "conduix/section_import.h"
#include "converter_folder.h"
#include "layer_tokens.h"
#include "vlm_design.h"
#include "vlm_file.h"
#include "vlm_token_reader.h"

class CDocTemplate;

namespace vlmport {

// A section keyword missing where the file must have one.
inline constexpr UINT kMsgDamagedSection = 8019;

class CImportVLM : public CSectionImport {
public:
    CImportVLM();
    ~CImportVLM() override;
    CImportVLM(const CImportVLM&) = delete;
    CImportVLM& operator=(const CImportVLM&) = delete;

    // The host's slots; the worker opens and closes its file itself.
    void OnProcess() override;
    void Close() override;
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;
    void Process() override;
    using CSectionImport::SetRange;
    void SetRange() override;
    int GetLineNumber() override;
    CImportReader* GetReader() override;

    // The validity test: converts the input when its extension asks for it
    // and checks the header of the file read.
    bool IsValid(const CString& path, CDocTemplate*& docTemplate);
    // Import's set-up before the dialog runs.
    void SetDesign(CDesign* design);
    void SetPath(const CString& path);

    // A pin-name table: entries from 1 (entry 0 is unused).
    struct PinTable {
        int count = 0;
        std::vector<int> terminals;
        std::vector<CString> names;
        // Footprint entries of a library part: the gate each pin belongs to
        // (0 for every gate), as the file gives it.
        std::vector<int> pinGates;
        // The library part's kind, symbol and library file.
        CString kind;
        CString symbol;
        CString library;
        // A footprint entry's default package and gate count.
        CString defaultPackage;
        int gates = 1;
    };

private:
    // The section reader's own ReadLength, ReadPoint and ReadRotation stay
    // callable beside the transfer text's token readers of those names.
    using CSectionImport::ReadLength;
    using CSectionImport::ReadPoint;
    using CSectionImport::ReadRotation;

    // --- token reading ----------------------------------------------------
    void NextLine();
    CString NextToken();
    CString PeekToken();
    bool PeekIs(std::string_view keyword);
    CString RestOfLine();
    int ReadInt();
    int ReadLength();
    CPoint ReadPoint();
    CAngle ReadRotation();
    ArcSweep ReadArcSweep();
    CPadStyle* ReadPadStyle();
    // Ends the run with a file exception: a value the file cannot hold.
    [[noreturn]] void Invalid() const;

    // --- layers -----------------------------------------------------------
    LayerTokenRules TokenRules() const;
    // The layer a token names (none in a schematic).
    CLayer* LayerOfToken(std::string_view token, bool add = true, int copperUsage = UsageElectrical);
    CLayer* ReadLayer(int copperUsage = UsageElectrical);

    // --- header (validity test) ---------------------------------------------
    // Converts the input when its extension asks for it and runs the header
    // check on the file that stands for it.
    bool OpenInput(CDocTemplate*& docTemplate);
    bool HeaderCheck(CDocTemplate*& docTemplate);
    bool ReadKindLine(CDocTemplate*& docTemplate);
    void ReadOrigin();
    void CloseFile();

    // --- the run ------------------------------------------------------------
    void BodyDispatcher();
    void RouterResults();
    void ReadRouterBody();
    void TakeLinesUntil(std::string_view keyword);

    // --- rest of the header and defaults -------------------------------------
    void RestOfHeader(bool full);
    void ReadUnitsLine();
    void ReadColours();
    void ReadViaDefinitions();
    void ReadStandardText();
    void ReadRouterLines();
    void ReadSpacing();
    void ReadLayers();
    void Defaults();

    // --- library content ----------------------------------------------------
    void Definition();
    void DefinitionValuePosition(CSymbol* symbol);
    void DefinitionTexts(CSymbol* symbol);
    void DefinitionPads(CSymbol* symbol);
    void DefinitionTracks(CSymbol* symbol);
    void PinNameIndex();
    void ReadPinNameTable(PinTable& table);
    void ReadLibraryPinTable(PinTable& table);
    void Parts();
    void LibraryPart();
    // Reads entry `index`; gives true for the schematic symbol entry.
    bool LibraryEntry(int index, CComponent* holder);
    struct LibraryPartHead {
        CString name;
        CString defaultReference;
        CString description;
    };
    void AddLibraryComponents(const LibraryPartHead& head, int entryCount, int schematicIndex,
                              const CComponent* holder);
    // Grows a table to hold entry `index`, within what the file can hold.
    void GrowTable(PinTable& table, int index);

    // --- the design section ---------------------------------------------------
    void DesignSection();
    void Texts();
    void References();
    void Reference(int dosMirrorSlot, bool& duplicateNoted);
    // The instance and gate a "__con" reference names: the ones its own
    // "__reference" made.
    void ConnectionTarget(const CString& reference, CString& name, CString& suffix) const;
    void RenameDuplicates();
    void FreePads();
    void SchematicFreePad(CPadStyle* style, const CPoint& point, CAngle angle);
    CComponent* OnePadComponent(CPadStyle* style);
    void Nets(bool addMissing);
    void NetNodes(CNet* net, int count);
    void NetWidths(CNet* net);
    void Tracks(bool addMissing);
    void TrackBlock(bool addMissing);
    void Outlines();
    void CopperSection();
    void SchematicJunctions();
    void ReadAttributes(CDesignItem* item);
    void MirrorFootprint(CSymbol* symbol);
    CPadItem* FindFreePad(int number);
    void AnchorShift(CPoint& point, int height, CAngle rotation, bool mirrored) const;
    // A text line of a definition or of the design, its anchor shifted.
    CFreeText ReadTextRecord();
    template <class Item>
    void PositiveQuadrant(Item* item);
    // Reads a block's shape: the first segment line's fields are read
    // already; `remaining` more lines follow.
    void ReadShapeLines(CShape& shape, int remaining);

    // --- finishing passes -------------------------------------------------------
    void BottomLayer();
    void OrderInnerLayers();
    void StackedFreePads();
    void StylesAndLayerTypes();
    void Colours();
    void DosWeld(bool pcb);
    struct WeldIndex;
    bool WeldPad(CPadItem* pad, const WeldIndex& index);
    void FreePadToVia(CFreePad* pad);

    // --- progress ---------------------------------------------------------------
    void ShowProgress();

    // The design being filled, through the transfer format's wrapper.
    CVLMDesign m_VLMDesign;
    CVLMDesign* m_pVLMDesign = &m_VLMDesign;
    // Palette indexes by layer token, from "__colours".
    std::vector<int> m_Colours;
    // Component instances whose name a later reference used again, and the
    // one-pad components made for a schematic's free pads.
    int m_DuplicateWorkspace = -1;
    // Whether any instance holds a value in that slot yet.
    bool m_bDuplicatesMarked = false;
    // Per instance name met more than once, the number its next copy takes.
    std::map<std::string, int, std::less<>> m_NextDuplicateNumber;
    // Per reference as written, the instance name and gate suffix it was read
    // as when placed: a later reference may make an instance that the same
    // text would otherwise be read as a gate of.
    struct PlacedReference {
        CString name;
        CString suffix;
    };
    std::map<std::string, PlacedReference, std::less<>> m_PlacedReferences;
    int m_TiedotWorkspace = -1;
    int m_TiedotCounter = 1;
    CVLMFile m_File;
    CVLMTokenReader m_Reader{m_File};
    // The file the user named, and the file read for it (a converter's output).
    CString m_FilePath;
    CString m_ReadPath;
    // The converter's run whose output is read; its folder goes with it.
    std::unique_ptr<ConverterFolder> m_Conversion;
    int m_Version = -1;
    bool m_bLibrary = false;
    bool m_bNativeProduct = true;
    bool m_bRouterResults = false;
    bool m_bSchematic = false;
    bool m_bSymbolLibrary = false;
    bool m_bTranslated = true;
    // The header check stopped at "__units" because the file has no origin.
    bool m_bAtUnits = false;
    std::map<int, PinTable> m_PinTables;
    // Entries the tables hold, and pins given to gates, against the file's size.
    std::int64_t m_TableEntries = 0;
    std::int64_t m_GatePins = 0;
    int m_TextHeight = 0;
    int m_TextLineWidth = 0;
    std::map<int, CPadStyle*> m_ViaDefinitions;
    // Known once the body has been read.
    int m_BottomNumber = 0;
    // The design's free pads in order, for "__pad" lines (rebuilt when stale).
    std::vector<CFreePad*> m_FreePads;
    int m_FreePadsCounted = -1;
    // A track block's routed segments; kept for its capacity.
    std::vector<CVLMDesign::RoutedSegment> m_RoutedSegments;
    // The layer of the track token looked up last in a tracks section, and
    // the layer count it was looked up at (-1: none yet). Blocks add no
    // layers but through this lookup, so while the count stands the answer
    // holds.
    CString m_TrackLayerToken;
    CLayer* m_pTrackLayer = nullptr;
    int m_TrackLayerCount = -1;
    // No progress is shown outside a run (the validity test reads lines too).
    std::int64_t m_NextProgress = INT64_MAX;
};

}  // namespace vlmport
