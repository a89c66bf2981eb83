#pragma once
// TBMakerDesign: every record of one BoardMaker 2 file, read front to back
// (ReadAll, steps 1 to 10), and the builder that turns them into items of a
// host design (step 11).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx/basics.h"
#include "afx/string.h"
#include "bm_header.h"
#include "bm_records.h"
#include "bm_tables.h"

class CDesign;
class CFile;
class CProgressDialog;
class CLayer;
class CSymbol;
class CComponentInstance;
class CNetClass;
class CPadItem;
class CTrackStyle;
class CLineStyle;
class CTextStyle;
class CPadStyle;
class CNet;
class CNodeItem;

namespace carvelin {

class TBytes;
class TPadFinder;

class TBMakerDesign {
public:
    TBMakerDesign();
    ~TBMakerDesign();
    TBMakerDesign(const TBMakerDesign&) = delete;
    TBMakerDesign& operator=(const TBMakerDesign&) = delete;

    // Reading. The progress dialog may be null (no progress, no cancel).
    void SetProgress(CProgressDialog* progress) { m_pProgress = progress; }
    void SetComponentsOnly(bool only) { m_bComponentsOnly = only; }
    // Reads steps 1 to 10 after the header; raises TFormatError for a
    // damaged file and CUserException when the user cancels.
    void ReadBlocks(TBytes& bytes, const TBMakerHeader& header);

    // Building: fills the design; false when the build failed.
    bool Build(CDesign* design, const CString& path);

    // What was read (for tests).
    const std::vector<TTrack>& Tracks() const { return m_Tracks; }
    const std::vector<TPad>& Pads() const { return m_Pads; }
    const std::vector<TText>& Texts() const { return m_Texts; }
    const std::vector<TRef>& References() const { return m_References; }
    const std::vector<TDef>& Definitions() const { return m_Definitions; }
    const std::vector<TNet>& Nets() const { return m_Nets; }
    const TStyleSizes& StyleSizes() const { return m_Sizes; }
    int LargestNameSize() const { return m_LargestNameSize; }
    int LargestNameLineWidth() const { return m_LargestNameLineWidth; }

    // ReadName: printable bytes up to limit characters; gives the name and
    // the terminating byte when its high bit is set, else 0.
    static std::string ReadName(TBytes& bytes, int limit, int& terminator);
    // Pin numbering of one definition after its pads are read.
    static void NamePins(TDef& def, bool deleteUnnamedPads);

private:
    // Reading steps.
    void Step(unsigned messageId, TBytes& bytes);
    void ReadTrackTable(TBytes& bytes, int count);
    void ReadFreePads(TBytes& bytes, int count);
    void ReadTexts(TBytes& bytes, int count);
    void ReadReferences(TBytes& bytes, int count);
    void ReadTrackNodes(TBytes& bytes);
    void ReadTextStrings(TBytes& bytes);
    void ReadReferenceTexts(TBytes& bytes);
    void ReadDefinitions(TBytes& bytes, int count);
    TDef ReadDefinition(TBytes& bytes, bool deleteUnnamedPads);
    TDefText ReadDefinitionText(TBytes& bytes);
    void ReadStyleSizes(TBytes& bytes);
    void ReadNets(TBytes& bytes);

    // Build steps (the builder's files).
    void BuildStart();
    void BuildLayers();
    void BuildFreePads();
    void BuildSymbols();
    void BuildComponents();
    void BuildNets();
    void BuildTracks();
    void AttachOpenCopper();
    void CleanUpNets();
    void BuildTexts();
    void RemoveThermals();
    void DeleteFreePads();
    void RenumberSymbolPads();
    void RenumberComponents();
    void RenumberInstances();
    void DeleteUnusedLayers();

    // Build helpers.
    void Tick();
    // A cancel test that moves no bar, for passes the bar's range leaves out.
    void CheckCancel();
    CLayer* LayerOf(int fileLayer) const;
    CLayer* SymbolShapeLayer(int fileLayer);
    CTrackStyle* TrackStyle(int width);
    CLineStyle* LineStyle(int width);
    CTextStyle* TextStyle(int height, int lineWidth);
    CPadStyle* PadStyleFor(int bmShape, int size, int length, int drill, unsigned nameFormat, int& bulletShift);
    void StylePad(CPadItem& pad, int bmShape, int size, int length, int drill, int angle);
    CNetClass* NetClassOf(const TNet& net);
    CNetClass* DefaultNetClass();
    CNet* AddUnnamedNet();
    void EmitRun(const TTrack& track, std::size_t first, std::size_t last, bool wholeTrack);
    bool RunThrough(CNodeItem* item, CNet* itemNet, const CPoint& position, CLayer* layer);
    bool JoinOverlappingPads();
    void JunctionsForFreePads(CNet* net);

    // What was read.
    CProgressDialog* m_pProgress = nullptr;
    bool m_bComponentsOnly = false;
    TBMakerHeader m_Header;
    std::vector<TTrack> m_Tracks;
    std::vector<TPad> m_Pads;
    std::vector<TText> m_Texts;
    std::vector<TRef> m_References;
    std::vector<TDef> m_Definitions;
    std::vector<TNet> m_Nets;
    TStyleSizes m_Sizes;
    int m_LargestNameSize = 0;
    int m_LargestNameLineWidth = 0;

    // Build state, per run.
    CDesign* m_pDesign = nullptr;
    bool m_bPcb = false;
    CLayer* m_LayerTable[10] = {};
    CLayer* m_pThroughLayer = nullptr;
    int m_Limit = 0;
    std::vector<CSymbol*> m_SymbolTable;
    std::vector<CComponentInstance*> m_InstanceTable;
    CNetClass* m_pDefaultClass = nullptr;
    bool m_bDefaultClassLooked = false;
    std::unique_ptr<TPadFinder> m_pPadFinder;
    std::set<const CNet*> m_DeadNets;
};

}  // namespace carvelin
