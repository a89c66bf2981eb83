#pragma once
#include "afx/string.h"

// Raises the number at the end of a name by one ("U9" -> "U10", "3_1" ->
// "3_2"); a name that does not end in a digit gets "1" appended ("XX" ->
// "XX1"). Leading zeros of the number are kept while it fits ("R09" -> "R10").
void IncrementString(CString& text);
