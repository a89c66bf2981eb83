/*
 * Fills combo boxes from scratch, clearing the old entries first. The attribute list gathers names
 * from parts, symbols and placed parts into one set before any reach the control. The unit list
 * carries each unit's code as item data, so selection goes by code and not by the text shown.
 */
#include "panelkit/combo_fillers.h"

#include <set>
#include <string>

#include "design/design.h"
#include "utility/ui.h"

namespace {

void AddNames(const CDesignItem& item, std::set<std::string>& names) {
    POSITION pos = nullptr;
    for (const CAttribute* a = item.FirstAttribute(pos); a; a = item.NextAttribute(pos))
        if (!a->GetName().IsEmpty()) names.insert(a->GetName().GetString());
}

}  // namespace

void FillAttribNameCombo(CComboBox* combo, const CDesign* design, const char* selected) {
    combo->ResetContent();
    if (!design) return;
    std::set<std::string> names;
    POSITION pos = nullptr;
    for (CComponent* c = design->FirstComponent(pos); c; c = design->NextComponent(pos)) AddNames(*c, names);
    for (CSymbol* s = design->FirstSymbol(pos); s; s = design->NextSymbol(pos)) AddNames(*s, names);
    for (CComponentInstance* i = design->FirstComponentInstance(pos); i; i = design->NextComponentInstance(pos))
        AddNames(*i, names);
    // The set sorts by byte value, so capitals come before small letters: "Value" is added ahead
    // of "size".
    for (const std::string& name : names) combo->AddString(name.c_str());
    if (selected && *selected) combo->SetCurSel(combo->FindStringExact(-1, selected));
}

void FillUnitCombo(CComboBox* combo, int selected) {
    combo->ResetContent();
    for (int code : {UnitsMillimetre, UnitsThou, UnitsInch, UnitsCentimetre, UnitsMil}) {
        int index = combo->AddString(CDesign::GetUnitsString(code));
        // Uses the index AddString returned, since a sorting combo box may not put the new entry
        // last.
        combo->SetItemData(index, static_cast<DWORD_PTR>(code));
    }
    SelectComboEntry(combo, static_cast<DWORD_PTR>(selected));
}
