/*
 * Reads and writes the router's settings in the design's routing parameters and turns them into
 * the text of the do-file commands. A read asks the design first and falls back on the table or
 * the worked-out values in Default(), while GetOr bypasses both for ids that two readers share.
 * RouterCommands draws on these getters alone, so it sees the same values as the dialogs. Without
 * a design, reads give defaults and writes do nothing, but RouterCommands needs one to format
 * lengths.
 */
#include "router_settings.h"

#include <cmath>
#include <cstdio>

#include "afx/messages.h"
#include "design/design.h"
#include "design/parameters.h"
#include "report_switch.h"

namespace wirelink {

namespace {

// The table is searched from the top and the first match counts. An id without a row, such as 550,
// reads 0.
struct SettingDefault {
    int id;
    long value;
};

// Defaults that need no design; the lengths and grids are worked out in Default().
constexpr SettingDefault kDefaults[] = {
    {kBusDiagonal, 1},      {kFanoutOn, 1},         {kFanoutPasses, 5},     {kRoutingOn, 1},
    {kRoutingPasses, 50},   {kFilteringOn, 1},      {kFilterPasses, 5},     {kCleaningOn, 1},
    {kCleaningPasses, 4},   {kRecornerDiagonal, 1}, {kUseMinimumWidths, 1}, {kFixRoutedTracks, 0},
    {kViewIntermediate, 0}, {kCostMode, 1},         {516, 0},               {517, kNeutralTaxFactor},
    {518, -1},              {519, 0},               {520, -1},              {521, 0},
    {522, kNeutralTaxFactor}, {523, -1},            {524, 0},               {525, kNeutralTaxFactor},
    {526, -1},              {527, 0},               {528, kNeutralTaxFactor}, {529, -1},
    {530, 0},               {531, kNeutralTaxFactor}, {532, -1},            {533, 0},
    {534, kNeutralTaxFactor}, {535, -1},            {kBendLimitOn, 0},      {kBendLimit, -1},
    {kCrossLimitOn, 0},     {kCrossLimit, -1},      {kViaLimitOn, 0},       {kViaLimit, -1},
    {kFanoutDirectionOn, 0}, {kFanoutDirection, kDirectionInOut}, {kFanoutSharingOn, 0}, {kPinSharing, 0},
    {kViaSharing, 1},       {kFanoutMaxLengthOn, 0}, {kKeepExistingTracks, 0}, {kKeepArcConnections, 1},
    {kUnrouteIgnoreSlot, -1},
};

// Both lengths are in thou and become design units when Default() is asked for them.
constexpr int kWayLimitThou = 300;
constexpr int kFanoutMaxLengthThou = 100;

// On / tax factor / level ids and command word of each cost item.
constexpr CostIds kCostIds[kCostItemCount] = {
    {516, 517, 518, "way"},        {519, 518, 520, "cross"},     {521, 522, 523, "via"},
    {524, 525, 526, "off_grid"},   {527, 528, 529, "off_centre"}, {530, 531, 532, "side_exit"},
    {533, 534, 535, "squeeze"},
};

// Levels match exactly: 50 finds its word, 49 finds none. The word sent to the router is the text
// of the message.
struct LevelWord {
    long level;
    UINT message;
};
constexpr LevelWord kLevelWords[] = {{100, 8727}, {50, 8728}, {25, 8729}, {8, 8730}, {0, 8731}};

// Ids the defaults button deletes.
bool IsReset(int id) {
    // The gaps between the ranges matter: 524 and 525 are deleted while 526, the level of the same
    // cost item, stays.
    if (id >= 501 && id <= 508) return true;
    if (id >= 510 && id <= 525) return true;
    if (id >= 527 && id <= 549) return true;
    return id == kKeepExistingTracks || id == kKeepArcConnections;
}

constexpr const char* kReportSection = "Quillpath";

// Text beyond 511 characters is cut off. The arguments go to a C variadic call, so strings must be
// passed as c_str() and a long needs %ld.
std::string Format(const char* format, auto... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

// The index is not checked; it must lie from 0 to kCostItemCount - 1.
const CostIds& CostItemIds(int item) { return kCostIds[item]; }

// 1.23456 is stored as 12345 and reads back as 1.2345. A factor of 1.00005 is stored as 10000,
// which counts as neutral and gives no tax command.
long StoredTaxFactor(double factor) { return static_cast<long>(std::trunc(factor * 10000.0)); }

std::string CostLevelWord(long level) {
    for (const LevelWord& entry : kLevelWords)
        if (entry.level == level) return host::MessageText(entry.message);
    return {};
}

long RouterSettings::Default(int id) const {
    switch (id) {
        case kTrackGrid:
            return m_pDesign ? m_pDesign->GetRoutingParameters()->GetTrackGrid()
                             : CRoutingParameters::DefaultValue(CRoutingParameters::TrackGrid);
        case kViaGrid:
            // Get, not Default: until a via grid is stored, it follows the track grid the design
            // really has.
            return Get(kTrackGrid);
        case kWayLimit:
            return CDesign::ThouToDsu(kWayLimitThou);
        case kFanoutMaxLength:
            return CDesign::ThouToDsu(kFanoutMaxLengthThou);
        default:
            break;
    }
    for (const SettingDefault& entry : kDefaults)
        if (entry.id == id) return entry.value;
    return 0;
}

long RouterSettings::Get(int id) const {
    long value = 0;
    // The return value decides, not the number, so a stored 0 is kept and does not turn into the
    // default.
    if (m_pDesign && m_pDesign->GetRoutingParameters()->GetValue(id, value)) return value;
    return Default(id);
}

long RouterSettings::GetOr(int id, long fallback) const {
    long value = fallback;
    // The result is ignored because the fallback is already in place; this relies on GetValue
    // leaving value alone when the id holds nothing.
    if (m_pDesign) m_pDesign->GetRoutingParameters()->GetValue(id, value);
    return value;
}

void RouterSettings::Set(int id, long value) {
    if (m_pDesign) m_pDesign->GetRoutingParameters()->SetValue(id, value);
}

// Deletes rather than writes defaults, so that each reader of a shared id gets its own default
// again. The loop starts at 500 and so never reaches the track grid at id 0.
void RouterSettings::Reset() {
    if (!m_pDesign) return;
    for (int id = kBusDiagonal; id <= kUnrouteIgnoreSlot; ++id)
        if (IsReset(id)) m_pDesign->GetRoutingParameters()->DeleteValue(id);
}

std::string RouterSettings::RouterCommands() const {
    std::string out;
    // Costs: an item that is off, neutral or without a level adds nothing.
    for (int item = 0; item < kCostItemCount; ++item) {
        const CostIds& ids = kCostIds[item];
        if (!GetBool(ids.on)) continue;
        // Tax factors and cost levels exclude each other. In tax mode a stored way factor of 25000
        // gives "tax way 2.500000"; otherwise a level of -1 gives an empty word and no line.
        if (GetTaxMode()) {
            if (GetStoredTaxFactor(item) != kNeutralTaxFactor) out += Format("tax %s %f\n", ids.word, GetTaxFactor(item));
        } else {
            const std::string word = CostLevelWord(GetCostLevel(item));
            if (!word.empty()) out += Format("cost %s %s\n", ids.word, word.c_str());
        }
    }
    // Limits.
    const auto length = [this](int id) { return std::string(m_pDesign->DsuToString(static_cast<int>(Get(id)), false)); };
    // GetBool would not do here: an empty id 535 reads -1 from the table, which would count as on.
    if (GetWayLimitOn()) out += "limit way " + length(kWayLimit) + "\n";
    const struct {
        int on, count;
        const char* word;
    } counts[] = {{kBendLimitOn, kBendLimit, "bend"}, {kCrossLimitOn, kCrossLimit, "cross"}, {kViaLimitOn, kViaLimit, "via"}};
    // A count of -1 means no limit even when the switch is on, whereas 0 is a limit and is
    // written.
    for (const auto& limit : counts)
        if (GetBool(limit.on) && Get(limit.count) != -1) out += Format("limit %s %ld\n", limit.word, Get(limit.count));
    // Grids.
    out += "grid wire " + length(kTrackGrid) + "\n";
    out += "grid via " + length(kViaGrid) + "\n";
    // Passes.
    if (GetBool(kBusDiagonal)) out += "bus diagonal\n";
    // The groups in brackets are added to one line, which is closed at the end. Fanout at its
    // defaults gives "fanout 5 " with the trailing blank.
    if (GetBool(kFanoutOn)) {
        out += Format("fanout %ld ", Get(kFanoutPasses));
        if (GetBool(kFanoutDirectionOn)) {
            // A stored value other than 1 or 2 goes out as in_out.
            const long direction = Get(kFanoutDirection);
            // No blank after in_out: the router has always been handed it so.
            out += direction == kDirectionIn ? "(direction in) " : direction == kDirectionOut ? "(direction out) " : "(direction in_out)";
        }
        if (GetBool(kFanoutSharingOn)) {
            out += GetBool(kPinSharing) ? "(pin_share on) " : "(pin_share off) ";
            out += GetBool(kViaSharing) ? "(via_share on) " : "(via_share off) ";
        }
        if (GetBool(kFanoutMaxLengthOn)) out += "(max_len " + length(kFanoutMaxLength) + ") ";
        out += "\n";
    }
    // A phase that is switched off is left out altogether, not written with zero passes.
    if (GetBool(kRoutingOn)) out += Format("route %ld\n", Get(kRoutingPasses));
    if (GetBool(kFilteringOn)) out += Format("filter %ld\n", Get(kFilterPasses));
    if (GetBool(kCleaningOn)) out += Format("clean %ld\n", Get(kCleaningPasses));
    if (GetBool(kRecornerDiagonal)) out += "recorner diagonal\n";
    return out;
}

bool GetWantReport() { return routerrun::GetWantReport(kReportSection); }

void SetWantReport(bool want) { routerrun::SetWantReport(kReportSection, want); }

}  // namespace wirelink
