#include "derived_exporter.h"

#include "design/design.h"
#include "dsnbridge/export_specctra.h"

namespace {

class CTestRouterExporter : public CExportSpecctra {
public:
    CTestRouterExporter() : CExportSpecctra(false) { SetRouterType(RouterTypeQuillpath); }

private:
    void WriteOptionalSettings() override {
        OpenForm("autoroute_settings", true);
        Form("vias", "on", true);
        CloseForm(true);
    }
    void WriteOptionalLayerRules(CLayer* layer) override {
        OpenForm("rule_for", GetLayerName(layer), true);
        OpenForm("clear", false);
        WriteLength(254, false);
        CloseForm(false);
        CloseForm(true);
    }
    void WriteGlobalRules() override { Form("rule", "replaced", true); }
};

}  // namespace

std::string ExportWithDerivedHooks(CDesign* design) {
    CTestRouterExporter exporter;
    CFormExport& base = exporter;
    base.GetWriter()->KeepInMemory();
    base.Export("/tmp/derived.dsn", design);
    return base.GetWriter()->GetText();
}
