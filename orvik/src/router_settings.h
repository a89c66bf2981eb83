#pragma once
// The router's settings, kept in the design's routing parameters under the
// ids 600 to 620; an id that holds nothing reads its default. The routing
// report's switch is a per-user value of its own.
class CDesign;

namespace orvik {

enum RouterSettingId {
    kRoutingOn = 600,
    kRoutingPasses = 601,
    kCleaningOn = 602,
    kCleaningPasses = 603,
    kFanoutOn = 604,
    kFanoutPasses = 605,
    kUseMinimumWidths = 606,
    kFixRoutedTracks = 607,
    kViewIntermediate = 609,
    kViaCost = 610,
    kPlaneViaCost = 611,
    kStartRipupCost = 612,
    kStartPass = 613,
    kKeepExistingTracks = 617,
    kKeepArcConnections = 618,
    kUnrouteIgnoreSlot = 619,
    kRouteAngle = 620,
};

// The default of a setting id; 0 for an id the router does not use.
long DefaultSetting(int id);

class RouterSettings {
public:
    explicit RouterSettings(CDesign* design) : m_pDesign(design) {}

    long Get(int id) const;
    void Set(int id, long value);
    bool GetBool(int id) const { return Get(id) != 0; }

    bool GetRoutingOn() const { return GetBool(kRoutingOn); }
    long GetRoutingPasses() const { return Get(kRoutingPasses); }
    bool GetCleaningOn() const { return GetBool(kCleaningOn); }
    long GetCleaningPasses() const { return Get(kCleaningPasses); }
    bool GetFanoutOn() const { return GetBool(kFanoutOn); }
    long GetFanoutPasses() const { return Get(kFanoutPasses); }
    bool GetUseMinimumWidths() const { return GetBool(kUseMinimumWidths); }
    bool GetFixRoutedTracks() const { return GetBool(kFixRoutedTracks); }
    bool GetViewIntermediate() const { return GetBool(kViewIntermediate); }
    long GetViaCost() const { return Get(kViaCost); }
    long GetPlaneViaCost() const { return Get(kPlaneViaCost); }
    long GetStartRipupCost() const { return Get(kStartRipupCost); }
    long GetStartPass() const { return Get(kStartPass); }
    bool GetKeepExistingTracks() const { return GetBool(kKeepExistingTracks); }
    bool GetKeepArcConnections() const { return GetBool(kKeepArcConnections); }
    int GetUnrouteIgnoreSlot() const { return static_cast<int>(Get(kUnrouteIgnoreSlot)); }
    long GetRouteAngle() const { return Get(kRouteAngle); }

    // Deletes every id the dialogs edit, so that each reads its default
    // again; the slot of the last export (619) stays.
    void Reset();

private:
    CDesign* m_pDesign;
};

// The per-user switch of the routing report (default on).
bool GetWantReport();
void SetWantReport(bool want);

}  // namespace orvik
