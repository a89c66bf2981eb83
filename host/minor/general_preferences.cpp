/*
 * Reads importer preferences from one section of the settings store, the flags through a shared
 * helper.
 */
#include "minor/general_preferences.h"

#include "utility/settings.h"

namespace {

const char kSection[] = "General Preferences";

bool ReadBool(const char* name) {
    // The starting value serves as the default: GetValue's result is not looked at, so false
    // stands unless the store writes over it.
    bool value = false;
    CAppRegistry(kSection).GetValue(name, value);
    return value;
}

}  // namespace

bool CGeneralPreferences::GetBmDelUnnamedPads() { return ReadBool("BmDelUnnamedPads"); }
bool CGeneralPreferences::GetBmFlipBottomComps() { return ReadBool("BmFlipBottomComps"); }
bool CGeneralPreferences::GetBmRunThrough() { return ReadBool("BmRunThrough"); }
bool CGeneralPreferences::GetBmRemoveThermals() { return ReadBool("BmRemoveThermals"); }

int CGeneralPreferences::GetBmThermalSize() {
    int value = 0;
    CAppRegistry(kSection).GetValue("BmThermalSize", value);
    return value;
}
