/*
 * Looks up a unit code's short name through CDesign's table.
 */
#include "design/user_units.h"

#include "design/design.h"

CString CUnits::GetString(int type) { return CString(CDesign::GetUnitsString(type)); }
