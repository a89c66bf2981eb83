#pragma once
// The host's checks of names that users type for parts and placed parts.

// A component instance name: a letter followed by letters and/or digits.
bool ValidComponentInstanceName(const char* name);
