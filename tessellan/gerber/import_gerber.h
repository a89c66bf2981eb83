#pragma once
// CImportGerber: the Gerber importer. It cuts an RS-274-D or RS-274-X file
// into commands, interprets each one (codes and parameter blocks), and turns
// flashes and draws into pads, tracks, copper, board outlines or drill
// points of the design.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conduix/section_import.h"
#include "figura/shape.h"
#include "gerber/aperture_table.h"
#include "gerber/number_format.h"

class CLayer;
class CNet;
class CNode;
class CFreePad;
class CPadItem;
class CTrackStyle;
class CLineStyle;
class CPadStyle;

namespace tessellan {

class CDrillPoints;
struct CDrillPoint;
class CTSIGerberFile;
class DesignLookup;

// What finished paths become.
enum EImportAs { ImportAsBoard = 0, ImportAsCopper = 1, ImportAsTracks = 2, ImportAsDrillPoints = 3 };

// Host message numbers of the importer.
enum EGerberMessage : unsigned {
    MsgMalformedCommand = 23240,
    MsgClearPolarity = 23257,
    MsgReadingFile = 23258,
    MsgUnboundMacro = 23301,
    MsgMacroPrimitive = 23302,
    MsgImportTitle = 23304,
    MsgLineProgress = 23312,
    MsgItemRefused = 23327,
    // Our own: what a file lost, once per file with a count and the first line.
    MsgHoleOverPad = 23383,
    MsgShortDraws = 23384,
    // The name 23383 gives drill data that no file brought.
    MsgDrillData = 23385,
};

// Longest command the reader takes: a longer one is a file error.
constexpr int kMaxCommandLength = 1 << 20;

class CImportGerber : public CSectionImport {
public:
    CImportGerber();
    ~CImportGerber() override;

    // --- command reader ----------------------------------------------------
    bool ReadCommand(CString& command);
    bool InterpretCommand(bool& end);
    void ReadFormatSpec(const CString& block);
    void ReadUnitsMode(const CString& block);
    void ReadApertureDefinition(const CString& block);
    void ReadApertureMacro(const CString& block);
    void ReadPolarity(const CString& block);
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;

    // One Gerber file of the multi-file import, read in the entry's number
    // format (which the file's own blocks update), with one unit of its last
    // digit as tolerance. The run's settings are then written to the registry
    // section "GerberImport" for the next single-file import. The result is
    // what the run gave: None when the file cannot be opened, Aborted when it
    // was cancelled or stopped by an error (a drill point list it filled then
    // keeps nothing of it), Completed.
    ConduixResult ImportGerberFile(const CString& path, CDesign* design, CTSIGerberFile& entry, CLayer* shapeLayer,
                                   CLayer* padLayer, const CPoint& offset, int importAs);

    // --- styles from apertures ---------------------------------------------
    CTrackStyle* TrackStyleFor(int dCode);
    CLineStyle* LineStyleFor(int dCode);
    CPadStyle* PadStyleFor(CAperture* aperture, bool through, int hole);
    // The aperture of an RS-274-D flash, made from the design's pad styles.
    CAperture* ApertureFromPadStyle(int dCode);

    // --- flashes and draws -------------------------------------------------
    void OnProcess() override;
    void Process() override;
    void StartPath(const CPoint& point);
    void FinishPath();
    void MakeItem(CShape& path);
    CNode* NodeAt(CNet* net, CLayer* layer, const CPoint& point);
    CPadItem* RecogniseFlash(CAperture* aperture, const CPoint& point, CLayer* layer);
    CPadStyle* ApplyAperture(CAperture* aperture, CPadStyle* style, CLayer* layer);
    void ConnectPad(CFreePad* pad);
    void RepairNets();

    // --- reading state -----------------------------------------------------
    CString m_Line;
    int m_LinePos = 0;
    int m_DCode = 2;
    CPoint m_Current;
    CPoint m_Previous;
    CPoint m_ArcCentre;
    bool m_bArc = false;
    bool m_bCounterClockwise = false;
    bool m_bRegion = false;
    // G75 (multi-quadrant) or G74 (single-quadrant) arcs; an arc of G74 whose ends meet has no length.
    bool m_bMultiQuadrant = true;
    // Whether the file said G75: its I and J carry their signs. Before G74 or
    // G75 old files give them unsigned, and the centre is sought as for G74.
    bool m_bSignedOffsets = false;
    bool m_bDark = true;
    bool m_bCheckOnly = false;
    bool m_bProcessing = false;
    // Whether the work step ran (the file passed the validity test).
    bool m_bRan = false;
    std::int32_t m_Tolerance = 0;
    CNumberFormat* m_pFormat = nullptr;
    CApertureTable m_ApertureTable;
    // Whether the last command carried a coordinate or a D code: a command of
    // G codes alone performs no operation.
    bool m_bOperation = false;
    // Whether it carried a coordinate (X, Y, I or J).
    bool m_bCoordinates = false;
    // The last operation code (1 draw, 2 move, 3 flash): selecting an aperture
    // does not end it, so coordinates after "D10*" still draw, move or flash.
    int m_Operation = 2;

    // --- run settings (set before Open) -----------------------------------
    int m_ImportAs = ImportAsTracks;
    CLayer* m_pShapeLayer = nullptr;
    CLayer* m_pPadLayer = nullptr;
    CPoint m_Offset;
    CDrillPoints* m_pDrillPoints = nullptr;
    // The through layer holds the flashes so that they find their holes in
    // the drill data (the file list chose it, having drill files): a flash
    // there takes no hole but from the drill data, and without one it is a
    // pad of its side, even when no drill data could be read.
    bool m_bHolesOnlyFromDrillData = false;
    bool m_bAutoShift = true;

    // --- run state ---------------------------------------------------------
    std::unique_ptr<CShape> m_pPath;
    int m_PathAperture = 0;
    int m_Aperture = 0;
    // Pads the design refused or flashes left without a pad: the run says so.
    int m_Refused = 0;
    // Draws shorter than the tolerance (both ends on one node) left out, and
    // pads given a hole larger than themselves (by drill file): counts and first lines.
    int m_ShortDraws = 0;
    int m_ShortDrawLine = 0;
    struct HolesOverPads {
        std::string drillFile;  // the file whose tools gave the holes
        int count = 0;
        int firstLine = 0;
    };
    std::vector<HolesOverPads> m_HolesOverPads;

private:
    struct MacroDefinition {
        CString name;
        std::string body;  // the primitives, each ending with "*"
    };

    bool InterpretBlock(CString block);
    bool InterpretOrdinary(const CString& command, bool& end);
    void ResolveArcCentre(const CPoint& offset);
    // Whether the arc from the previous point to the current one about the centre turns 90 degrees or less.
    bool AtMostAQuarter(const CPoint& centre) const;
    std::int32_t Snap(std::int32_t value) const;
    // The tolerance and the file's own grid, after a change of the number format.
    void FormatChanged();
    void ResetReadingState();
    void BindMacro(int number, const CString& name, const std::vector<double>& parameters);
    void MalformedCommand();

    void Draw();
    void Flash();
    void AddArc(const CPoint& start, const CPoint& end, const CPoint& centre);
    void MakeTrack(CShape& path);
    void MakeRegions();
    void CutPath(CShape& path);
    // The counts of what the file lost, each once per file.
    void ReportLosses();
    void CountHoleOverPad(const std::string& drillFile);

    // A flash on the through layer: a pad with the hole `drill` (null: none)
    // or of its side; the pad added (null: one standing there took the flash).
    CFreePad* PlaceThroughFlash(CAperture* aperture, const CPoint& point, const CDrillPoint* drill);
    CFreePad* AddFlashPad(CAperture* aperture, const CPoint& point, CLayer* layer, int hole);
    // Holes off their pad's centre (off_centre_holes.cpp): a through-layer
    // flash without a hit at its centre but with one inside its copper is a
    // pad of its side until the file's last flash; it then takes the first
    // such hit that no flash is centred on.
    struct OffCentreFlash {
        CAperture* aperture;
        CPoint point;
        CFreePad* pad;
    };
    bool HasHitInCopper(const CAperture* aperture, const CPoint& point) const;
    // A pad of an earlier file on the through layer with a hole at the point, or null.
    CFreePad* DrilledPadAt(const CPoint& point) const;
    bool NearFlashCentre(const CDrillPoint& hit) const;
    void PlaceOffCentreFlashes();
    std::vector<OffCentreFlash> m_OffCentre;
    std::vector<CPoint> m_FlashCentres;  // of the through-layer flashes, sorted by x, then y, at the file's end

    double m_GridStep = 0;  // one step of the file's last decimal place, design units
    CNumberFormat m_OwnFormat;
    CNumberFormat m_StartFormat;
    std::vector<MacroDefinition> m_Macros;
    CPoint m_LastPoint;
    // Finished contours of the region being read, made into areas with holes at its end.
    std::vector<CShape> m_RegionContours;
    int m_RegionAperture = 0;
    std::unique_ptr<DesignLookup> m_pLookup;
    // The line the path being drawn started on.
    int m_PathLine = 0;
};

// The number the host's undo level of a Gerber import carries.
constexpr int kGerberUndoLevel = 23304;

}  // namespace tessellan
