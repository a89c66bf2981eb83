#pragma once
// Panelkit's ready-made lists: the attribute names a design uses and the
// host's units.
#include "afx/window.h"

class CDesign;

// Fills the list with every attribute name of the design's parts, symbols
// and placed parts (sorted, each once) and selects `selected` when present;
// nothing is selected otherwise.
void FillAttribNameCombo(CComboBox* combo, const CDesign* design, const char* selected);

// Fills the list with the host's units (item data: the unit code) and
// selects the unit `selected`; nothing is selected for an unknown code.
void FillUnitCombo(CComboBox* combo, int selected);
