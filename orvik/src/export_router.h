#pragma once
// CExportRouter: the DSN writer for the router. It adds the router's
// settings, layer rules and a clearance scheme to the file: nets that meet
// the same class spacing rules and keep the same guard spacing form one
// group, and each group gets clearance classes of its own.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsnbridge/export_specctra.h"

class CClassSpacings;
class CDesignSpacings;
class CPadStyle;

namespace orvik {

// One clearance group: the nets whose flags against every class spacing
// rule and whose guard spacing agree.
struct CRouterSpacingMatch {
    // One digit per class spacing rule ('0' plus the flags), then the guard spacing when above 0.
    std::string key;
    int guardSpacing = 0;
    // Per rule: 1 when its first name matches the net, 2 when its second does.
    std::vector<unsigned> flags;
};

class CExportRouter : public CExportSpecctra {
public:
    CExportRouter();
    ~CExportRouter() override;

    ConduixResult Export(const CString& path, CDesign* design) override;

    void SetShowRouterDialog(bool show) { m_bShowRouterDialog = show; }
    // The router dialog was closed with save-and-close: its settings stay though nothing was written.
    bool SettingsSaved() const { return m_bSettingsSaved; }
    // Takes over a slot marking the nets to route (-1: every net); the exporter frees it.
    void SetRouteSet(int slot);
    int GetRouteSet() const { return m_RouteSetWorkspace; }

    // Builds the clearance groups and keeps each net's group in the group slot.
    void ClassifyNets();
    // The groups in key order.
    const std::vector<CRouterSpacingMatch*>& Groups() const { return m_GroupOrder; }
    // The net's group, or null.
    const CRouterSpacingMatch* GroupOf(const CNet* net) const;

private:
    void ExportDialog() override;

    void WriteGlobalRules() override;
    void WriteOptionalSettings() override;
    void WriteOptionalNetSettings(CNet* net) override;
    void WriteOptionalClassRules() override;
    void WriteNetClasses() override;
    void WriteOptionalNetData(CNet* net, CSpacings::ESpacingType type) override;
    void WriteSymInstData(CSymbolInstance* instance) override;
    void WriteOptionalLayerRules(CLayer* layer) override;

    void WriteClearanceRules(const char* layerName);
    void WritePairs(const CDesignSpacings& design, const CSpacings& rules, const std::string& keyA,
                    const std::string& keyB, int extra);
    void WriteClearanceClass(const char* letter, const CNet* net, bool block);
    std::string GroupKey(const CNet* net) const;
    CPadStyle* ClassViaStyle(CNet* net) const;

    bool m_bShowRouterDialog = true;
    bool m_bSettingsSaved = false;
    int m_RouteSetWorkspace = -1;
    int m_GroupWorkspace;
    // Groups by (rule digits, guard spacing): the order of the keys with
    // their numbers compared as numbers.
    std::map<std::pair<std::string, int>, std::unique_ptr<CRouterSpacingMatch>> m_Groups;
    std::vector<CRouterSpacingMatch*> m_GroupOrder;
};

}  // namespace orvik
