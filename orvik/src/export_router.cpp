// CExportRouter: construction, the clearance groups and the writer hooks
// that add the router's forms to the DSN file.
#include "export_router.h"

#include <algorithm>
#include <cstdio>

#include "design/design.h"
#include "design/instance.h"
#include "design/layer.h"
#include "design/net.h"
#include "design/settings.h"
#include "design/spacing.h"
#include "design/style.h"
#include "design/workspace.h"
#include "layoutkit/nets.h"
#include "options_step.h"
#include "router_dialogs.h"
#include "router_settings.h"

namespace orvik {

namespace {

// Ties a spacing type to the letter that starts its clearance class names. The group key follows
// the letter, so tracks of the group "01" use the class "T01".
struct ClearanceLetter {
    int type;
    const char* letter;
};
// The spacing types the router is told about, in the order they are written.
constexpr ClearanceLetter kClearanceLetters[] = {
    {CSpacings::SpacingTrack, "T"},
    {CSpacings::SpacingVia, "V"},
    {CSpacings::SpacingPad, "P"},
    {CSpacings::SpacingCopper, "C"},
};

// A type that is not in the table gives an empty text, and the class name is then the group key
// alone.
const char* LetterOf(int type) {
    for (const ClearanceLetter& entry : kClearanceLetters)
        if (entry.type == type) return entry.letter;
    return "";
}

// 32 characters hold any long: a 64-bit one takes at most 20 with its sign, plus the closing zero.
std::string Decimal(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The design's class spacing rules, in its order.
std::vector<CClassSpacings*> ClassRules(const CDesignSpacings& spacings) {
    // The order matters beyond the output: flags[r] and digit r of a group key belong to rule r of
    // this list. ClassifyNets and WriteClearanceRules each build the list anew and rely on getting
    // the same order.
    std::vector<CClassSpacings*> rules;
    POSITION pos = nullptr;
    for (CClassSpacings* rule = spacings.FirstClassSpacings(pos); rule; rule = spacings.NextClassSpacings(pos))
        rules.push_back(rule);
    return rules;
}

}  // namespace

// The group slot lasts as long as the exporter. Through it each net points to its clearance group.
CExportRouter::CExportRouter() : CExportSpecctra(true), m_GroupWorkspace(CWorkspace::Allocate(nullptr, 0)) {
    SetRouterType(RouterTypeAutoRouter);
}

// The group slot is freed in the body, before the members are destroyed and m_Groups deletes the
// groups that the nets' values point to.
CExportRouter::~CExportRouter() {
    CWorkspace::Free(m_GroupWorkspace);
    if (m_RouteSetWorkspace != -1) CWorkspace::Free(m_RouteSetWorkspace);
}

// An earlier slot is freed when another one replaces it. Passing the same slot again must not free
// it, since it stays in use.
void CExportRouter::SetRouteSet(int slot) {
    if (m_RouteSetWorkspace != -1 && m_RouteSetWorkspace != slot) CWorkspace::Free(m_RouteSetWorkspace);
    m_RouteSetWorkspace = slot;
}

// The groups must exist before the base class writes the file, because the hooks below read them
// for every clearance class name.
ConduixResult CExportRouter::Export(const CString& path, CDesign* design) {
    m_pDesign = design;
    if (design) {
        // The slot number goes to the base class and into the design's settings as well.
        // ExportDialog reads it back from the settings when it unroutes.
        const int slot = CWorkspace::Allocate(nullptr, 0);
        SetUnrouteIgnoreWorkspace(slot);
        RouterSettings(design).Set(kUnrouteIgnoreSlot, slot);
        ClassifyNets();
    }
    return CExportSpecctra::Export(path, design);
}

// --- clearance groups -------------------------------------------------------------

void CExportRouter::ClassifyNets() {
    // A second export with the same exporter starts from no groups.
    POSITION pos = nullptr;
    // The nets lose their pointers before the groups are deleted. In the other order, a net could
    // still point to a freed group.
    for (CWorkspace* holder = CWorkspace::First(m_GroupWorkspace, pos); holder;
         holder = CWorkspace::Next(m_GroupWorkspace, pos))
        holder->RemoveValue(m_GroupWorkspace);
    m_Groups.clear();
    m_GroupOrder.clear();
    if (!m_pDesign) return;

    const std::vector<CClassSpacings*> rules = ClassRules(*m_pDesign->GetDesignSpacings());
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        // A net without a net class is matched with an empty class name, so rules can still match
        // it by its own name.
        const char* className = net->GetNetClass() ? net->GetNetClass()->GetName().GetString() : "";
        const char* netName = net->GetName().GetString();
        CRouterSpacingMatch match;
        match.flags.reserve(rules.size());
        std::string digits;
        digits.reserve(rules.size());
        for (const CClassSpacings* rule : rules) {
            // Two bits per rule: 0 for no match, 1 for the first name, 2 for the second, 3 for
            // both. With three rules, a net that meets the first name of rule one and both names
            // of rule three gets the digits "103".
            unsigned flags = 0;
            if (rule->IsMatchName1(netName, className)) flags |= 1;
            if (rule->IsMatchName2(netName, className)) flags |= 2;
            match.flags.push_back(flags);
            digits += static_cast<char>('0' + flags);
        }
        match.guardSpacing = net->GetGuardSpacing();
        match.key = digits;
        // With the digits "103", a guard spacing of 5000 makes the key "1035000", while 0 leaves
        // "103". Every key starts with one digit per rule, so two groups of one export cannot end
        // up with the same key.
        if (match.guardSpacing > 0) match.key += Decimal(match.guardSpacing);
        // Negative guard spacings write no number, so they share the group of 0.
        auto [at, added] = m_Groups.try_emplace({digits, std::max(match.guardSpacing, 0)});
        // A new entry starts with a null pointer and gets its group here. For a known group the
        // match just built is dropped.
        if (added) at->second = std::make_unique<CRouterSpacingMatch>(std::move(match));
        // The map owns each group through a pointer, so this address stays good while further
        // groups are added.
        net->SetValue(m_GroupWorkspace, at->second.get());
    }
    m_GroupOrder.reserve(m_Groups.size());
    // The map compares the digits first and then the guard spacing as a number, so 5000 comes
    // before 10000. Sorted as text, the keys would come out the other way round.
    for (auto& [key, group] : m_Groups) m_GroupOrder.push_back(group.get());
}

// Null for a null net, and for a net that has no value in the group slot.
const CRouterSpacingMatch* CExportRouter::GroupOf(const CNet* net) const {
    CRouterSpacingMatch* group = nullptr;
    return net && net->GetValue(m_GroupWorkspace, group) ? group : nullptr;
}

// A net without a group gives an empty key. Its class name is then the bare letter, which matches
// the names WriteClearanceRules writes for the design's own spacings.
std::string CExportRouter::GroupKey(const CNet* net) const {
    const CRouterSpacingMatch* group = GroupOf(net);
    return group ? group->key : std::string();
}

// --- settings and layer rules -----------------------------------------------------

void CExportRouter::WriteOptionalSettings() {
    RouterSettings settings(m_pDesign);
    const long angle = settings.GetRouteAngle();
    // Any angle other than 1 or 2 is written as forty-five degrees.
    Form("snap_angle", angle == 1 ? "ninety_degree" : angle == 2 ? "none" : "fortyfive_degree", true);

    OpenForm("autoroute_settings", true);
    // A step that is switched off writes "off" whatever its count. One that is on with no passes
    // writes "0".
    auto passes = [](bool on, long count) { return on ? Decimal(count) : std::string("off"); };
    Form("fanout", passes(settings.GetFanoutOn(), settings.GetFanoutPasses()).c_str(), true);
    Form("autoroute", passes(settings.GetRoutingOn(), settings.GetRoutingPasses()).c_str(), true);
    Form("postroute", passes(settings.GetCleaningOn(), settings.GetCleaningPasses()).c_str(), true);
    // A via cost of 0 or less switches vias off, and the cost itself is then written as 0. The
    // other costs are also held at 0 or above, but have no switch.
    const long viaCost = settings.GetViaCost();
    Form("vias", viaCost > 0 ? "on" : "off", true);
    Form("via_costs", Decimal(std::max(viaCost, 0L)).c_str(), true);
    Form("plane_via_costs", Decimal(std::max(settings.GetPlaneViaCost(), 0L)).c_str(), true);
    Form("start_ripup_costs", Decimal(std::max(settings.GetStartRipupCost(), 0L)).c_str(), true);
    // Exactly one routing pass starts at 0. Otherwise the start is at least 1: with 20 passes, a
    // stored start of 0 is written as 1 and a stored 8 stays 8.
    const long startPass = settings.GetRoutingPasses() == 1 ? 0 : std::max(settings.GetStartPass(), 1L);
    Form("start_pass_no", Decimal(startPass).c_str(), true);

    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (!layer->IsElectrical()) continue;
        const int bias = layer->GetBias();
        // A layer with bias 3 or 5 is still written, but as inactive and with 4.2 for both costs.
        // Bias 1 gives horizontal with 1.0 along and 2.1 against. Bias 4 gives vertical with 2.1
        // both ways. Any other value gives vertical with 1.0 and 2.1.
        const bool inactive = bias == 3 || bias == 5;
        OpenForm("layer_rule", GetLayerName(layer), true);
        Form("active", inactive ? "off" : "on", true);
        Form("preferred_direction", bias == 1 ? "horizontal" : "vertical", true);
        Form("preferred_direction_trace_costs", OneDecimal(bias == 4 ? 2.1 : inactive ? 4.2 : 1.0).c_str(), true);
        Form("against_preferred_direction_trace_costs", OneDecimal(inactive ? 4.2 : 2.1).c_str(), true);
        CloseForm(true);
    }
    CloseForm(true);
}

// --- clearance rules ----------------------------------------------------------------

void CExportRouter::WriteGlobalRules() { WriteClearanceRules(""); }

// One rule bound to any layer is enough for this layer to get a full rule form, even when that
// rule names another layer. WriteClearanceRules then decides which rules apply here. When no rule
// names a layer, the global form is the only one.
void CExportRouter::WriteOptionalLayerRules(CLayer* layer) {
    if (!layer) return;
    POSITION pos = nullptr;
    const CDesignSpacings& spacings = *m_pDesign->GetDesignSpacings();
    for (CClassSpacings* rule = spacings.FirstClassSpacings(pos); rule; rule = spacings.NextClassSpacings(pos)) {
        if (!rule->GetLayerName().IsEmpty()) {
            // The form covers all rules at once, so the search ends with the first rule that names
            // a layer.
            WriteClearanceRules(layer->GetName().GetString());
            return;
        }
    }
}

// Writes one rule form: the default clearance, the design's own spacings under bare letters, then
// the pairs of groups that need values of their own. An empty layer name stands for the global
// rules.
void CExportRouter::WriteClearanceRules(const char* layerName) {
    const CDesignSpacings& design = *m_pDesign->GetDesignSpacings();
    OpenForm("rule", true);
    // The worst track spacing is the clearance without a type, and it is written a second time for
    // smd_to_turn_gap.
    const int worst = design.GetWorstSpacing(CSpacings::SpacingTrack);
    OpenForm("clear", false);
    WriteLength(worst, false);
    CloseForm(true);
    OpenForm("clear", true);
    WriteLength(worst, false);
    OpenForm("type", "smd_to_turn_gap", false);
    CloseForm(false);
    CloseForm(true);

    // Empty keys give names such as "T_V", for items whose net has no group key.
    WritePairs(design, design, "", "", 0);

    // Whether each rule applies on this layer, asked once rather than per pair.
    const std::vector<CClassSpacings*> rules = ClassRules(design);
    std::vector<bool> onLayer(rules.size());
    for (std::size_t r = 0; r < rules.size(); ++r) onLayer[r] = rules[r]->IsMatchLayerName(layerName);

    for (std::size_t g = 0; g < m_GroupOrder.size(); ++g) {
        const CRouterSpacingMatch& first = *m_GroupOrder[g];
        // Starting at g takes each pair of groups once, a group with itself included: three groups
        // make six pairs. The test below looks at both directions, so the order within a pair does
        // not matter.
        for (std::size_t h = g; h < m_GroupOrder.size(); ++h) {
            const CRouterSpacingMatch& second = *m_GroupOrder[h];
            const CClassSpacings* found = nullptr;
            // The first rule in the design's order that fits the pair and the layer wins, and
            // later ones are not looked at.
            for (std::size_t r = 0; r < rules.size() && !found; ++r) {
                const unsigned a = first.flags[r];
                const unsigned b = second.flags[r];
                // One group has to match the rule's first name and the other its second. Flags 1
                // and 2 fit, and so do 3 and 1, but 1 and 1 do not, as neither group meets the
                // second name.
                if ((((a & 1) && (b & 2)) || ((a & 2) && (b & 1))) && onLayer[r]) found = rules[r];
            }
            // The larger guard spacing counts, not the sum: 5000 and 2000 add 5000.
            const int extra = std::max(first.guardSpacing, second.guardSpacing);
            // A pair with no fitting rule still gets its own values, taken from the design, when
            // either group has a guard spacing. Without that too, no form is written for the pair.
            if (found)
                WritePairs(design, *found, first.key, second.key, extra);
            else if (first.guardSpacing > 0 || second.guardSpacing > 0)
                WritePairs(design, design, first.key, second.key, extra);
        }
    }
    CloseForm(true);
}

// Writes one clear form for each pairing of the four spacing types between two groups. Within a
// single group T to V and V to T are the same pair, so only 10 are written. Two different groups
// need all 16.
void CExportRouter::WritePairs(const CDesignSpacings& design, const CSpacings& rules, const std::string& keyA,
                               const std::string& keyB, int extra) {
    constexpr std::size_t kTypes = std::size(kClearanceLetters);
    const bool self = keyA == keyB;
    for (std::size_t i = 0; i < kTypes; ++i) {
        for (std::size_t j = self ? i : 0; j < kTypes; ++j) {
            const int typeI = kClearanceLetters[i].type;
            const int typeJ = kClearanceLetters[j].type;
            int value = rules.GetValue(typeI, typeJ);
            // Unless the rules are directional, the larger of the two directions is used: 3000 one
            // way and 4000 the other give 4000.
            if (!rules.m_bDirectional) value = std::max(value, rules.GetValue(typeJ, typeI));
            // A negative value means the rule leaves this pairing open, and the design's spacing
            // takes its place. The guard spacing is added afterwards, so it widens that value as
            // well.
            if (value < 0) value = design.GetValue(typeI, typeJ);
            // The keys "01" and "10" give names such as "T01_V10". Both halves must match the
            // class names written for nets, pins and vias.
            const std::string type =
                std::string(kClearanceLetters[i].letter) + keyA + "_" + kClearanceLetters[j].letter + keyB;
            OpenForm("clear", true);
            WriteLength(static_cast<long>(value) + extra, false);
            OpenForm("type", type.c_str(), false);
            CloseForm(false);
            CloseForm(true);
        }
    }
}

// --- network -------------------------------------------------------------------------

void CExportRouter::WriteNetClasses() {}

void CExportRouter::WriteOptionalNetSettings(CNet* net) {
    // Without a route set every net is to be routed, so none is fixed.
    if (m_RouteSetWorkspace == -1) return;
    if (net && net->HasValue(m_RouteSetWorkspace)) return;
    // A net outside the route set stays as it is.
    Form("type", "fix", true);
}

// Tries the net class, then the design's defaults, then the design's first pad style. The result
// is null only when none of these gives a style, and the caller checks for that.
CPadStyle* CExportRouter::ClassViaStyle(CNet* net) const {
    CNetClass* netClass = net->GetNetClass();
    if (netClass && netClass->GetViaStyle()) return netClass->GetViaStyle();
    CPadStyle* style = m_pDesign->GetDefaults() ? m_pDesign->GetDefaults()->GetViaStyle() : nullptr;
    // The via form refers to a style by its name, so a default without one is swapped for a
    // matching style of the design.
    if (style && style->GetName().IsEmpty()) style = m_pDesign->FindPadStyleMatch(style);
    if (!style) {
        POSITION pos = nullptr;
        style = m_pDesign->FirstPadStyle(pos);
    }
    return style;
}

void CExportRouter::WriteOptionalClassRules() {
    // The nets of one class form: same net class and same group, in the design's order.
    std::map<std::pair<const CNetClass*, const CRouterSpacingMatch*>, std::vector<CNet*>> members;
    // The map sorts by address, which can change from run to run. This list keeps the keys in the
    // order the nets first brought them up, so the numbering of the classes follows the design.
    std::vector<std::pair<const CNetClass*, const CRouterSpacingMatch*>> order;
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        // A net without a net class has no via style or width of its own: it gets no class form.
        if (!net->GetNetClass()) continue;
        auto key = std::make_pair<const CNetClass*, const CRouterSpacingMatch*>(net->GetNetClass(), GroupOf(net));
        auto [at, added] = members.try_emplace(key);
        if (added) order.push_back(key);
        at->second.push_back(net);
    }

    int written = 0;
    for (const auto& key : order) {
        const std::vector<CNet*>& nets = members[key];
        // All nets of one form share their net class, so the via style found for the first holds
        // for the rest.
        CNet* first = nets.front();
        const CNetClass* netClass = key.first;
        // Numbered rather than named after the net class, because a net class whose nets fall into
        // two groups needs two forms. The same name links the via, its rule and the class.
        const std::string name = "class" + Decimal(written++);
        const std::string groupKey = key.second ? key.second->key : std::string();

        OpenForm("via", name.c_str(), false);
        if (CPadStyle* via = ClassViaStyle(first)) WritePadStyleName(via, 3);
        // The via carries the group's V class and the class form below its T class, the names that
        // WritePairs gives clearances for.
        Write(("V" + groupKey).c_str(), false);
        CloseForm(true);
        OpenForm("via_rule", name.c_str(), false);
        Write(name.c_str(), false);
        CloseForm(true);

        OpenForm("class", name.c_str(), true);
        for (CNet* net : nets) WriteNetName(net);
        WriteLine();
        OpenForm("clearance_class", ("T" + groupKey).c_str(), false);
        CloseForm(true);
        OpenForm("via_rule", name.c_str(), false);
        CloseForm(true);
        OpenForm("rule", true);
        OpenForm("width", false);
        WriteLength(UseMinimumWidth() ? netClass->GetMinimumWidth() : netClass->GetNominalWidth(), false);
        CloseForm(false);
        CloseForm(true);
        CloseForm(true);
    }
}

void CExportRouter::WriteClearanceClass(const char* letter, const CNet* net, bool block) {
    OpenForm("clearance_class", (letter + GroupKey(net)).c_str(), false);
    CloseForm(block);
}

void CExportRouter::WriteOptionalNetData(CNet* net, CSpacings::ESpacingType type) {
    WriteClearanceClass(LetterOf(type), net, false);
}

// Each pad gets the P class of its own net, as the pins of one part usually lie on different nets.
// A pad without a net gets the bare "P".
void CExportRouter::WriteSymInstData(CSymbolInstance* instance) {
    if (!instance) return;
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos)) {
        OpenForm("pin", Decimal(pad->GetTerminalNumber()).c_str(), true);
        WriteClearanceClass("P", pad->GetNet(), false);
        CloseForm(true);
    }
}

// --- the options step -------------------------------------------------------------

namespace {

constexpr int kOptionsUndoLevel = 22588;

}  // namespace

// Runs the options step and then the base class's DoModal. Cancel undoes the level and aborts.
// Save and close keeps the settings but also aborts. Only OK goes on to write. Without the router
// dialog it goes straight to DoModal.
void CExportRouter::ExportDialog() {
    routerrun::IgnoredTrackChanges ignored;
    if (!m_bShowRouterDialog) {
        DoModal();
        return;
    }
    m_pDesign->StartUndoLevel(kOptionsUndoLevel);
    CRouterDialog dialog(m_pDesign);
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDCANCEL) {
        m_pDesign->UndoCurrentLevel();
        m_Result = ConduixAborted;
        return;
    }
    SetWantReport(dialog.GetWantReport());
    // The exporter takes over the slot and frees it later. This has to come before the unrouting
    // below, which is limited by the same slot.
    SetRouteSet(dialog.TakeRouteSet());
    RouterSettings settings(m_pDesign);
    // Tracks are removed only when a run follows, so save and close leaves them in place.
    if (answer == IDOK && !settings.GetKeepExistingTracks())
        routerrun::UnrouteForRun(m_pDesign, settings.GetUnrouteIgnoreSlot(), settings.GetKeepArcConnections(),
                                 m_RouteSetWorkspace);
    m_pDesign->EndUndoLevel(kOptionsUndoLevel);
    if (answer != IDOK) {
        // Saved and closed: the settings stay, nothing is written.
        m_bSettingsSaved = true;
        m_Result = ConduixAborted;
        return;
    }
    // Read after the dialog has stored its values, so the widths follow the choice just made.
    SetUseMinimumWidth(settings.GetUseMinimumWidths());
    DoModal();
}

}  // namespace orvik
