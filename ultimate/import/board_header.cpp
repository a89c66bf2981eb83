// The board reader: its header (units, grid, layers) and its run.
#include <algorithm>
#include <string>

#include "import/import_ulti.h"

namespace ultimate {
namespace {

// Drives the reading of a board: the header sets scales, grid, origin and layers, the reading loop
// takes the records, and the closing steps work on the finished design. The header must come first
// because it fixes the scales and builds m_Layers in file order. It also leaves a plane net number
// on each layer it lists, which SetPlaneLayers turns into a net once the nets are known.
int BiasOfDirection(int code) {
    switch (code) {
    case 0: return BiasOff;
    case 1: return BiasHorizontal;
    case 2: return BiasVertical;
    default: return BiasOrthogonal;
    }
}

// Inner layers are created and later found by this name, so both must go through here.
CString InnerName(int index) { return FormatString("Inner %d", index); }

// The inner layer at file position i (from 3): the file lists inner layers in
// swapped pairs (2, 1, 4, 3, ...). With an odd count the last position has no
// partner and takes the last inner layer.
int InnerAtFilePosition(int i, int innerCount) {
    // With three inner layers, positions 3, 4 and 5 give 2, 1 and 4; as 4 is too high, position 5
    // takes 5 - 2 = 3.
    const int k = i - 2 * ((i - 1) % 2) - 1;
    return k > innerCount ? i - 2 : k;
}

}  // namespace

void CImportUlti::ReadBoard() {
    // A segment record takes some 40 bytes and brings two points.
    m_Index.Reserve(m_Data.size() / 20);
    InitUnits();
    ReadBoardHeader();
    RunReadingLoop(false);
    JoinBoardOutline();
    ComponentsFromSymbols();
    SetPlaneLayers();
    ApplyClearances();
}

// Accepts two opposite corners in either order, leaves the lower values in x1 and y1 and returns
// the longer side. Corners 5000, 0 and 0, 3000 give 0, 0 and 5000.
long long CImportUlti::ReadExtent(int& x1, int& y1) {
    int x2 = 0, y2 = 0;
    ReadInt(x1);
    ReadInt(y1);
    ReadInt(x2);
    ReadInt(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return std::max(static_cast<long long>(x2) - x1, static_cast<long long>(y2) - y1);
}

void CImportUlti::ReadBoardHeader() {
    m_ViaCode = 240;
    m_BoardSpacing = 0;
    ReadLine();
    ReadLine();
    int ignored = 0;
    m_Version = 0;
    ReadInt(m_Version);
    ReadInt(ignored);
    ReadLine();
    int x1 = 0, y1 = 0;
    // A small extent means the file counts in thou; before version 5, 1.2 coordinate units make
    // one thou.
    if (ReadExtent(x1, y1) < 100000) {
        m_SizeScale = CDesign::ThouToDsu(1);
        if (m_Version < 5) m_CoordScale = CDesign::ThouToDsu(1) / 1.2;
    }
    int grid = 0;
    if (ReadSize(grid) && grid > 0) m_pDesign->GetWorkingGrid()->SetStep(grid);
    ReadInt(ignored);
    // Older files have one more number before the layer count.
    if (m_Version < 5) ReadInt(ignored);
    int layerCount = 2;
    ReadInt(layerCount);
    if (layerCount < 2 || layerCount > kMaxLayerCount) {
        Note("layer count " + std::to_string(layerCount) + " is out of range");
        layerCount = std::clamp(layerCount, 2, kMaxLayerCount);
    }
    const int innerCount = layerCount - 2;
    for (int i = 1; i <= innerCount; ++i)
        if (!m_pDesign->FindLayer(InnerName(i))) m_pDesign->AddLayer(InnerName(i), nullptr, UsageElectrical, SideInner);

    ReadLine();
    ReadLine();
    CPoint origin;
    if (ReadPoint(origin)) m_pDesign->SetOrigin(origin);
    ReadInt(m_ViaCode);
    ReadLine();

    CLayerType* silk = m_pDesign->FindLayerType("Silkscreen");
    if (!silk) {
        silk = m_pDesign->AddLayerType("Silkscreen", UsageDocumentation);
        silk->SetViasEnabled(false);
        silk->SetSurfacePadsEnabled(false);
        silk->SetAllLayerPadsEnabled(false);
        silk->SetSurfacePadInstancesEnabled(false);
        silk->SetAllLayerPadInstancesEnabled(false);
    }
    CLayer* electrical[2] = {nullptr, nullptr};
    const char* electricalNames[2] = {"Top Electrical", "Bottom Electrical"};
    const char* silkNames[2] = {"Top Silkscreen", "Bottom Silkscreen"};
    // The side also indexes the two-element arrays, so SideTop and SideBottom have to be 0 and 1.
    for (int side = SideTop; side <= SideBottom; ++side) {
        int direction = 0;
        ReadInt(direction);
        CLayer* layer = m_pDesign->FindLayer(3, side, UsageElectrical, nullptr);
        if (!layer) layer = m_pDesign->AddLayer(electricalNames[side], nullptr, UsageElectrical, side);
        layer->SetBias(BiasOfDirection(direction));
        electrical[side] = layer;
        if (!m_pDesign->FindLayer(3, side, UsageDocumentation, nullptr))
            m_pDesign->AddLayer(silkNames[side], silk, UsageDocumentation, side);
    }
    // Directions list inner layers in plain order, unlike the plane nets below. The number is read
    // even if its layer is missing, to keep the rest aligned.
    for (int c = 1; c <= innerCount; ++c) {
        int direction = 0;
        ReadInt(direction);
        if (CLayer* layer = m_pDesign->FindLayer(InnerName(c))) layer->SetBias(BiasOfDirection(direction));
    }

    ReadLine();
    m_Layers.clear();
    for (int i = 1; i <= layerCount; ++i) {
        int planeNet = -1;
        ReadInt(planeNet);
        CLayer* layer = i <= 2 ? electrical[i - 1] : m_pDesign->FindLayer(InnerName(InnerAtFilePosition(i, innerCount)));
        if (!layer) continue;
        layer->SetValue(m_ValueSlot, planeNet);
        m_Layers.push_back(layer);
    }
    m_pDesign->SetDefaultLayerOrder();
}

}  // namespace ultimate
