#pragma once
// The ranges of the numbers the router takes from Wirelink's dialogs. A
// value outside its range is refused with the host's range message, and
// the dialog stays open: nothing of it is stored or written to the do-file.
#include "afx/string.h"
#include "afx/window.h"

class CDesign;

namespace wirelink {

// A grid or length the router takes: at least the smallest length the
// design shows (its units and precision), the message in those units.
void DDV_RouterLength(CDataExchange* pDX, const CDesign* design, long dsu);

// Tells the user the integer range a value must keep; false for a value outside it.
bool IntegerInRange(long value, long low, long high);
// The same for a number shown with two decimals.
bool NumberInRange(double value, double low, double high);

}  // namespace wirelink
