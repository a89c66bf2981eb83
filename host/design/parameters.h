#pragma once
// Tool parameters: long values under numeric ids. The design's routing
// parameters add typed getters for the router settings 0 to 9, each with the
// host's default when the id holds no value.
#include <map>

#include "afx/basics.h"

class CToolParameters {
public:
    virtual ~CToolParameters() = default;
    // False (value untouched) when the id holds nothing.
    bool GetValue(int id, long& value) const;
    void SetValue(int id, long value) { m_Values[id] = value; }
    void DeleteValue(int id) { m_Values.erase(id); }
    bool HasValue(int id) const { return m_Values.count(id) != 0; }
    int GetCount() const { return static_cast<int>(m_Values.size()); }
    // Walks the ids that hold values, in id order.
    bool FirstValue(POSITION& pos, int& id, long& value) const;
    bool NextValue(POSITION& pos, int& id, long& value) const;
    void Clear() { m_Values.clear(); }
    bool operator==(const CToolParameters& other) const { return m_Values == other.m_Values; }

protected:
    long ValueOr(int id, long fallback) const;

private:
    std::map<int, long> m_Values;
};

class CRoutingParameters : public CToolParameters {
public:
    enum ERouterSetting {
        TrackGrid = 0,
        ViaGrid = 1,
        FixResults = 2,
        Effort = 3,
        RoutingPasses = 4,
        SmoothingPasses = 5,
        AddVias = 6,
        FinalSmooth = 7,
        OptimalExit = 8,
        Mitre = 9,
    };
    // Defaults of ids 0 to 9 (design units for the track grid).
    static long DefaultValue(int id);

    long GetTrackGrid() const { return ValueOr(TrackGrid, DefaultValue(TrackGrid)); }
    long GetViaGrid() const { return ValueOr(ViaGrid, DefaultValue(ViaGrid)); }
    long GetFixResults() const { return ValueOr(FixResults, DefaultValue(FixResults)); }
    long GetEffort() const { return ValueOr(Effort, DefaultValue(Effort)); }
    long GetRoutingPasses() const { return ValueOr(RoutingPasses, DefaultValue(RoutingPasses)); }
    long GetSmoothingPasses() const { return ValueOr(SmoothingPasses, DefaultValue(SmoothingPasses)); }
    long GetAddVias() const { return ValueOr(AddVias, DefaultValue(AddVias)); }
    long GetFinalSmooth() const { return ValueOr(FinalSmooth, DefaultValue(FinalSmooth)); }
    long GetOptimalExit() const { return ValueOr(OptimalExit, DefaultValue(OptimalExit)); }
    long GetMitre() const { return ValueOr(Mitre, DefaultValue(Mitre)); }
};
