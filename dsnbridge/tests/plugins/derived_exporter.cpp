/*
 * Fills the DSN writer's hooks with forms that are easy to spot, then exports a design through
 * them and returns the text. The base class decides when each hook runs; the overrides only write
 * at that point. Some add a form, while those marked "replaced" stand in for what the base would
 * write.
 */
#include "derived_exporter.h"

#include <string>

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
    void WriteOptionalNetSettings(CNet*) override { Form("type", "fix", true); }
    void WriteNetClasses() override { Form("classes", "replaced", true); }
    void WriteOptionalClassRules() override { Form("class_rules", "added", true); }
    // Tagged with the spacing type, so that each place shows which one it was given.
    void WriteOptionalNetData(CNet*, CSpacings::ESpacingType type) override {
        // A case label can't be read back from the form, so the enum's number is written as its
        // name.
        OpenForm("clearance_class", std::to_string(static_cast<int>(type)).c_str(), false);
        CloseForm(false);
    }
    void WriteSymInstData(CSymbolInstance*) override { Form("instance_data", "placed", true); }
};

}  // namespace

std::string ExportWithDerivedHooks(CDesign* design) {
    CTestRouterExporter exporter;
    CFormExport& base = exporter;
    // Set before Export, because the result is read back from the writer and not from the path.
    base.GetWriter()->KeepInMemory();
    base.Export("/tmp/derived.dsn", design);
    return base.GetWriter()->GetText();
}
