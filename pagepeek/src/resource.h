#pragma once
// Pagepeek's own resources.
#include "afx/basics.h"

namespace pagepeek {

constexpr UINT IDD_PAGEPEEK_DIALOG = 102;
constexpr UINT IDS_TITLE = 103;
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDC_BROWSER_PLACEHOLDER = 2005;

// Registers the dialog template, the icon and the strings with the framework.
void RegisterResources();

}  // namespace pagepeek
