#pragma once
// Wirelink's router settings, kept in the design's routing parameters under
// the ids 500 to 554 and the shared track-grid id 0; an id that holds
// nothing reads its default. Tax factors are stored times 10000.
//
// Two ids serve two readers each, as the stored settings of existing
// designs have them: 518 is both the way cost level and the cross cost tax
// factor, 535 both the squeeze cost level and the way-limit switch.
#include <string>

#include "afx/string.h"

class CDesign;

namespace wirelink {

enum RouterSettingId {
    kTrackGrid = 0,
    kBusDiagonal = 500,
    kFanoutOn = 501,
    kFanoutPasses = 502,
    kRoutingOn = 503,
    kRoutingPasses = 504,
    kFilteringOn = 505,
    kFilterPasses = 506,
    kCleaningOn = 507,
    kCleaningPasses = 508,
    kRecornerDiagonal = 509,
    kUseMinimumWidths = 510,
    kFixRoutedTracks = 511,
    kViewIntermediate = 514,
    kCostMode = 515,
    kWayLimitOn = 535,
    kWayLimit = 536,
    kBendLimitOn = 537,
    kBendLimit = 538,
    kCrossLimitOn = 539,
    kCrossLimit = 540,
    kViaLimitOn = 541,
    kViaLimit = 542,
    kFanoutDirectionOn = 543,
    kFanoutDirection = 544,
    kFanoutSharingOn = 545,
    kPinSharing = 546,
    kViaSharing = 547,
    kFanoutMaxLengthOn = 548,
    kFanoutMaxLength = 549,
    kViaGrid = 551,
    kKeepExistingTracks = 552,
    kKeepArcConnections = 553,
    kUnrouteIgnoreSlot = 554,
};

// The seven cost items, in the order the dialogs and the do-file take them.
enum CostItem { kWayCost, kCrossCost, kViaCost, kOffGridCost, kOffCentreCost, kSideExitCost, kSqueezeCost };
inline constexpr int kCostItemCount = 7;

struct CostIds {
    int on;
    int factor;
    int level;
    const char* word;  // the item's name in the router's commands
};
const CostIds& CostItemIds(int item);

// Fanout directions as stored.
enum FanoutDirection { kDirectionInOut = 0, kDirectionIn = 1, kDirectionOut = 2 };

// The stored value of a tax factor: times 10000, truncated toward zero.
long StoredTaxFactor(double factor);
inline constexpr long kNeutralTaxFactor = 10000;

// A cost level's word in the router's commands; empty for -1 (no level)
// and for a value that is not a level.
std::string CostLevelWord(long level);

class RouterSettings {
public:
    explicit RouterSettings(CDesign* design) : m_pDesign(design) {}

    // The stored value, or the default of the id. Of the two readers of a
    // shared id, Get gives the cost level's default; the typed getters give
    // each reader its own default while the id holds nothing.
    long Get(int id) const;
    long GetOr(int id, long fallback) const;
    void Set(int id, long value);
    bool GetBool(int id) const { return Get(id) != 0; }
    long Default(int id) const;

    bool GetCostOn(int item) const { return GetBool(CostItemIds(item).on); }
    long GetStoredTaxFactor(int item) const { return GetOr(CostItemIds(item).factor, kNeutralTaxFactor); }
    double GetTaxFactor(int item) const { return GetStoredTaxFactor(item) / 10000.0; }
    bool GetWayLimitOn() const { return GetOr(kWayLimitOn, 0) != 0; }
    long GetCostLevel(int item) const { return Get(CostItemIds(item).level); }
    bool GetTaxMode() const { return GetBool(kCostMode); }

    // Deletes the ids the dialogs reset; the bus and recorner switches, the
    // off-grid level, both grids and the export's slot keep their values.
    void Reset();

    // The router's commands for these settings (costs, limits, grids and
    // passes), each line ending in "\n".
    std::string RouterCommands() const;

private:
    CDesign* m_pDesign;
};

// The per-user switch of the routing report (default on).
bool GetWantReport();
void SetWantReport(bool want);

}  // namespace wirelink
