#pragma once
// CImportUlti: reads ULTImate board, schematic and library text files into a
// design the host opened for the import. One worker serves the three kinds:
// they share the line reader, the tokenizer, the number readers with their
// unit rules and the net building.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "afx/file.h"
#include "afx/string.h"
#include "conduix/result.h"
#include "corekit/report_file.h"
#include "design/design.h"
#include "import/net_point_index.h"
#include "panelkit/progress_dialog.h"

class CDocTemplate;

namespace ultimate {

// String numbers of the plug-in.
constexpr UINT kTitleString = 4001;
constexpr UINT kReportTitleString = 4002;
constexpr UINT kMissingSymbolString = 4003;

// Net number that stands for "no net" wherever a net may be absent.
constexpr int kNoNet = 65535;

// Delimiters of numbers and list items.
inline constexpr const char* kListDelimiters = " ,:;";

// atoi as the file's numbers need it: saturates instead of overflowing.
int ParseFileInt(const char* text);

// One attribute text of a schematic symbol or gate: position, size, flags and
// name=value.
struct TextRecord {
    CPoint position;
    int size = 0;
    int flags = 0;
    CAngle angle;
    bool visible = false;
    int verticalAlignment = 0;
    int horizontalAlignment = 0;
    CTextStyle* style = nullptr;
    CString name;
    CString value;
};

// Where the reader stands, to read a list twice.
struct ReaderState {
    std::size_t position = 0;
    CString line;
    int cursor = 0;
    CString pushed;
    bool bPushed = false;
};

class CImportUlti : public CProgressDialog {
public:
    CImportUlti();
    ~CImportUlti() override;
    CImportUlti(const CImportUlti&) = delete;
    CImportUlti& operator=(const CImportUlti&) = delete;

    void SetDesign(CDesign* design) { m_pDesign = design; }
    void SetPath(const CString& path) { m_PathName = path; }
    void OnProcess() override;

    // --- detection (import_run.cpp) ---------------------------------------
    bool DetectKind(CDocTemplate** docTemplate);
    void CloseFile();

    // --- line reader and tokenizer (tokenizer.cpp) -------------------------
    // Reads from a text already in memory (tests); the path is not opened.
    void SetText(std::string text);
    void ReadLine();
    void SkipSpace();
    bool NextToken(CString& out, const char* delimiters);
    bool PeekToken(CString& out, const char* delimiters);
    char LastDelimiter() const;
    bool RestOfLine(CString& out);
    bool ReadInt(int& value);
    bool ReadLength(int& value);
    bool ReadSize(int& value);
    bool ReadPoint(CPoint& point);
    bool ReadAngle(CAngle& angle, bool& positive);
    bool ReadRotation(CAngle& angle, bool& mirrored);
    // The ReadLine that ends a complete record: the end of the file there is
    // no error, the reading loop meets it next.
    void EndRecord();
    const CString& CurrentLine() const { return m_Line; }
    std::int64_t FilePosition() const { return static_cast<std::int64_t>(m_Position); }
    std::int64_t FileLength() const { return static_cast<std::int64_t>(m_Data.size()); }
    // Reads up to count bytes of the current line, the line feed included.
    std::string ReadChars(std::size_t count);
    void Seek(std::int64_t position);
    // One byte at the file position (0 past the end), moving on.
    int ReadByte();

    // --- units and shared steps (import_run.cpp) ----------------------------
    void InitUnits();
    void TidyNets();
    void WriteReport(const CString& text);

    // --- board (board_*.cpp) -------------------------------------------------
    void ReadBoard();
    void ReadBoardHeader();
    void ReadBoardSection(const CString& keyword);
    // The "*L" sections boards and schematics share; false for another third letter.
    bool ReadLineSection(char third, bool schematic);
    // Four numbers of an extent, normalised: its lower-left corner and its larger side.
    long long ReadExtent(int& x1, int& y1);
    // One segment of a line section: a track of its net, or free copper without one.
    void AddFileSegment(int layerNumber, int netNumber, int styleNumber, bool fixed, const CPoint& start,
                        const CPoint& end, CAngle angle, bool arc, bool schematic);
    void ReadNetSection();
    void ReadPadShapeSection();
    void ReadPadDrillSection();
    void ReadTrackStyleSection();
    void ReadBoardOutlineSection(bool withClearance);
    void ReadSymbolSection(const CString& keyword);
    void ReadViaSection();
    // A column of points sharing one x (vias, junctions): for each, its point,
    // its net number and the first of `extras` numbers after the net.
    void ReadPointColumn(int extras, const std::function<void(const CPoint&, int, int)>& place);
    void ReadTextSection();
    void ReadVectorSection(bool schematic);
    void ReadArcSection(bool schematic);
    void ReadLineRunSection(bool schematic);
    void ReadPouredAreaSection();
    void ReadComponentSection();
    void ReadSymbolDefinition(const CString& name);
    void JoinBoardOutline();
    void ComponentsFromSymbols();
    void SetPlaneLayers();
    void ApplyClearances();

    // --- library (library.cpp) -------------------------------------------------
    void ReadLibrary();

    // --- schematic (schematic_*.cpp) -------------------------------------------
    void ReadSchematic();
    void ReadSchematicSection(const CString& keyword);
    void ReadSchematicHeader();
    bool ReadTextRecord(TextRecord& record);
    void ReadJunctionSection();
    void ReadSchematicTextSection();
    void ReadLabelSection();
    void ReadSchematicSymbolSection();
    void ReadGateSection();
    void CloseSchematic();
    // The offset that places a text of this alignment by its extents.
    static CPoint AlignmentOffset(const CBox& extents, int horizontal, int vertical, CAngle angle);
    CFreeText* AddAlignedText(const CString& text, CTextStyle* style, const CPoint& position, CAngle angle,
                              int horizontal, int vertical, CSymbol* symbol);
    ReaderState SaveState() const;
    void RestoreState(const ReaderState& state);

    // --- shared item makers (board_items.cpp, net_building.cpp) ----------------
    CPadStyle* PadStyleOfCode(int code, bool create);
    CPadStyle* PadStyleFromSizes(int code, int extent1, int extent2, int width, int endRadius, int drill);
    CNet* NetOfNumber(int number, bool create);
    CTrackStyle* TrackStyleOfNumber(int number, bool create);
    CLineStyle* LineStyleOfWidth(int width);
    CTextStyle* TextStyleOfSize(int size);
    CComponent* FindOrAddComponent(CString name, const CSymbol* symbol);
    void AddTrack(CNet* net, CLayer* layer, CTrackStyle* style, bool fixed, const CPoint& start, const CPoint& end,
                  CAngle angle, bool arc);
    void AddCopperLine(CLayer* layer, CTrackStyle* style, const CPoint& start, const CPoint& end, CAngle angle,
                       bool arc);
    CNode* AddJunction(CNet* net, const CPoint& point, CPadStyle* style);
    CNode* AddVia(CNet* net, const CPoint& point, CPadStyle* style);
    CLayer* FileLayer(int number) const;

    // --- state (public for the tests, as the host's members are) --------------
    std::vector<CNet*> m_Nets;
    std::vector<CLayer*> m_Layers;
    std::vector<CTrackStyle*> m_TrackStyles;
    int m_Result = ConduixNone;
    CDesign* m_pDesign = nullptr;
    double m_CoordScale = 1.0;
    double m_SizeScale = 1.0;
    CPoint m_Origin;
    int m_ValueSlot = -1;
    int m_SpareSlot = -1;
    int m_LabelSlot = -1;
    int m_ViaCode = 240;
    int m_BoardSpacing = 0;
    int m_CloseTolerance = 0;
    CString m_PathName;
    CStdioFile m_File;
    bool m_bOddX = false;
    bool m_bLibrary = false;
    CReportFile* m_pReport = nullptr;
    // Problems the reader met and passed over (numbers out of range...).
    std::vector<std::string> m_Notes;

private:
    bool OpenFile();
    void RunReadingLoop(bool schematic);
    void CloseFigure(CShape& shape) const;
    // Straight segments to further points until ':' or ';' (or a point is
    // missing, then false); the shape is closed.
    bool ReadPolygon(CShape& shape);
    CLayer* TextLayer(int code) const;
    void CentreText(CFreeText* text, const CPoint& point, CAngle angle);
    // Reads an outline list; with a null style each figure's first point
    // carries its line width. Items are made by `makeItem`.
    void ReadOutlineList(CLineStyle* style, const std::function<CShapeItem*(CLineStyle*)>& makeItem);
    void SplitAtVertex(CConnection* connection, int vertex, CNode* junction);
    void ExtractBuses();
    void JoinNodesAndWires();
    void JoinPads();
    void NameNetsFromLabels();
    CNode* NewJunction(CNet* net, const CPoint& point, CLayer* layer);
    void MergeCoincidentJunctions(CNode* node);
    void Note(const std::string& text);
    int ScaleValue(int value, double scale) const;

    std::string m_Data;
    std::size_t m_Position = 0;
    bool m_bOpen = false;
    CString m_Line;
    int m_Cursor = 0;
    CString m_Pushed;
    bool m_bPushed = false;
    int m_Version = 0;
    // How many net records came so far: the file numbers its nets by them.
    int m_NetRecords = 0;
    NetPointIndex m_Index;
};

// Bounds of what a file can hold where its numbers index the worker's tables.
constexpr int kMaxNetNumber = 65535;
constexpr int kMaxTrackStyleNumber = 65535;
constexpr int kMaxLayerCount = 64;

}  // namespace ultimate
