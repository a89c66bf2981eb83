#pragma once
// Layers of a design: layer types, layers and layer spans (a span is a layer
// of usage 32 that runs from one copper layer to another).
#include <cstdint>

#include "design/item.h"

class CNet;

// Layer sides.
enum ELayerSide { SideTop = 0, SideBottom = 1, SideInner = 2, SideAll = 3 };

// Layer usages. Usage 1: a copper layer that pads and symbols refer to
// (on side 3 the all-layers layer, on side 0 or 1 the layer standing for
// that side's electrical layer).
enum ELayerUsage { UsageCopper = 1, UsageElectrical = 2, UsageDocumentation = 4, UsageSpan = 32 };

// Layer biases (routing direction).
enum ELayerBias { BiasOrthogonal = 0, BiasHorizontal = 1, BiasVertical = 2, BiasOff = 3, BiasAny = 4, BiasPlane = 5 };

class CLayerType : public CDesignItem {
    DECLARE_DESIGN_ITEM(CLayerType)
public:
    CLayerType() = default;
    CLayerType(const char* name, int usage) : m_Name(name), m_Usage(usage) {}

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name) {
        WillChange();
        m_Name = name;
    }
    int GetUsage() const { return m_Usage; }
    void SetUsage(int usage) {
        WillChange();
        m_Usage = usage;
    }

    bool GetViasEnabled() const { return m_bVias; }
    void SetViasEnabled(bool on) {
        WillChange();
        m_bVias = on;
    }
    bool GetAllLayerPadsEnabled() const { return m_bAllLayerPads; }
    void SetAllLayerPadsEnabled(bool on) {
        WillChange();
        m_bAllLayerPads = on;
    }
    bool GetSurfacePadsEnabled() const { return m_bSurfacePads; }
    void SetSurfacePadsEnabled(bool on) {
        WillChange();
        m_bSurfacePads = on;
    }
    bool GetSurfacePadInstancesEnabled() const { return m_bSurfacePadInstances; }
    void SetSurfacePadInstancesEnabled(bool on) {
        WillChange();
        m_bSurfacePadInstances = on;
    }
    bool GetAllLayerPadInstancesEnabled() const { return m_bAllLayerPadInstances; }
    void SetAllLayerPadInstancesEnabled(bool on) {
        WillChange();
        m_bAllLayerPadInstances = on;
    }

    // Expansion of pads drawn on this layer; mode 2 reads the value as a percentage.
    int GetExpansion() const { return m_Expansion; }
    void SetExpansion(int value) {
        WillChange();
        m_Expansion = value;
    }
    int GetExpansionMode() const { return m_ExpansionMode; }
    void SetExpansionMode(int mode) {
        WillChange();
        m_ExpansionMode = mode;
    }

private:
    CString m_Name;
    int m_Usage = UsageDocumentation;
    bool m_bVias = true;
    bool m_bAllLayerPads = true;
    bool m_bSurfacePads = true;
    bool m_bSurfacePadInstances = true;
    bool m_bAllLayerPadInstances = true;
    int m_Expansion = 0;
    int m_ExpansionMode = 0;
};

class CLayer : public CDesignItem {
    DECLARE_DESIGN_ITEM(CLayer)
public:
    CLayer() = default;
    CLayer(const char* name, CLayerType* type, int usage, int side, CNet* net = nullptr)
        : m_Name(name), m_Side(side), m_Usage(usage), m_pType(type), m_pNet(net) {}

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    int GetSide() const { return m_Side; }
    void SetSide(int side) {
        WillChange();
        m_Side = side;
    }
    // The usage: the layer type's when the layer has one, else its own.
    int GetUsage() const;
    int GetOwnUsage() const { return m_Usage; }
    void SetUsage(int usage) {
        WillChange();
        m_Usage = usage;
    }
    CLayerType* GetType() const { return m_pType; }
    void SetType(CLayerType* type) {
        WillChange();
        m_pType = type;
    }

    // The net of a power plane filling the whole layer, or null.
    CNet* GetNet() const { return m_pNet; }
    void SetNet(CNet* net) {
        WillChange();
        m_pNet = net;
    }
    int GetBias() const { return m_Bias; }
    void SetBias(int bias) {
        WillChange();
        m_Bias = bias;
    }
    // 0x00BBGGRR.
    std::uint32_t GetColour() const { return m_Colour; }
    void SetColour(std::uint32_t colour) {
        WillChange();
        m_Colour = colour;
    }
    bool GetPowerPlane() const { return m_bPowerPlane || m_Bias == BiasPlane; }
    void SetPowerPlane(bool on) {
        WillChange();
        m_bPowerPlane = on;
    }

    bool IsElectrical() const { return GetUsage() == UsageElectrical; }
    virtual bool IsSpan() const { return false; }
    // Neither a span nor a generic (usage 1) copper layer.
    bool IsSingleLayer() const { return !IsSpan() && GetUsage() != UsageCopper; }
    // The electrical layer a generic copper layer of side 0 or 1 stands for;
    // an electrical layer gives itself; otherwise null.
    CLayer* GetElectricalLayer() const;
    // The layer two layers have in common: the same layer; the single layer
    // inside a span; the other layer when one is the all-layers layer; a
    // side's electrical layer and its generic copper layer. Null otherwise.
    CLayer* GetCommonLayer(CLayer* other);
    // Whether a single copper layer lies inside this layer (a span or the all-layers layer).
    virtual bool ContainsLayer(const CLayer* layer) const;

    void RemapReferences(const host::CloneMap& map) override;

private:
    CString m_Name;
    int m_Side = SideTop;
    int m_Usage = UsageDocumentation;
    CLayerType* m_pType = nullptr;
    CNet* m_pNet = nullptr;
    int m_Bias = BiasOrthogonal;
    std::uint32_t m_Colour = 0;
    bool m_bPowerPlane = false;
};

class CLayerSpan : public CLayer {
    DECLARE_DESIGN_ITEM(CLayerSpan)
public:
    CLayerSpan() : CLayer("", nullptr, UsageSpan, SideAll) {}
    CLayerSpan(const char* name, CLayer* first, CLayer* last, bool throughHole = false)
        : CLayer(name, nullptr, UsageSpan, SideAll), m_pFirst(first), m_pLast(last), m_bThroughHole(throughHole) {}

    CLayer* GetFirstLayer() const { return m_pFirst; }
    CLayer* GetLastLayer() const { return m_pLast; }
    void SetLayers(CLayer* first, CLayer* last) {
        WillChange();
        m_pFirst = first;
        m_pLast = last;
    }
    bool IsThroughHoleSpan() const { return m_bThroughHole; }
    void SetThroughHoleSpan(bool on) {
        WillChange();
        m_bThroughHole = on;
    }
    bool IsSpan() const override { return true; }

    // The electrical layers inside the span, in the design's layer order
    // (every electrical layer for the through-hole span).
    CLayer* FirstLayer(POSITION& pos) const;
    CLayer* NextLayer(POSITION& pos) const;
    bool ContainsLayer(const CLayer* layer) const override;

    void RemapReferences(const host::CloneMap& map) override;

private:
    CLayer* m_pFirst = nullptr;
    CLayer* m_pLast = nullptr;
    bool m_bThroughHole = false;
};
